/*
 * Fills the form's text box from the constructor's arguments; the box alone holds the text, and
 * text() reads it back.
 */
#include "widgets/texteditdlg.h"

#include "ui_texteditdlg.h"

TextEditDlg::TextEditDlg(QWidget *parent, const QString &title, const QString &text, bool readOnly)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::TextEditDlg>())
{
    m_ui->setupUi(this);
    setWindowTitle(title);
    m_ui->m_plainTextEdit->setTabChangesFocus(true);
    m_ui->m_plainTextEdit->setToolTip(readOnly ? title : QStringLiteral("Edit the %1.").arg(title.toLower()));
    m_ui->m_plainTextEdit->setPlainText(text);
    m_ui->m_plainTextEdit->setReadOnly(readOnly);
}

// Defaulted here, where Ui::TextEditDlg is a complete type, because the unique_ptr has to delete
// it.
TextEditDlg::~TextEditDlg() = default;

QString TextEditDlg::text() const
{
    return m_ui->m_plainTextEdit->toPlainText();
}
