/*
 * Lets the user give each column one value from a list, through a mode combo or through a table
 * inside a dialog. The mode widget only emits signals, so whoever connects to manualEditClicked()
 * decides what the ellipsis button opens. In the dialog the combos in the table's cells are the
 * only store of the choices: setColumns() fills them, the Set button writes to them through
 * setRowValue(), and values() reads them back. Ok and Cancel merely end the dialog and leave the
 * combos as they are, so a caller has to check the result before using values().
 */
#include "panes/columnchoices.h"

#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/widgethelpers.h"
#include "panes/compactrow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

ColumnChoiceModeWidget::ColumnChoiceModeWidget(QWidget *parent, int mode, const QStringList &modeNames,
                                               const QString &comboToolTip, const QString &buttonToolTip)
    : QWidget(parent), m_combo(new QComboBox(this))
{
    QHBoxLayout *layout = compactRowLayout(this);
    m_combo->addItems(modeNames);
    m_combo->setCurrentIndex(mode);
    setUpRowCombo(m_combo, comboToolTip);
    // Connected after the initial index is set, so building the widget does not emit
    // comboChanged().
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ColumnChoiceModeWidget::onComboChanged);
    layout->addWidget(m_combo);
    m_button = addEllipsisButton(this, m_combo, buttonToolTip);
    connect(m_button, &QToolButton::clicked, this, &ColumnChoiceModeWidget::manualEditClicked);
    // The slot has not run for the initial mode, so the button's visibility has to be set here
    // too. It relies on Manual being the third name in modeNames.
    m_button->setVisible(m_combo->currentIndex() == 2);
}

int ColumnChoiceModeWidget::mode() const
{
    return m_combo->currentIndex();
}

void ColumnChoiceModeWidget::onComboChanged()
{
    // The button is updated before the signal goes out, so a receiver already sees the widget in
    // its new state.
    m_button->setVisible(m_combo->currentIndex() == 2);
    emit comboChanged();
}

ColumnChoicesTableWidget::ColumnChoicesTableWidget(QWidget *parent, const QStringList &valueNames,
                                                   const QString &valueHeader)
    : TableWidget(parent, false), m_valueNames(valueNames)
{
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setColumnCount(2);
    setHorizontalHeaderLabels({tr("Column"), valueHeader});
    // The name column takes whatever width is left over, while the value column keeps the width
    // set below and cannot be dragged.
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    // The value column is as wide as a combo box showing the longest choice.
    QComboBox widest;
    widest.addItems(valueNames);
    // The header's own size hint is the lower limit, so short value names do not cut off the
    // title: a combo hint of 60 and a header hint of 95 give a width of 95.
    horizontalHeader()->resizeSection(1, qMax(widest.sizeHint().width(), horizontalHeader()->sectionSizeHint(1)));
}

void ColumnChoicesTableWidget::setColumns(const QStringList &names, const QList<int> &values)
{
    // Held until the method returns, so filling the table does not look like a series of changes
    // to its listeners.
    SignalBlockerList blocker(this);
    setRowCount(names.size());
    for (int row = 0; row < names.size(); ++row) {
        auto *item = new QTableWidgetItem(names.at(row));
        // Leaving out ItemIsEditable keeps the names read only; without this, AllEditTriggers
        // would open an editor on them.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        setItem(row, 0, item);
        // With names A, B, C and values 2, 1, the rows get 2, 1 and 0.
        setComboBoxCell(row, 1, m_valueNames, row < values.size() ? values.at(row) : 0);
    }
}

// Reads the current index of each row's combo, from top to bottom. A row without a combo is
// skipped rather than given a default, so positions in the list match the row numbers only while
// every row has its combo.
QList<int> ColumnChoicesTableWidget::values() const
{
    QList<int> list;
    list.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        if (const auto *combo = qobject_cast<const QComboBox *>(cellWidget(row, 1)))
            list.append(combo->currentIndex());
    }
    return list;
}

void ColumnChoicesTableWidget::setRowValue(int row, int value)
{
    // The cast gives null for a row that does not exist or has no combo, and the call then does
    // nothing.
    if (auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 1)))
        combo->setCurrentIndex(value);
}

// The key is copied because the destructor needs it, and texts may be a temporary that is gone
// once construction ends. The grid can arrive without a parent; setParent() below makes the dialog
// its owner.
ColumnChoicesDialog::ColumnChoicesDialog(QWidget *parent, ColumnChoicesTableWidget *grid,
                                         const ColumnChoiceDialogTexts &texts, const QStringList &columnNames,
                                         const QList<int> &values)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_geometryKey(texts.geometryKey), m_tableWidget(grid)
{
    setObjectName(texts.objectName);
    resize(400, 300);
    setWindowTitle(texts.title);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_tableWidget->setParent(this);
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    QSizePolicy gridPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    gridPolicy.setHorizontalStretch(1);
    gridPolicy.setVerticalStretch(1);
    m_tableWidget->setSizePolicy(gridPolicy);
    m_tableWidget->setToolTip(texts.gridToolTip);
    layout->addWidget(m_tableWidget);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_setButton = new QPushButton(tr("Set"), this);
    m_setButton->setObjectName(QStringLiteral("m_setButton"));
    m_setButton->setToolTip(texts.setToolTip);
    row->addWidget(m_setButton);
    m_setModeCombo = new QComboBox(this);
    m_setModeCombo->setObjectName(QStringLiteral("m_setModeCombo"));
    // columnsToSet() tests for index 0, so "All" has to stay first.
    m_setModeCombo->addItems({tr("All"), tr("Selected")});
    m_setModeCombo->setToolTip(tr("Columns to set."));
    row->addWidget(m_setModeCombo);
    auto *label = new QLabel(tr("to"), this);
    label->setObjectName(QStringLiteral("label"));
    row->addWidget(label);
    m_setValueCombo = new QComboBox(this);
    m_setValueCombo->setObjectName(QStringLiteral("m_setValueCombo"));
    m_setValueCombo->setToolTip(texts.setValueToolTip);
    row->addWidget(m_setValueCombo);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    installWheelFilter(m_setModeCombo);
    installWheelFilter(m_setValueCombo);
    m_buttonBox->button(QDialogButtonBox::Ok)->setToolTip(tr("Accept changes."));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setToolTip(tr("Reject changes."));
    m_tableWidget->setColumns(columnNames, values);
    // Uses the same names in the same order as the cell combos, so an index chosen here can be
    // written to a cell unchanged.
    m_setValueCombo->addItems(m_tableWidget->valueNames());
    // The slots are connected only after the table and combos are filled, so they do not run
    // during setup.
    connect(m_tableWidget, &QTableWidget::itemSelectionChanged, this, &ColumnChoicesDialog::onSelectionChanged);
    connect(m_setButton, &QPushButton::clicked, this, &ColumnChoicesDialog::onSetClicked);
    connect(m_setModeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ColumnChoicesDialog::onModeComboChanged);
    // Comes last so that a stored geometry replaces the 400 by 300 default set at the top.
    restoreWidgetGeometry(this, m_geometryKey, true);
}

ColumnChoicesDialog::~ColumnChoicesDialog()
{
    // Saving here covers every way of closing the dialog, Cancel included. The child widgets still
    // exist at this point.
    saveWidgetGeometry(this, m_geometryKey);
}

QList<int> ColumnChoicesDialog::values() const
{
    return m_tableWidget->values();
}

QList<int> ColumnChoicesDialog::columnsToSet() const
{
    return m_setModeCombo->currentIndex() == 0 ? m_tableWidget->allRows() : m_tableWidget->selectedRows();
}

void ColumnChoicesDialog::updateSetButton()
{
    m_setButton->setEnabled(!columnsToSet().isEmpty());
}

// Writes the chosen value to every row that columnsToSet() returns. With "Selected", rows 1 and 3
// selected and the third value chosen, rows 1 and 3 get index 2 and the others keep theirs. The
// inner block ends the signal blocking before the button is updated.
void ColumnChoicesDialog::onSetClicked()
{
    {
        SignalBlockerList blocker(m_tableWidget);
        const int value = m_setValueCombo->currentIndex();
        // The row list is computed once, before the first write, so the loop does not depend on
        // what the writes do to the selection.
        for (int row : columnsToSet())
            m_tableWidget->setRowValue(row, value);
    }
    updateSetButton();
}

void ColumnChoicesDialog::onModeComboChanged()
{
    updateSetButton();
}

void ColumnChoicesDialog::onSelectionChanged()
{
    updateSetButton();
}
