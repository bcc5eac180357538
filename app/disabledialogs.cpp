#include "app/disabledialogs.h"

#include "core/ui/messagetext.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The shared form: a message above two buttons, in a frame with title, system menu
// and close button only.
void buildForm(QDialog *dialog, const QString &objectName, const QString &title, const QSize &size,
               const QString &message, const QString &acceptText, const QString &rejectText)
{
    dialog->setObjectName(objectName);
    dialog->resize(size);
    dialog->setWindowTitle(title);
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(dialog);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    // The message names the document and every file its outputs write, in folders
    // of any depth: it wraps to the room the screen has, deep paths broken where
    // they must be, and a list taller than the screen scrolls.
    auto *label = new WrappingLabel(message);
    label->setObjectName(QStringLiteral("m_messageLabel"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *area = new MessageTextArea(label, dialog);
    layout->addWidget(area);
    auto *buttons = new QDialogButtonBox(Qt::Horizontal, dialog);
    buttons->setObjectName(QStringLiteral("m_buttonBox"));
    buttons->addButton(acceptText, QDialogButtonBox::AcceptRole);
    // Placed as the cancelling button, but its own answer: rejecting is backing out.
    QPushButton *keep = buttons->addButton(rejectText, QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(keep, &QPushButton::clicked, dialog, [dialog] { dialog->done(DisableDialogKeepResult); });
    area->fitToWindowRoom();
    dialog->adjustSize();
}
}

DisableAutoRunDlg::DisableAutoRunDlg(QWidget *parent, const QString &documentPath, const QStringList &outputFiles)
    : QDialog(parent)
{
    buildForm(this, QStringLiteral("DisableAutoRunDlg"), tr("Disable Auto Run"), QSize(400, 46),
              tr("Output items in '%1' write to these file(s):\n\n%2\n\nDo you wish to disable auto run (you can "
                 "re-enable it any time)?\n\nYou can disable this check in 'Preferences'.")
                  .arg(QDir::toNativeSeparators(documentPath), outputFiles.join(QLatin1Char('\n'))),
              tr("Disable auto run"), tr("Keep auto run enabled"));
}

DisableOutputsDlg::DisableOutputsDlg(QWidget *parent, const QString &documentPath, const QStringList &outputFiles)
    : QDialog(parent)
{
    buildForm(this, QStringLiteral("DisableOutputsDlg"), tr("Disable outputs"), QSize(353, 102),
              tr("Output items in '%1' write to these file(s):\n\n%2\n\nDo you wish to disable all output items "
                 "(you can re-enable them at any time)?\n\nYou can disable this check in 'Preferences'.")
                  .arg(QDir::toNativeSeparators(documentPath), outputFiles.join(QLatin1Char('\n'))),
              tr("Disable output(s)"), tr("Write to output(s)"));
}
