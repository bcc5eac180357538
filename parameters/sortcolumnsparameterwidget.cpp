/*
 * Edits an option's sort levels in a table whose rows become signed 1-based column numbers.
 * Loading takes the source's columns into m_columns, turns the stored references into such numbers
 * and fills the table; value() goes the other way through the same m_columns. The table reports
 * edits with contentChanged, which leads to saving, refreshing the buttons and emitting
 * parameterValueChanged. Without source columns nothing is saved, so the stored levels stay.
 */
#include "parameters/sortcolumnsparameterwidget.h"

#include "core/ui/signalblockerlist.h"
#include "core/ui/uihelpers.h"
#include "parameters/sortcolumnstablewidget.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Native text, so that the tooltips name a key as the platform writes it.
QString shortcutKeyText(Qt::Key key)
{
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

} // namespace

SortColumnsParameterWidget::SortColumnsParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent), ParameterWidget(parameter), m_table(new SortColumnsTableWidget(this)),
      m_add(new QToolButton(this)), m_remove(new QToolButton(this)), m_up(new QToolButton(this)),
      m_down(new QToolButton(this)), m_clear(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);

    auto *tools = new QHBoxLayout;
    m_add->setToolTip(QStringLiteral("Add a sort level. (%1)").arg(shortcutKeyText(Qt::Key_Insert)));
    m_up->setToolTip(QStringLiteral("Move selected sort levels up."));
    m_down->setToolTip(QStringLiteral("Move selected sort levels down."));
    m_remove->setToolTip(QStringLiteral("Remove selected sort levels. (%1)").arg(shortcutKeyText(Qt::Key_Delete)));
    m_clear->setToolTip(QStringLiteral("Remove all sort levels."));
    for (QToolButton *button : {m_add, m_up, m_down, m_remove, m_clear})
        tools->addWidget(button);
    tools->addStretch();
    layout->addLayout(tools);

    m_table->setToolTip(
        QStringLiteral("Click the '+' to add a sort level.\nSorts by column in level l, then column in level 2 etc."));
    layout->addWidget(m_table);

    // Filled before the connections are made, so that the first load is not taken for an edit.
    loadFromParameter();
    updateIcons();
    connect(m_add, &QToolButton::clicked, m_table, &SortColumnsTableWidget::onAdd);
    connect(m_up, &QToolButton::clicked, m_table, &TableWidget::onUp);
    connect(m_down, &QToolButton::clicked, m_table, &TableWidget::onDown);
    connect(m_remove, &QToolButton::clicked, m_table, &TableWidget::onDel);
    connect(m_clear, &QToolButton::clicked, m_table, &TableWidget::onClear);
    connect(m_table, &TableWidget::contentChanged, this, &SortColumnsParameterWidget::onChanged);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &SortColumnsParameterWidget::onSelectionChanged);
    connect(m_table, &TableWidget::userInteraction, this, &SortColumnsParameterWidget::userInteraction);
    // The connection keeps a reference to m_columns, which a load replaces in place.
    reloadOnSourceChange(this, m_columns);
}

void SortColumnsParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    SignalBlockerList blocker(this);
    blocker.add(m_table);
    m_columns = SourceColumns(parameter());
    // Signed numbers: a level on the third column becomes 3 when ascending, -3 when descending.
    QList<int> levels;
    for (const SortLevel &level : parameter()->sortLevels()) {
        // A level whose column is gone is not shown; it stays stored until an edit.
        if (const int n = m_columns.number(level.column))
            levels.append(level.ascending ? n : -n);
    }
    // setSortColumns() ignores an empty name list and would leave the old rows standing, so an
    // empty source needs clearColumns().
    if (m_columns.isEmpty())
        m_table->clearColumns();
    else
        m_table->setSortColumns(m_columns.names(), m_columns.examples(), levels);
    m_add->setEnabled(!m_columns.isEmpty());
    // The table's signals are blocked here, so its selection change cannot refresh the buttons.
    onSelectionChanged();
}

bool SortColumnsParameterWidget::isPopupVisible() const
{
    return m_table->isComboPopupVisible(0) || m_table->isComboPopupVisible(1);
}

void SortColumnsParameterWidget::updateIcons()
{
    m_add->setIcon(themedIcon(QStringLiteral("add-button@2x.png")));
    m_up->setIcon(themedIcon(QStringLiteral("arrow-up@2x.png")));
    m_down->setIcon(themedIcon(QStringLiteral("arrow-down@2x.png")));
    m_remove->setIcon(themedIcon(QStringLiteral("remove-button@2x.png")));
    m_clear->setIcon(themedIcon(QStringLiteral("cancel@2x.png")));
    m_table->updateCellIcons();
}

QVariant SortColumnsParameterWidget::value() const
{
    QList<SortLevel> levels;
    if (parameter() && parameter()->sourceNode()) {
        // Level -2 gives the second column taken at load, descending. A number without a
        // reference, such as 0, is dropped.
        for (int level : m_table->sortColumns()) {
            const ColumnRef ref = m_columns.ref(std::abs(level));
            if (!ref.isNull())
                levels.append(SortLevel{ref, level >= 0});
        }
    }
    return sortLevelsToVariant(levels);
}

void SortColumnsParameterWidget::onChanged()
{
    // value() would be an empty list here, and saving it would erase the stored levels.
    if (m_columns.isEmpty())
        return;
    saveToParameter();
    // onAdd() and the Delete key change rows with the table's signals blocked, so the buttons are
    // refreshed here.
    onSelectionChanged();
    emit parameterValueChanged(true);
}

void SortColumnsParameterWidget::onSelectionChanged()
{
    m_remove->setEnabled(m_table->hasSelectedRows());
    m_clear->setEnabled(m_table->rowCount() > 0);
    m_up->setEnabled(m_table->canMoveUp());
    m_down->setEnabled(m_table->canMoveDown());
}
