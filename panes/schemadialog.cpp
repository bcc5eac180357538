#include "panes/schemadialog.h"

#include "core/dataset.h"
#include "core/ui/balloontip.h"
#include "core/ui/dialogservice.h"
#include "core/ui/helptopic.h"
#include "core/ui/uihelpers.h"
#include "core/ui/waitcursor.h"
#include "core/ui/widgethelpers.h"
#include "widgets/tablewidget.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString SchemaGeometryKey = QStringLiteral("sample_dialog_setting");
}

SchemaDialog::SchemaDialog(QWidget *parent, const Schema &schema, const QStringList &inputColumns)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_inputColumns(inputColumns)
{
    WaitCursor wait;
    setObjectName(QStringLiteral("SchemaDialog"));
    setWindowTitle(tr("Schema[*]"));
    resize(438, 425);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *tools = new QHBoxLayout;
    tools->setObjectName(QStringLiteral("m_hLayout"));
    tools->setSpacing(4);
    auto tool = [this, tools](const char *name, const QString &icon, const QString &tip) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setText(QStringLiteral("..."));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIcon(themedIcon(icon));
        button->setToolTip(tip);
        tools->addWidget(button);
        return button;
    };
    m_importToolButton = tool("m_importToolButton", QStringLiteral("document-corner-arrow-right-circle_2@2x.png"),
                              tr("Import the column names and order from the current input (clears the existing "
                                 "schema)."));
    m_addToolButton = tool("m_addToolButton", QStringLiteral("add-button@2x.png"),
                           tr("Add a column name to the schema. If a row is selected, it adds it beneath that row. "
                              "Otherwise it adds it to the end."));
    m_upToolButton = tool("m_upToolButton", QStringLiteral("arrow-up@2x.png"), tr("Move the selected column(s) up."));
    m_downToolButton =
        tool("m_downToolButton", QStringLiteral("arrow-down@2x.png"), tr("Move the selected column(s) down."));
    m_sortAscendingToolButton = tool("m_sortAscendingToolButton", QStringLiteral("sort-down@2x.png"),
                                     tr("Sort alphabetically ascending."));
    m_sortDescendingToolButton = tool("m_sortDescendingToolButton", QStringLiteral("sort-up@2x.png"),
                                      tr("Sort alphabetically descending."));
    m_delToolButton = tool("m_delToolButton", QStringLiteral("remove-button@2x.png"),
                           tr("Delete the selected column(s) from the schema."));
    m_copyToolButton = tool("m_copyToolButton", QStringLiteral("clipboard-arrow-right-circle_2@2x.png"),
                            tr("Copy the whole schema to the clipboard."));
    m_pasteToolButton = tool("m_pasteToolButton", QStringLiteral("clipboard-arrow-right-circle@2x.png"),
                             tr("Paste the schema from the clipboard. If a row is selected, it pastes below that. If "
                                "no row is selected, it pastes at the end."));
    m_clearToolButton =
        tool("m_clearToolButton", QStringLiteral("cancel@2x.png"), tr("Clear the existing schema."));
    tools->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(tools);

    m_tableWidget = new TableWidget(this, false);
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    QSizePolicy gridPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    gridPolicy.setHorizontalStretch(1);
    gridPolicy.setVerticalStretch(1);
    m_tableWidget->setSizePolicy(gridPolicy);
    m_tableWidget->setToolTip(
        tr("Expected columns in the input, in the order expected. \nThe schema is case-sensitive and takes account of "
           "whitespace.\nIf a missing column is added, the 'Missing column value' value will be used for the whole "
           "column."));
    layout->addWidget(m_tableWidget);

    auto *form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    auto combo = [this, form](const char *labelName, const QString &label, const char *name,
                              const QStringList &items, const QString &tip) {
        auto *labelWidget = new QLabel(label, this);
        labelWidget->setObjectName(QLatin1String(labelName));
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->addItems(items);
        box->setToolTip(tip);
        form->addRow(labelWidget, box);
        return box;
    };
    m_missingColsComboBox = combo(
        "label", tr("Missing columns in input:"), "m_missingColsComboBox",
        {schemaMissingActionName(0), schemaMissingActionName(1)},
        tr("What to do with columns that are in the schema, but missing from the input.\n'Add as in schema': Adds a "
           "column with that name at the same position. All values in the column will be set to the 'Missing column "
           "value' value.\n'Treat as an error': Changes the input status to error and stops further processing."));
    m_reorderedColsComboBox = combo(
        "label_3", tr("Out of order columns in input:"), "m_reorderedColsComboBox",
        {schemaReorderActionName(0), schemaReorderActionName(1)},
        tr("What to do with columns that are in the schema and the input, but in a different order.\n'Re-order as in "
           "schema': Re-orders the input columns to match the schema.\n'Treat as an error': Changes the input status "
           "to error and stops further processing."));
    m_extraColsComboBox = combo(
        "label_2", tr("Extra columns in input:"), "m_extraColsComboBox",
        {schemaExtraActionName(0), schemaExtraActionName(1), schemaExtraActionName(2)},
        tr("What to do with columns that are in the input, but are not in the schema.\n'Add to end': Adds the extra "
           "columns at the end of columns in the schema.\n'Ignore': Does not input the extra columns.\n'Treat as an "
           "error': Changes the input status to error and stops further processing."));
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(buttons);
    QWidget *previous = m_importToolButton;
    for (QWidget *next : std::initializer_list<QWidget *>{
             m_addToolButton, m_upToolButton, m_downToolButton, m_sortAscendingToolButton, m_sortDescendingToolButton,
             m_delToolButton, m_copyToolButton, m_pasteToolButton, m_clearToolButton, m_tableWidget,
             m_missingColsComboBox, m_reorderedColsComboBox, m_extraColsComboBox}) {
        setTabOrder(previous, next);
        previous = next;
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &SchemaDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_missingColsComboBox->setCurrentIndex(schema.missingColumnsAction == 1 ? 1 : 0);
    m_reorderedColsComboBox->setCurrentIndex(schema.reorderedColumnsAction == 1 ? 1 : 0);
    m_extraColsComboBox->setCurrentIndex(qBound(0, schema.extraColumnsAction, 2));
    m_tableWidget->setColumnCount(2);
    m_tableWidget->setRowCount(0);
    m_tableWidget->setHorizontalHeaderItem(0, new QTableWidgetItem(tr("Expected columns")));
    m_tableWidget->setHorizontalHeaderItem(1, new QTableWidgetItem(tr("Missing column value")));
    m_tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (!schema.columnNames.isEmpty())
        insertRows(schema.columnNames, schema.missingValues, false);
    else if (!schema.inUse)
        insertRows(m_inputColumns, {}, false);
    m_tableWidget->setTabKeyNavigation(false);
    onUpdateButtons();
    onUpdateTableCols();
    m_importToolButton->setEnabled(!m_inputColumns.isEmpty());

    connect(m_importToolButton, &QToolButton::clicked, this, &SchemaDialog::onImportClicked);
    connect(m_addToolButton, &QToolButton::clicked, this, &SchemaDialog::onAddClicked);
    connect(m_upToolButton, &QToolButton::clicked, this, &SchemaDialog::onUpClicked);
    connect(m_downToolButton, &QToolButton::clicked, this, &SchemaDialog::onDownClicked);
    connect(m_sortAscendingToolButton, &QToolButton::clicked, this, &SchemaDialog::onSortAscendingClicked);
    connect(m_sortDescendingToolButton, &QToolButton::clicked, this, &SchemaDialog::onSortDescendingClicked);
    connect(m_delToolButton, &QToolButton::clicked, this, &SchemaDialog::onDelClicked);
    connect(m_copyToolButton, &QToolButton::clicked, this, &SchemaDialog::onCopyClicked);
    connect(m_pasteToolButton, &QToolButton::clicked, this, &SchemaDialog::onPasteClicked);
    connect(m_clearToolButton, &QToolButton::clicked, this, &SchemaDialog::onClearClicked);
    connect(m_tableWidget, &QTableWidget::itemSelectionChanged, this, &SchemaDialog::onUpdateButtons);
    connect(m_tableWidget, &QTableWidget::itemChanged, this, &SchemaDialog::onModified);
    connect(m_missingColsComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SchemaDialog::onUpdateTableCols);
    for (QComboBox *box : {m_missingColsComboBox, m_reorderedColsComboBox, m_extraColsComboBox})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SchemaDialog::onModified);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &SchemaDialog::onHelpRequested);
    restoreWidgetGeometry(this, SchemaGeometryKey, false);
    setWindowModified(false);
}

SchemaDialog::~SchemaDialog()
{
    saveWidgetGeometry(this, SchemaGeometryKey);
}

QToolButton *SchemaDialog::toolButton(const char *objectName) const
{
    return findChild<QToolButton *>(QLatin1String(objectName));
}

Schema SchemaDialog::schema() const
{
    Schema result;
    const int rows = m_tableWidget->rowCount();
    result.columnNames.reserve(rows);
    result.missingValues.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        const QTableWidgetItem *name = m_tableWidget->item(row, 0);
        const QTableWidgetItem *value = m_tableWidget->item(row, 1);
        result.columnNames.append(name ? name->text() : QString());
        result.missingValues.append(value ? value->text() : QString());
    }
    result.inUse = !result.columnNames.isEmpty();
    result.missingColumnsAction = m_missingColsComboBox->currentIndex();
    result.reorderedColumnsAction = m_reorderedColsComboBox->currentIndex();
    result.extraColumnsAction = m_extraColsComboBox->currentIndex();
    return result;
}

void SchemaDialog::accept()
{
    // A cell still being edited counts: its editor is committed first.
    m_tableWidget->clearCurrentCell();
    for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
        const QTableWidgetItem *name = m_tableWidget->item(row, 0);
        if (name && !name->text().isEmpty())
            continue;
        warningBox(this, tr("Column names in the schema cannot be blank."));
        m_tableWidget->clearSelection();
        m_tableWidget->selectRow(row);
        if (QTableWidgetItem *cell = m_tableWidget->item(row, 0))
            m_tableWidget->scrollToItem(cell);
        m_tableWidget->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::accept();
}

void SchemaDialog::insertRows(const QStringList &names, const QStringList &values, bool select)
{
    const QList<int> selected = m_tableWidget->selectedRows();
    int position = selected.isEmpty() ? m_tableWidget->rowCount() : selected.constLast() + 1;
    const int first = position;
    m_tableWidget->clearSelection();
    m_tableWidget->clearCurrentCell();
    for (int i = 0; i < names.size(); ++i) {
        m_tableWidget->insertRow(position);
        m_tableWidget->setItem(position, 0, new QTableWidgetItem(names.at(i)));
        m_tableWidget->setItem(position, 1, new QTableWidgetItem(i < values.size() ? values.at(i) : QString()));
        ++position;
    }
    if (select && position > first) {
        m_tableWidget->setRangeSelected(QTableWidgetSelectionRange(first, 0, position - 1, 1), true);
        m_tableWidget->scrollToItem(m_tableWidget->item(first, 0));
        m_tableWidget->setFocus(Qt::OtherFocusReason);
    }
}

void SchemaDialog::edited()
{
    onUpdateButtons();
    onModified();
}

void SchemaDialog::onImportClicked()
{
    m_tableWidget->removeAllRows();
    insertRows(m_inputColumns, {}, false);
    edited();
}

void SchemaDialog::onAddClicked()
{
    const QList<int> selected = m_tableWidget->selectedRows();
    const int row = selected.isEmpty() ? m_tableWidget->rowCount() : selected.constLast() + 1;
    m_tableWidget->insertRow(row);
    m_tableWidget->clearCurrentCell();
    m_tableWidget->setItem(row, 0, new QTableWidgetItem);
    m_tableWidget->setItem(row, 1, new QTableWidgetItem);
    m_tableWidget->clearSelection();
    m_tableWidget->selectRow(row);
    m_tableWidget->scrollToItem(m_tableWidget->item(row, 0));
    m_tableWidget->setFocus(Qt::OtherFocusReason);
    edited();
}

void SchemaDialog::onUpClicked()
{
    m_tableWidget->clearCurrentCell();
    m_tableWidget->moveSelectedRowsUp();
    edited();
}

void SchemaDialog::onDownClicked()
{
    m_tableWidget->clearCurrentCell();
    m_tableWidget->moveSelectedRowsDown();
    edited();
}

void SchemaDialog::sortRows(Qt::SortOrder order)
{
    m_tableWidget->clearCurrentCell();
    m_tableWidget->sortItems(0, order);
    edited();
}

void SchemaDialog::onSortAscendingClicked()
{
    sortRows(Qt::AscendingOrder);
}

void SchemaDialog::onSortDescendingClicked()
{
    sortRows(Qt::DescendingOrder);
}

void SchemaDialog::onDelClicked()
{
    m_tableWidget->removeSelectedRows();
    edited();
}

void SchemaDialog::onClearClicked()
{
    m_tableWidget->removeAllRows();
    edited();
}

void SchemaDialog::onCopyClicked()
{
    Dataset names;
    names.setHeader(schema().columnNames);
    QGuiApplication::clipboard()->setText(names.toText(0));
    onUpdateButtons();
}

void SchemaDialog::onPasteClicked()
{
    QString text = mimeDataText(QGuiApplication::clipboard()->mimeData());
    QTextStream stream(&text);
    Dataset pasted(stream, QLatin1Char(','), 0, false, false, true);
    if (pasted.rowCount() > 0 && pasted.hasColumns()) {
        // Only the first row holds names; rows after it are not used.
        QStringList names;
        names.reserve(pasted.columnCount());
        for (int column = 0; column < pasted.columnCount(); ++column)
            names.append(pasted.cell(RowIndex(0), ColumnIndex(column)));
        insertRows(names, {}, true);
    }
    edited();
}

void SchemaDialog::onUpdateButtons()
{
    const bool hasRows = m_tableWidget->rowCount() > 0;
    m_upToolButton->setEnabled(m_tableWidget->canMoveUp());
    m_downToolButton->setEnabled(m_tableWidget->canMoveDown());
    m_sortAscendingToolButton->setEnabled(hasRows);
    m_sortDescendingToolButton->setEnabled(hasRows);
    m_copyToolButton->setEnabled(hasRows);
    m_clearToolButton->setEnabled(hasRows);
    m_delToolButton->setEnabled(m_tableWidget->hasSelectedRows());
}

void SchemaDialog::onUpdateTableCols()
{
    m_tableWidget->setColumnHidden(1, m_missingColsComboBox->currentIndex() != 0);
}

void SchemaDialog::onShowTip()
{
    showTipOnce(m_tableWidget, nullptr, QStringLiteral("tip_use_schema"), tr("Use schema"),
                tr("Use a schema to handle changes to columns in the input."), QString(), 20000, true, true, false);
}

void SchemaDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Schemas"), this);
}

void SchemaDialog::onModified()
{
    setWindowModified(true);
}

void SchemaDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, &SchemaDialog::onShowTip);
}
