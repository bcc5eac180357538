/*
 * Builds a small form with one combo of sheet names and hands back the text of the current entry.
 * The constructor fills the combo and sets the starting entry, and sheetName() reads the combo
 * live, so a caller reads it after the dialog has been accepted.
 */
#include "panes/excelworksheetdialog.h"

#include "core/ui/mousewheeleventfilter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

ExcelWorksheetDialog::ExcelWorksheetDialog(QWidget *parent, const QStringList &items, const QString &labelSuffix,
                                           int current)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ExcelWorksheetDialog"));
    resize(234, 114);
    setWindowTitle(tr("Choose Excel sheets"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_label = new QLabel(tr("Select Excel sheet to input"), this);
    m_label->setObjectName(QStringLiteral("m_label"));
    layout->addWidget(m_label);
    m_comboBox = new QComboBox(this);
    m_comboBox->setObjectName(QStringLiteral("m_comboBox"));
    // Under this policy a long sheet name does not widen the dialog.
    m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_comboBox->setToolTip(tr("Select an Excel sheet."));
    layout->addWidget(m_comboBox);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    if (!labelSuffix.isEmpty())
        m_label->setText(m_label->text() + labelSuffix);
    installWheelFilter(m_comboBox);
    m_comboBox->addItems(items);
    // addItems() on an empty combo already makes entry 0 current. Passing -1 to setCurrentIndex()
    // would clear that choice, hence the range test.
    if (current >= 0 && current < m_comboBox->count())
        m_comboBox->setCurrentIndex(current);
}

QString ExcelWorksheetDialog::sheetName() const
{
    // Empty when the combo has no items.
    return m_comboBox->currentText();
}
