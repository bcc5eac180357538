/*
 * Lets a user give new names to the upstream columns and stores just the names that differ.
 * Loading pairs the source's columns with the stored renames and fills the table. The tool buttons
 * act on the table directly, and its contentChanged signal leads back through onChanged to
 * value(), which turns rows into column references and names. Row i of the table stands for column
 * i of m_columns, so the two must be filled together.
 */
#include "parameters/renamecolumnsparameterwidget.h"

#include "core/ui/signalblockerlist.h"
#include "parameters/renamecolumnstablewidget.h"
#include "parameters/toolbuttonrow.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"

#include <QHash>
#include <QToolButton>
#include <QVBoxLayout>

// The table has to exist before loadFromParameter fills it, and the load has to come before
// updateButtons, which looks at m_columns and the row count. Signals are connected last, so the
// first fill stores nothing.
RenameColumnsParameterWidget::RenameColumnsParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent), ParameterWidget(parameter)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    m_buttons = std::make_unique<ToolButtonRow>(layout);
    m_lowerButton = m_buttons->add(QStringLiteral("Set all to lower case."), QStringLiteral("lower@2x.png"));
    m_upperButton = m_buttons->add(QStringLiteral("Set all to upper case."), QStringLiteral("upper@2x.png"));
    m_titleButton = m_buttons->add(
        QStringLiteral("Set all to title case (first letter of each word upper case, rest lower case)."),
        QStringLiteral("title@2x.png"));
    m_replaceButton = m_buttons->add(QStringLiteral("Replace text in names."), QStringLiteral("replace@2x.png"));
    m_prefixSuffixButton =
        m_buttons->add(QStringLiteral("Add a prefix or suffix to all names."), QStringLiteral("prefix@2x.png"));
    m_uniqueButton = m_buttons->add(QStringLiteral("Make all names unique by adding '-2', '-3' etc to duplicates."),
                                    QStringLiteral("fingerprint@2x.png"));
    m_resetButton = m_buttons->add(QStringLiteral("Reset all to original name."), QStringLiteral("refresh@2x.png"));
    m_copyButton = m_buttons->add(QStringLiteral("Copy new names to the clipboard."),
                                  QStringLiteral("clipboard-arrow-right-circle_2@2x.png"));
    m_pasteButton =
        m_buttons->add(QStringLiteral("Paste in new names from the clipboard. Click the ? button for details."),
                       QStringLiteral("clipboard-arrow-right-circle@2x.png"));
    m_buttons->addStretch();

    m_table = new RenameColumnsTableWidget(this);
    m_table->setToolTip(QStringLiteral("Change the name of columns in the right column of the table."));
    layout->addWidget(m_table);

    loadFromParameter();
    updateButtons();

    connect(m_lowerButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onLower);
    connect(m_upperButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onUpper);
    connect(m_titleButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onTitle);
    connect(m_replaceButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onReplace);
    connect(m_prefixSuffixButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onPrefixSuffix);
    connect(m_uniqueButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onUnique);
    connect(m_resetButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onReset);
    connect(m_copyButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onCopy);
    connect(m_pasteButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onPaste);
    connect(m_table, &RenameColumnsTableWidget::contentChanged, this, &RenameColumnsParameterWidget::onChanged);
    connect(m_table, &RenameColumnsTableWidget::userInteraction, this,
            &RenameColumnsParameterWidget::userInteraction);
}

// Defaulted here, where ToolButtonRow is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
RenameColumnsParameterWidget::~RenameColumnsParameterWidget() = default;

void RenameColumnsParameterWidget::updateIcons()
{
    m_buttons->updateIcons();
}

void RenameColumnsParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    SignalBlockerList blocker;
    blocker.add(this);
    blocker.add(m_table);
    m_columns = SourceColumns(parameter());
    QHash<ColumnRef, QString> stored;
    for (const ColumnRename &rename : parameter()->columnRenames())
        stored.insert(rename.column, rename.newName); // a later entry wins, as when the transform runs
    // A column without a stored rename falls back to its current name. With columns a, b, c and a
    // stored rename of b to x, the table gets a, x, c.
    QStringList newNames;
    newNames.reserve(m_columns.count());
    for (int i = 0; i < m_columns.count(); ++i)
        newNames.append(stored.value(m_columns.refs().at(i), m_columns.names().at(i)));
    m_table->setNames(m_columns.names(), newNames);
}

// Rows whose name equals the old one are left out, so a, x, c over a, b, c yields the single pair
// of b's reference and x. A stored rename of a column that the source lacks has no row, and so
// drops out at the next save.
QVariant RenameColumnsParameterWidget::value() const
{
    QList<ColumnRename> renames;
    if (parameter()) {
        const int rows = std::min(m_table->rowCount(), m_columns.count());
        for (int row = 0; row < rows; ++row) {
            const QString name = m_table->newName(row);
            if (name != m_table->oldName(row))
                renames.append(ColumnRename{m_columns.refs().at(row), name});
        }
    }
    return columnRenamesToVariant(renames);
}

void RenameColumnsParameterWidget::updateButtons()
{
    // Without the source's columns the stored names cannot be shown, and an action
    // would store an empty list in their place.
    const bool editable = !m_columns.isEmpty();
    for (QToolButton *button : {m_lowerButton, m_upperButton, m_titleButton, m_replaceButton, m_prefixSuffixButton,
                                m_uniqueButton, m_resetButton, m_pasteButton})
        button->setEnabled(editable);
    // Copying just reads the table, so it depends on the rows and not on whether a change could be
    // stored.
    m_copyButton->setEnabled(m_table->rowCount() > 0);
}

void RenameColumnsParameterWidget::onChanged()
{
    // Without columns value() returns an empty list, and saving that would wipe the stored
    // renames.
    if (m_columns.isEmpty())
        return;
    saveToParameter();
    updateButtons();
    emit parameterValueChanged(true);
}
