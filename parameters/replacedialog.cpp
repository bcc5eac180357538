/*
 * Runs a find and replace over the rename table's names with the settings of its form. An edit of
 * one of the four inputs goes to onEdited, and changeNames reads the inputs afresh on each call.
 */
#include "parameters/replacedialog.h"

#include "parameters/renamecolumnstablewidget.h"
#include "settings/settingskeys.h"
#include "ui_replacedialog.h"

ReplaceDialog::ReplaceDialog(RenameColumnsTableWidget *table)
    : ColumnNamesDialog(table, SettingsKey::ReplaceColNamesWindowGeometry), m_ui(std::make_unique<Ui::ReplaceDialog>())
{
    m_ui->setupUi(this);
    connect(m_ui->m_replaceTypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ReplaceDialog::onEdited);
    connect(m_ui->m_replaceLineEdit, &QLineEdit::textEdited, this, &ReplaceDialog::onEdited);
    connect(m_ui->m_withLineEdit, &QLineEdit::textEdited, this, &ReplaceDialog::onEdited);
    connect(m_ui->m_caseSensitiveCheckBox, &QCheckBox::toggled, this, &ReplaceDialog::onEdited);
    // Must follow setupUi(), which creates the button box and the label passed here.
    finishSetUp(m_ui->m_buttonBox, m_ui->m_resultsLabel);
}

ReplaceDialog::~ReplaceDialog() = default;

int ReplaceDialog::changeNames(bool apply, QString *example)
{
    // The combo box index is passed on as the match type, so the order of the form's entries has
    // to agree with what replaceInNames() expects.
    return table()->replaceInNames(m_ui->m_replaceTypeComboBox->currentIndex(), m_ui->m_replaceLineEdit->text(),
                                   m_ui->m_withLineEdit->text(), m_ui->m_caseSensitiveCheckBox->isChecked(), apply,
                                   example);
}
