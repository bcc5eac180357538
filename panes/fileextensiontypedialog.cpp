/*
 * Offers a list of file types for one extension and returns the chosen type number. Each combo
 * entry carries its type as item data, so fileType() needs neither the entry's position nor its
 * translated name. The caller supplies the types and reads fileType() once the dialog is accepted;
 * nothing is stored here.
 */
#include "panes/fileextensiontypedialog.h"

#include "core/filetype.h"
#include "core/ui/helptopic.h"
#include "core/ui/mousewheeleventfilter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

FileExtensionTypeDialog::FileExtensionTypeDialog(QWidget *parent, const QString &extension, const QList<int> &types)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FileExtensionTypeDialog"));
    resize(281, 108);
    setWindowTitle(tr("Set Default File Type"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *label = new QLabel(tr("Select a default file type for extension '%1'.").arg(extension), this);
    label->setObjectName(QStringLiteral("m_label"));
    layout->addWidget(label);
    m_comboBox = new QComboBox(this);
    m_comboBox->setObjectName(QStringLiteral("m_comboBox"));
    m_comboBox->setToolTip(tr("Choose the file type to use for this extension. You can change it later in the "
                              "'Preferences' window."));
    layout->addWidget(m_comboBox);
    auto *label2 = new QLabel(tr("You can change this later in the 'Preferences' window."), this);
    label2->setObjectName(QStringLiteral("m_label2"));
    layout->addWidget(label2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    installWheelFilter(m_comboBox);
    // Entries keep the caller's order, and the first one becomes current, so the first type in the
    // list acts as the preselected answer.
    for (int type : types)
        m_comboBox->addItem(fileTypeName(type), type);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &FileExtensionTypeDialog::onHelpRequested);
}

int FileExtensionTypeDialog::fileType() const
{
    // With no types offered, currentData() is an invalid QVariant and this returns 0.
    return m_comboBox->currentData().toInt();
}

// Help is connected apart from accept and reject, so asking for it does not close the dialog.
void FileExtensionTypeDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("File_formats"), this);
}
