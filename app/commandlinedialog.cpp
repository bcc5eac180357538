#include "app/commandlinedialog.h"
#include "ui_commandlinedialog.h"

#include "app/commandlinetext.h"
#include "core/ui/dialogservice.h"
#include "core/ui/helptopic.h"
#include "core/ui/widgethelpers.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>

namespace {
const QString commandLineGeometryKey = QStringLiteral("command_line_window_geometry");
}

CommandLineDialog::CommandLineDialog(QWidget *parent, const QString &commandText, const QString &warnings)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::CommandLineDialog>())
{
    m_ui->setupUi(this);
    m_copyButton = m_ui->m_buttonBox->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
    m_copyButton->setToolTip(QStringLiteral("Copy example text to the clipboard"));
    m_ui->m_label->setText(QStringLiteral("Copy the following text and paste it into a %1.\n"
                                          "Change the location of input and output files, as required.")
                               .arg(QStringLiteral("Shell command or script")));
    m_ui->m_plainTextEdit->setPlainText(commandText);
    if (warnings.isEmpty()) {
        m_ui->m_warningsLabel->hide();
        m_ui->m_warningsPlainTextEdit->hide();
    } else {
        QPalette palette = m_ui->m_warningsPlainTextEdit->palette();
        palette.setColor(QPalette::Active, QPalette::Text, QColor(0xaa, 0x00, 0x00));
        m_ui->m_warningsPlainTextEdit->setPalette(palette);
        m_ui->m_warningsPlainTextEdit->setPlainText(warnings);
        m_ui->m_warningsPlainTextEdit->setToolTip(QStringLiteral("Warnings."));
    }
    connect(m_copyButton, &QPushButton::clicked, this, &CommandLineDialog::onCopy);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::helpRequested, this, &CommandLineDialog::onHelpRequested);
    restoreWidgetGeometry(this, commandLineGeometryKey, true);
}

CommandLineDialog::~CommandLineDialog()
{
    saveWidgetGeometry(this, commandLineGeometryKey);
}

void CommandLineDialog::onCopy()
{
    QGuiApplication::clipboard()->setText(m_ui->m_plainTextEdit->toPlainText(), QClipboard::Clipboard);
}

void CommandLineDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Command_line_arguments"), this);
}

void showCommandLineDialog(const GraphScene &scene, const QString &documentPath, QWidget *parent)
{
    // The program's full path: the command then runs from any folder.
    const CommandLineText command = commandLineText(scene, QCoreApplication::applicationFilePath(), documentPath);
    CommandLineDialog dialog(parent, command.text, command.warnings);
    execDialog(&dialog, QDialog::Rejected);
}
