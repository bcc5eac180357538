/*
 * Gathers a text, a prefix-or-suffix choice and a skip option, and hands them to the rename table,
 * which does the counting and renaming itself.
 */
#include "parameters/prefixsuffixdialog.h"

#include "parameters/renamecolumnstablewidget.h"
#include "settings/settingskeys.h"
#include "ui_prefixsuffixdialog.h"

PrefixSuffixDialog::PrefixSuffixDialog(RenameColumnsTableWidget *table)
    : ColumnNamesDialog(table, SettingsKey::PrefixSuffixColNamesWindowGeometry),
      m_ui(std::make_unique<Ui::PrefixSuffixDialog>())
{
    m_ui->setupUi(this);
    connect(m_ui->m_typeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PrefixSuffixDialog::onEdited);
    connect(m_ui->m_lineEdit, &QLineEdit::textEdited, this, &PrefixSuffixDialog::onEdited);
    connect(m_ui->m_ignoreAlreadyCheckBox, &QCheckBox::toggled, this, &PrefixSuffixDialog::onEdited);
    finishSetUp(m_ui->m_buttonBox, m_ui->m_resultsLabel);
}

PrefixSuffixDialog::~PrefixSuffixDialog() = default;

int PrefixSuffixDialog::changeNames(bool apply, QString *example)
{
    // Combo index 0 means prefix and any other index suffix, so the order of the entries in the
    // form matters. With apply false the table only counts and fills example.
    return table()->addPrefixSuffix(m_ui->m_typeComboBox->currentIndex() == 0, m_ui->m_lineEdit->text(),
                                    m_ui->m_ignoreAlreadyCheckBox->isChecked(), apply, example);
}
