/*
 * Compares the columns of several items side by side in one table. The constructor lays out the
 * widgets, restores the saved choices and connects the signals after that, so that a single
 * explicit call to onChangeCompareBy fills the table. That method rebuilds the cells, records the
 * rows that differ in m_differentRows and ends with onChangeShow, which hides or shows rows from
 * that set without touching the cells. A new colour takes the same path through the full rebuild.
 * The destructor saves the two combo box choices and the window geometry.
 */
#include "analysis/compareheadersdialog.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "core/ui/widgethelpers.h"
#include "core/ui/windowfit.h"
#include "core/valuecompare.h"
#include "graph/node.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"
#include "widgets/colorbutton.h"
#include "widgets/tablewidgetwithborders.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <QVector>

namespace {
// From this many items on, the columns keep their own widths and the table scrolls.
constexpr int StretchedItems = 10;

// The values of both enums are combo box indexes: they must match the order of the entries added
// in buildForm and the ranges the constructor allows. The same numbers are stored in the settings,
// so reordering them changes what a saved choice means.
enum CompareBy { ByName = 0, ByIndex = 1 };
enum Show { ShowAll = 0, ShowMatches = 1, ShowDifferences = 2 };

QString numberText(int value)
{
    return intToString(value, false);
}
}

CompareHeadersDialog::CompareHeadersDialog(QWidget *parent, const QList<Node *> &nodes)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    // The entries are QPointers, which turn null when their Node is destroyed. The list keeps its
    // length, so item i stays in table column i + 1.
    for (Node *node : nodes)
        m_nodes.append(node);
    // Has to come first: it creates the widgets that the rest of the constructor uses.
    buildForm();
    m_tableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableWidget->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_tableWidget->setAlternatingRowColors(true);
    m_tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table has no columns yet; the mode set for the whole header is taken over by sections
    // added later. Nine items, ten columns with the first, still stretch; ten items do not.
    if (m_nodes.size() < StretchedItems)
        m_tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    const Settings *store = settings();
    if (store) {
        // A stored value outside the entries is pulled to the nearest one, for example 7 to 1 here
        // and to 2 below, so that a combo box never ends up without a selection.
        m_byCombo->setCurrentIndex(qBound(0, store->compareHeadersByIndex(), 1));
        m_showCombo->setCurrentIndex(qBound(0, store->compareHeadersShowIndex(), 2));
    }
    m_colorButton->setColor(store ? store->changedDataColor() : QColor(0x4d, 0x8a, 0xff));

    // Connected after the choices are restored, so that restoring them does not fill the table
    // early. QOverload picks the int signal, because Qt 5 has a QString one of the same name.
    connect(m_byCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CompareHeadersDialog::onChangeCompareBy);
    connect(m_showCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CompareHeadersDialog::onChangeShow);
    connect(m_colorButton, &ColorButton::colorChanged, this, &CompareHeadersDialog::onChangeColor);

    // The order matters: fitHeadings measures headings that onChangeCompareBy creates, and the
    // geometry is restored last so that fitHeadings does not resize it afterwards.
    onChangeCompareBy();
    fitHeadings();
    restoreWidgetGeometry(this, QString::fromLatin1(SettingsKey::CompareHeadersWindowGeometry), false);
}

CompareHeadersDialog::~CompareHeadersDialog()
{
    // The combo boxes are child widgets, which Qt deletes in the base class destructor, so they
    // can still be read here.
    if (Settings *store = settings()) {
        store->setCompareHeadersByIndex(m_byCombo->currentIndex());
        store->setCompareHeadersShowIndex(m_showCombo->currentIndex());
    }
    saveWidgetGeometry(this, QString::fromLatin1(SettingsKey::CompareHeadersWindowGeometry));
}

void CompareHeadersDialog::fitHeadings()
{
    // The headings name the items; the dialog opens wide enough to show them
    // whole, as far as the screen allows.
    const QHeaderView *header = m_tableWidget->horizontalHeader();
    // Room for what surrounds the columns: the row header, the frame on both sides and a vertical
    // scroll bar, which would otherwise take its width from the headings.
    int wanted = m_tableWidget->verticalHeader()->sizeHint().width() + 2 * m_tableWidget->frameWidth()
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (layout()) {
        const QMargins margins = layout()->contentsMargins();
        wanted += margins.left() + margins.right();
    }
    // Stretched columns share the width evenly: each needs the widest heading's room.
    const bool stretched = header->count() > 0 && header->sectionResizeMode(0) == QHeaderView::Stretch;
    // For headings that need 80, 120 and 100 pixels, stretched columns ask for 3 * 120 = 360,
    // while columns with their own widths ask for the sum, 300.
    int widest = 0;
    for (int c = 0; c < header->count(); ++c) {
        widest = qMax(widest, header->sectionSizeHint(c));
        if (!stretched)
            wanted += header->sectionSizeHint(c);
    }
    if (stretched)
        wanted += widest * header->count();
    // The dialog may grow here but is not asked to become narrower; the height stays as it is.
    resizeWithinScreen(this, QSize(qMax(width(), wanted), height()));
}

void CompareHeadersDialog::buildForm()
{
    setObjectName(QStringLiteral("CompareHeadersDialog"));
    setWindowTitle(tr("Compare Headers"));
    resize(649, 300);
    // Only this layout gets the dialog as its parent; the nested ones are handed over when they
    // are added to it or to the form.
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto *options = new QHBoxLayout;
    m_byCombo = new QComboBox(this);
    m_byCombo->setObjectName(QStringLiteral("m_byCombo"));
    m_byCombo->addItems({tr("Column name"), tr("Column index")});
    m_byCombo->setToolTip(tr("Whether to compare headers by column name or column index (position)."));
    options->addWidget(m_byCombo);
    options->addWidget(new QLabel(tr("Show:"), this));
    m_showCombo = new QComboBox(this);
    m_showCombo->setObjectName(QStringLiteral("m_showCombo"));
    m_showCombo->addItems({tr("All"), tr("Only matches"), tr("Only differences")});
    m_showCombo->setToolTip(tr("Whether to show all columns, only column matches or only column differences."));
    options->addWidget(m_showCombo);
    options->addStretch();
    form->addRow(tr("Compare headers by:"), options);
    auto *differences = new QHBoxLayout;
    // A placeholder text; onChangeCompareBy replaces it with the number of differing rows.
    m_sameLabel = new QLabel(tr("message"), this);
    m_sameLabel->setObjectName(QStringLiteral("m_sameLabel"));
    differences->addWidget(m_sameLabel);
    differences->addStretch();
    form->addRow(tr("Column differences:"), differences);
    layout->addLayout(form);

    m_tableWidget = new TableWidgetWithBorders(this);
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    // The stretch factor of 1 gives spare height to the table, as the layouts above and below it
    // have none.
    layout->addWidget(m_tableWidget, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(new QLabel(tr("Differences:"), this));
    m_colorButton = new ColorButton(this);
    m_colorButton->setObjectName(QStringLiteral("m_colorButton"));
    m_colorButton->setFocusPolicy(Qt::StrongFocus);
    m_colorButton->setToolTip(tr("The color to show differences in."));
    bottom->addWidget(m_colorButton);
    layout->addLayout(bottom);
}

// Reads the nodes again on each call, so the table shows their datasets as they are at that
// moment.
void CompareHeadersDialog::onChangeCompareBy()
{
    WaitCursor wait;
    UpdateBlocker blocker(m_tableWidget);
    // Removes the old cells and headings but keeps the row and column counts, which are set anew
    // below.
    m_tableWidget->clear();
    const int items = m_nodes.size();
    m_tableWidget->setColumnCount(1 + items);
    const bool byName = m_byCombo->currentIndex() == ByName;

    // An item deleted while the dialog is open counts as one without columns.
    QList<Dataset> tables;
    QStringList names;
    for (const QPointer<Node> &node : qAsConst(m_nodes)) {
        // A living node must return a non-null dataset() here. The empty Dataset keeps tables and
        // names as long as m_nodes, so one index i serves all three.
        tables.append(node ? *node->dataset() : Dataset());
        names.append(node ? node->displayName() : QString());
    }

    const auto header = [this](int column, const QString &text, const QString &toolTip) {
        auto *item = new QTableWidgetItem(text);
        item->setToolTip(toolTip);
        m_tableWidget->setHorizontalHeaderItem(column, item);
    };
    if (byName) {
        header(0, tr("Column Name"), tr("The column names in all items, in alphabetical order."));
        for (int i = 0; i < items; ++i)
            header(i + 1, tr("Index(es) in '%1'").arg(names.at(i)),
                   tr("Index(es) of the named column in item '%1'.").arg(names.at(i)));
    } else {
        header(0, tr("Column Index"), tr("The column index in all items."));
        for (int i = 0; i < items; ++i)
            header(i + 1, tr("Name in '%1'").arg(names.at(i)),
                   tr("The name of the column at this index in '%1'.").arg(names.at(i)));
    }

    const auto setText = [this](int row, int column, const QString &text) {
        m_tableWidget->setItem(row, column, new QTableWidgetItem(text));
    };
    if (byName) {
        // Per name, the 1-based positions of each item that has it.
        QHash<QString, QVector<QStringList>> positions;
        // If item 0 has the columns a, b, a and item 1 has b, row a shows "1, 3" and an empty
        // cell, and row b shows "2" and "1".
        for (int i = 0; i < items; ++i) {
            const QStringList columns = tables.at(i).columnNames();
            for (int p = 0; p < columns.size(); ++p) {
                // The lookup inserts an empty vector for a new name. It is then sized to all
                // items, so that items without the name have an empty list to read later.
                QVector<QStringList> &perItem = positions[columns.at(p)];
                if (perItem.isEmpty())
                    perItem.resize(items);
                perItem[i].append(numberText(p + 1));
            }
        }
        // The keys of a QHash come in no useful order, so they are sorted before they become rows.
        QStringList sorted = positions.keys();
        sortValues(sorted, QString());
        m_tableWidget->setRowCount(sorted.size());
        for (int k = 0; k < sorted.size(); ++k) {
            setText(k, 0, sorted.at(k));
            const QVector<QStringList> &perItem = positions.value(sorted.at(k));
            for (int i = 0; i < items; ++i)
                setText(k, i + 1, perItem.at(i).join(QStringLiteral(", ")));
        }
    } else {
        int rows = 0;
        // The item with the most columns sets the number of rows. With 3 and 5 columns there are 5
        // rows, and the first item's cells in the last two are empty.
        for (const Dataset &table : qAsConst(tables))
            rows = qMax(rows, table.columnCount());
        m_tableWidget->setRowCount(rows);
        for (int r = 0; r < rows; ++r) {
            setText(r, 0, numberText(r + 1));
            for (int i = 0; i < items; ++i) {
                const Dataset &table = tables.at(i);
                setText(r, i + 1, r < table.columnCount() ? table.columnName(ColumnIndex(r)) : QString());
            }
        }
    }
    const int countRow = m_tableWidget->rowCount();
    m_tableWidget->setRowCount(countRow + 1);
    setText(countRow, 0, tr("Column Count"));
    for (int i = 0; i < items; ++i)
        setText(countRow, i + 1, numberText(tables.at(i).columnCount()));
    m_tableWidget->setBorders({countRow});

    // The set holds row numbers of the previous fill, which mean nothing for the new rows.
    m_differentRows.clear();
    int differences = 0;
    const QBrush solid(m_colorButton->color());
    const QBrush hatched(m_colorButton->color(), Qt::BDiagPattern);
    const int columns = m_tableWidget->columnCount();
    for (int r = 0; r <= countRow; ++r) {
        bool differs = false;
        // Column 0 holds the name or index and column 1 has no item before it, so comparing starts
        // at 2. If all neighbours are equal, all items are: "1", "1", "2" passes at c = 2 and
        // differs at c = 3.
        for (int c = 2; c < columns && !differs; ++c) {
            const QTableWidgetItem *item = m_tableWidget->item(r, c);
            const QTableWidgetItem *before = m_tableWidget->item(r, c - 1);
            differs = item && before && item->text() != before->text();
        }
        if (!differs)
            continue;
        m_differentRows.insert(r);
        for (int c = 0; c < columns; ++c) {
            QTableWidgetItem *item = m_tableWidget->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                m_tableWidget->setItem(r, c, item);
            }
            // The hatching tells an item that lacks the column from one that has it elsewhere or
            // under another name.
            item->setBackground(item->text().isEmpty() ? hatched : solid);
        }
        // The count row is coloured and filtered like the others, but it is not a column and stays
        // out of the number shown.
        if (r != countRow)
            ++differences;
    }
    m_sameLabel->setText(intToString(differences, true));
    // The same row numbers now stand for other content, so the hidden state has to be worked out
    // again.
    onChangeShow();
    m_tableWidget->setCurrentItem(nullptr);
}

void CompareHeadersDialog::onChangeShow()
{
    WaitCursor wait;
    UpdateBlocker blocker(m_tableWidget);
    const int show = m_showCombo->currentIndex();
    for (int r = 0; r < m_tableWidget->rowCount(); ++r) {
        const bool different = m_differentRows.contains(r);
        // Set for all rows in both directions, so rows hidden by an earlier choice come back. The
        // count row follows the same rule: with equal counts it disappears under ShowDifferences.
        m_tableWidget->setRowHidden(r, (show == ShowMatches && different) || (show == ShowDifferences && !different));
    }
}

// The colours are stored in the table items, so a new one needs a refill. That refill takes the
// colour from m_colorButton, not from the argument.
void CompareHeadersDialog::onChangeColor(const QColor &color)
{
    if (Settings *store = settings())
        store->setChangedDataColor(color);
    onChangeCompareBy();
}
