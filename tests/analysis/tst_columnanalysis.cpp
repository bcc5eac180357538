/*
 * Puts small tables built in memory into an up-to-date node or a DataTableModel and checks what
 * the character table and the column frequency dialog show for them. A CharsWidget gets a node and
 * does its analysis from the event loop, once it is shown and an update is asked for; a
 * ColFrequenciesDialog gets a model and can be read as soon as it is made. Controls are looked up
 * by object name, so a renamed control ends the run through child(). The free functions turn a
 * table into a map or list that one comparison can check. The cases share a default locale and the
 * settings store.
 */
#include "analysisfixture.h"

#include "analysis/charswidget.h"
#include "analysis/colfrequenciesdialog.h"
#include "analysis/datatablemodel.h"
#include "analysis/datatableview.h"
#include "analysis/progressstrip.h"
#include "analysis/valuestablewidget.h"
#include "tests/core/localeguard.h"
#include "tests/settings/testsettings.h"
#include "tests/support/scripteddialogs.h"
#include "widgets/delayedfilteredit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QMimeData>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Row labels of a character table with the texts of one column, for the visible rows.
QMap<QString, QString> visibleCounts(const QTableWidget *table, int column)
{
    // The map is keyed by label, so a comparison with it checks which rows are visible and what
    // they say, but not their order.
    QMap<QString, QString> counts;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->isRowHidden(r))
            continue;
        const QTableWidgetItem *item = table->item(r, column);
        // A cell without an item counts as an empty text, so a caller cannot tell it from an item
        // whose text is empty.
        counts.insert(table->verticalHeaderItem(r)->text(), item ? item->text() : QString());
    }
    return counts;
}

// Hidden rows are searched too, which lets a case look up a class and then check that its row is
// hidden. The callers use the result as a row at once, so the label has to be one the table has.
int rowOf(const QTableWidget *table, const QString &label)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->verticalHeaderItem(r)->text() == label)
            return r;
    }
    return -1;
}

QStringList columnTexts(const QTableWidget *table, int column)
{
    // Takes hidden rows as well and gives an empty text for a cell without an item, so the list
    // has one entry per row and its positions are row numbers.
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts.append(table->item(r, column) ? table->item(r, column)->text() : QString());
    return texts;
}

Dataset singleColumn(const QString &name, const QStringList &values)
{
    // The column count is set before the header and the rows, as makeTable() does it, so that both
    // meet a table that is already one column wide.
    Dataset table;
    table.setColumnCount(1);
    table.setHeader({name});
    for (const QString &value : values)
        table.appendRow({value}, false);
    return table;
}

// A column of the texts, each repeated as often as given.
Dataset repeatedValues(const QList<QPair<QString, int>> &counts)
{
    // Writes the runs one after the other: {{"b", 2}, {"a", 1}} gives the rows b, b, a. A count of
    // 0 adds no row, which the case without negative numbers relies on.
    QStringList values;
    for (const auto &count : counts) {
        for (int i = 0; i < count.second; ++i)
            values.append(count.first);
    }
    return singleColumn(QStringLiteral("V"), values);
}

// The metric table as "name=value" for each row.
QStringList metrics(const ValuesTableWidget *table)
{
    // Entry n of the list is row n of the table, so a result of metricRow() can be used to index
    // it. Both cells of a row have to hold an item, since neither is checked for null.
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows.append(table->item(r, 0)->text() + QLatin1Char('=') + table->item(r, 1)->text());
    return rows;
}

// Compares the whole name and gives -1 when there is no such row. One case takes that -1 as the
// proof that a metric is absent; the others need the row to exist.
int metricRow(const ValuesTableWidget *table, const QString &name)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 0)->text() == name)
            return r;
    }
    return -1;
}
}

// Each private slot is a case that QtTest finds by its name, except initTestCase() and init(); a
// slot ending in _data fills the rows for the case it is named after.
class TestColumnAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void charactersCountedByClass();
    void characterToolTipsNameTheSampleAndCutTheExamples();
    void characterTableCopiesEveryColumnOfTheShownClasses();
    void characterFilterHidesColumnsByName();
    void characterAnalysisWaitsUntilShownAndForTheItem();
    void characterControlsTakeTwoRowsWhenNarrow();

    void frequenciesShowSharesInTheLocaleAndBars();
    void frequenciesListTheChosenNumberOfValues();
    void rareMetricsAreHighlighted_data();
    void rareMetricsAreHighlighted();
    void datesAndStatisticsAddMetricRows_data();
    void datesAndStatisticsAddMetricRows();
    void frequenciesStepThroughColumns();
    void frequenciesFollowTheTable();
    void frequenciesOpenFromTheDataView();
    void stoppedCountingShowsNoPartialResult();

private:
    // Replaced by init() before each case and each data row, so a case that needs a certain
    // setting puts it into this store itself.
    std::unique_ptr<TestSettings> m_settings;
};

void TestColumnAnalysis::initTestCase()
{
    // The expected texts with "5,000 rows" or "10.71%" need this default locale. Cases that depend
    // on another language, or on the wording of dates, put a LocaleGuard on top.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // The case that presses Stop counts five rows and has to find the strip visible and its button
    // clickable during that short time, hence intervals of zero.
    ProgressStrip::setIntervals(0, 0);
}

void TestColumnAnalysis::init()
{
    // The store of the previous case goes first, so that the new one stays registered.
    m_settings.reset();
    m_settings = std::make_unique<TestSettings>();
}

void TestColumnAnalysis::charactersCountedByClass()
{
    // The last cell of the first column is one blank, and the third cell of the second is a string
    // of one NUL character, not an empty string.
    const Dataset table = makeTable({"Spaces", "Other"}, {{" a", "1,5"},
                                                          {"b ", QString::fromUtf8("\u20ac\t")},
                                                          {"c  d", QString(QChar(0))},
                                                          {" ", QString::fromUtf8("\u00e9")}});
    // The widget gets a bare pointer to the node. Declared first, the node is destroyed last and
    // outlives the widget.
    std::unique_ptr<TransformNode> node(resultNode<TransformType::Sort>(table));
    CharsWidget widget(nullptr, node.get());
    widget.show();
    widget.setNeedsUpdate(true);
    QCoreApplication::processEvents(); // the analysis runs from the event loop
    auto *grid = child<QTableWidget>(&widget, "m_tableWidget");
    QCOMPARE(grid->columnCount(), 2);
    // Every class has its row whether it occurs or not, so the count stays 26 although 15 rows are
    // visible here.
    QCOMPARE(grid->rowCount(), 26);
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Other"));

    // A single blank is a leading space, not a trailing one.
    const QMap<QString, QString> spaces{{"Lowercase", "4"}, {"Whitespace", "5"},     {"Space", "5"},
                                        {"Leading Space", "2"}, {"Trailing Space", "1"}, {"Double Space", "1"},
                                        {"Digit", ""},          {"Punctuation", ""},     {"Comma", ""},
                                        {"Currency", ""},       {"Symbol", ""},          {"Non-ASCII", ""},
                                        {"Tab", ""},            {"Null", ""},            {"Other", ""}};
    // Comparing the whole map also catches a visible class that is not listed. The cells hold 2 +
    // 2 + 4 + 1 = 9 characters: the letters a, b, c and d, and five blanks.
    QCOMPARE(visibleCounts(grid, 0), spaces);
    // A comma is punctuation too, a euro sign a symbol, a currency and non-ASCII, a
    // tab whitespace but no space, NUL null and other, an accented e lowercase only.
    const QMap<QString, QString> other{{"Lowercase", "1"}, {"Whitespace", "1"},     {"Space", ""},
                                       {"Leading Space", ""}, {"Trailing Space", ""}, {"Double Space", ""},
                                       {"Digit", "2"},        {"Punctuation", "1"},   {"Comma", "1"},
                                       {"Currency", "1"},     {"Symbol", "1"},        {"Non-ASCII", "1"},
                                       {"Tab", "1"},          {"Null", "1"},          {"Other", "1"}};
    // A row is visible as soon as one column has the class, so Leading Space is listed here with
    // an empty text, not with 0. The two digits are the 1 and the 5 of "1,5".
    QCOMPARE(visibleCounts(grid, 1), other);
    // Classes found in no column are hidden rows.
    QVERIFY(grid->isRowHidden(rowOf(grid, QStringLiteral("Uppercase"))));
    // A hidden row still has its label, so rowOf() finds it; a result of -1 would mean that the
    // class has no row at all.
    QVERIFY(grid->isRowHidden(rowOf(grid, QStringLiteral("Line Feed"))));
    // The bar is the share of the column's characters: 5 spaces of 9 characters.
    QCOMPARE(grid->item(rowOf(grid, QStringLiteral("Space")), 0)->data(Qt::UserRole + 1).toDouble(), 5.0 / 9.0);
    // A finished analysis clears the request; characterAnalysisWaitsUntilShownAndForTheItem()
    // checks that an unfinished one keeps it.
    QVERIFY(!widget.needsUpdate());
}

void TestColumnAnalysis::characterToolTipsNameTheSampleAndCutTheExamples()
{
    QStringList values;
    // One long cell among 4,999 short ones gives shares close to both ends: 204 + 4,999 * 2 =
    // 10,202 characters, of which one is a tab, one a blank and 10,200 are lowercase letters.
    for (int i = 0; i < 5000; ++i)
        values.append(i == 2 ? QStringLiteral("x\ty ") + QString(200, QLatin1Char('z')) : QStringLiteral("ab"));
    std::unique_ptr<TransformNode> node(resultNode<TransformType::Sort>(singleColumn(QStringLiteral("Code"), values)));
    CharsWidget widget(nullptr, node.get());
    widget.show();
    widget.setNeedsUpdate(true);
    QCoreApplication::processEvents(); // the analysis runs from the event loop
    auto *grid = child<QTableWidget>(&widget, "m_tableWidget");
    auto *sample = child<QComboBox>(&widget, "m_sampleComboBox");
    // With 5,000 rows the widget starts on the entry for all of them, so the first tool tips below
    // describe the complete column.
    QCOMPARE(sample->currentText(), QStringLiteral("All 5,000 rows"));

    // 1 of 10,202 is 0.0098%, which would round to 0.01%; such a share is written as "<0.01%"
    // instead. The row number in the example counts from 1, so index 2 is row 3.
    const QString tab = grid->item(rowOf(grid, QStringLiteral("Tab")), 0)->toolTip();
    // The example is the cell as it is, cut to 128 characters.
    QCOMPARE(tab, QStringLiteral("1 Tab character(s) out of 10,202 character(s)\nsampled from all row(s) in column "
                                 "'Code' (<0.01% of all).\nExample(s):\nRow 3: x\ty ")
                      + QString(123, QLatin1Char('z')) + QChar(0x2026));
    // Sections 0 to 1 are the first two lines of the tool tip, which leaves the examples out.
    // 10,200 of 10,202 is 99.98%, so two decimals still keep it apart from 100%.
    QCOMPARE(grid->item(rowOf(grid, QStringLiteral("Lowercase")), 0)->toolTip().section(QLatin1Char('\n'), 0, 1),
             QStringLiteral("10,200 Lowercase character(s) out of 10,202 character(s)\nsampled from all row(s) in "
                            "column 'Code' (99.98% of all)."));

    // A sample of 1,000 evenly spread rows leaves row 3 out.
    sample->setCurrentIndex(0);
    // The sampled rows are all "ab", so 1,000 rows give 2,000 characters and the share is written
    // as a plain "100%". The tool tips are read right after the choice, without running the event
    // loop.
    QCOMPARE(grid->item(rowOf(grid, QStringLiteral("Lowercase")), 0)->toolTip().section(QLatin1Char('\n'), 0, 1),
             QStringLiteral("2,000 Lowercase character(s) out of 2,000 character(s)\nsampled from 1,000 row(s) in "
                            "column 'Code' (100% of all)."));
    // The only tab is in row 3, so its class is now found in no sampled row and its row hides
    // again.
    QVERIFY(grid->isRowHidden(rowOf(grid, QStringLiteral("Tab"))));
    sample->setCurrentIndex(1);
}

void TestColumnAnalysis::characterTableCopiesEveryColumnOfTheShownClasses()
{
    const Dataset table = makeTable({"Name", "Id", "Note"}, {{"Ann", "7", "x"}, {"bo", "12", "y"}});
    std::unique_ptr<TransformNode> node(resultNode<TransformType::Sort>(table));
    CharsWidget widget(nullptr, node.get());
    widget.show();
    widget.setNeedsUpdate(true);
    QCoreApplication::processEvents(); // the analysis runs from the event loop
    auto *filter = child<DelayedFilterEdit>(&widget, "m_filterEdit");
    // The filter field is opened by its button before anything is typed into it.
    QTest::mouseClick(child<QToolButton>(&widget, "m_filterButton"), Qt::LeftButton);
    QTest::keyClicks(filter, QStringLiteral("NAME"));
    // The field reports its text after a delay; flush() applies it now, so the next check needs no
    // waiting.
    filter->flush();
    // "NAME" matches the heading "Name" in spite of the case, while "Id" does not contain it. The
    // hidden column is what makes the copy below worth checking.
    QVERIFY(child<QTableWidget>(&widget, "m_tableWidget")->isColumnHidden(1));

    // Set before the copy button is pressed, so that the plain text has the comma-separated form
    // that is compared below.
    m_settings->store()->setCopyDataAs(0);
    QTest::mouseClick(child<QToolButton>(&widget, "m_clipboardButton"), Qt::LeftButton);
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    // Hidden columns are copied and hidden classes are not. Ann and bo have one capital and four
    // small letters, 7 and 12 three digits. A class missing from a column leaves its field empty,
    // and no line break follows the last row.
    QCOMPARE(copied->text(), QStringLiteral("Characters,Name,Id,Note\r\nUppercase,1,,\r\nLowercase,4,,2\r\n"
                                            "Digit,,3,"));
    // The clipboard holds the same table as HTML beside the plain text.
    QVERIFY(copied->html().contains(QStringLiteral("<td>Uppercase</td>")));
}

void TestColumnAnalysis::characterFilterHidesColumnsByName()
{
    const Dataset table = makeTable({"First name", "Last NAME", "City"}, {{"a", "b", "c"}});
    std::unique_ptr<TransformNode> node(resultNode<TransformType::Sort>(table));
    CharsWidget widget(nullptr, node.get());
    widget.show();
    widget.setNeedsUpdate(true);
    QCoreApplication::processEvents(); // the analysis runs from the event loop
    auto *grid = child<QTableWidget>(&widget, "m_tableWidget");
    auto *filterButton = child<QToolButton>(&widget, "m_filterButton");
    auto *filter = child<DelayedFilterEdit>(&widget, "m_filterEdit");
    auto *scrollRight = child<QToolButton>(&widget, "m_scrollRightButton");

    QTest::mouseClick(filterButton, Qt::LeftButton);
    QVERIFY(filter->isVisible());
    // The filter field and the scroll buttons are not shown together: opening one hides the other.
    QVERIFY(!scrollRight->isVisible());
    QTest::keyClicks(filter, QStringLiteral("name"));
    filter->flush();
    // "First name" and "Last NAME" both contain the typed text when case is ignored; "City" does
    // not.
    QCOMPARE(QList<bool>({grid->isColumnHidden(0), grid->isColumnHidden(1), grid->isColumnHidden(2)}),
             QList<bool>({false, false, true}));

    // Switching the filter off clears it, and every column shows again.
    QTest::mouseClick(filterButton, Qt::LeftButton);
    QVERIFY(filter->text().isEmpty());
    QVERIFY(scrollRight->isVisible());
    // Unlike the typed text, the clearing is not followed by flush(), so the column may come back
    // a little later and the check is repeated until it does.
    QTRY_VERIFY(!grid->isColumnHidden(2));
}

void TestColumnAnalysis::characterAnalysisWaitsUntilShownAndForTheItem()
{
    std::unique_ptr<TransformNode> node(
        resultNode<TransformType::Sort>(singleColumn(QStringLiteral("A"), {QStringLiteral("abc")})));
    CharsWidget widget(nullptr, node.get());
    auto *grid = child<QTableWidget>(&widget, "m_tableWidget");
    widget.setNeedsUpdate(true);
    QCoreApplication::processEvents();
    // The widget has not been shown yet, so the request waits, and running the event loop leaves
    // the grid without columns.
    QCOMPARE(grid->columnCount(), 0);
    widget.show();
    QCoreApplication::processEvents();
    // Showing the widget is enough to carry out the waiting request; setNeedsUpdate() is not
    // called a second time.
    QCOMPARE(grid->columnCount(), 1);
    QCOMPARE(grid->item(rowOf(grid, QStringLiteral("Lowercase")), 0)->text(), QStringLiteral("3"));

    // An item that is being run again shows nothing, and is analysed once it is done.
    node->setStatus(Node::Stale, false);
    widget.setNeedsUpdate(true);
    QCoreApplication::processEvents();
    QCOMPARE(grid->columnCount(), 0);
    // The old counts are removed, yet the request stays open because the item had no result to
    // analyse.
    QVERIFY(widget.needsUpdate());
    *node->dataset() = singleColumn(QStringLiteral("A"), {QStringLiteral("XY")});
    // The table is put in before the status changes, so an up-to-date node does not stand for the
    // old contents even for a moment. The new text "XY" has other classes, which shows that the
    // counts are new.
    node->setStatus(Node::UpToDate, false);
    widget.setNeedsUpdate(true);
    QCoreApplication::processEvents();
    QCOMPARE(grid->item(rowOf(grid, QStringLiteral("Uppercase")), 0)->text(), QStringLiteral("2"));
    QVERIFY(grid->isRowHidden(rowOf(grid, QStringLiteral("Lowercase"))));
}

// In a narrow pane (200% on a small screen) the controls would be cut to fit one
// row: the scroll buttons go below the others, and come back with room.
void TestColumnAnalysis::characterControlsTakeTwoRowsWhenNarrow()
{
    std::unique_ptr<TransformNode> node(
        resultNode<TransformType::Sort>(singleColumn(QStringLiteral("A"), {QStringLiteral("abc")})));
    // In a pane that gives it less than its least width, as a pane at 200% does.
    QWidget pane;
    // A top-level window is held at the least size of its layout by Qt, a child widget is not. The
    // tested widget is therefore a child whose geometry is set directly.
    pane.resize(1000, 300);
    auto *widget = new CharsWidget(&pane, node.get());
    widget->setGeometry(0, 0, 1000, 300);
    pane.show();
    // Positions mean something only after the first layout, so the window has to be on the screen
    // before they are measured.
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    auto *bars = child<QCheckBox>(widget, "m_barsCheckBox");
    auto *sample = child<QComboBox>(widget, "m_sampleComboBox");
    auto *scrollRight = child<QToolButton>(widget, "m_scrollRightButton");
    // How far below the bars check box a control's middle lies.
    const auto belowBars = [&](const QWidget *control) {
        // Both middles are mapped into the widget's coordinates, which keeps the result right for
        // controls that have different parents. About 0 means the same row, more than a height
        // means a lower one.
        return control->mapTo(widget, control->rect().center()).y() - bars->mapTo(widget, bars->rect().center()).y();
    };
    // Measures anew at each call, which QTRY_VERIFY needs while the layout is still settling.
    const auto below = [&] { return belowBars(scrollRight); };
    // Controls of different heights in one row need not have exactly the same middle, hence the
    // tolerance of 10 pixels.
    QTRY_VERIFY(qAbs(below()) < 10);

    // Room for the first controls, not for the scroll buttons beside them.
    int firstRow = 20;
    for (QWidget *control : widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Takes the visible direct children that begin above the lower edge of the scroll button
        // and to its left, without the grid. Two controls with least widths of 100 and 80 would
        // give 20 + 104 + 84 = 208 pixels.
        if (!control->isHidden() && control->y() < scrollRight->y() + scrollRight->height()
            && control->x() < scrollRight->x() && control->objectName() != QLatin1String("m_tableWidget"))
            firstRow += control->minimumSizeHint().width() + 4;
    }
    widget->setGeometry(0, 0, firstRow, 300);
    // The layout may answer the new width later, so the check is repeated.
    QTRY_VERIFY(below() > bars->height());
    // At the right of their row.
    QVERIFY(scrollRight->mapTo(widget, QPoint(0, 0)).x() > widget->width() / 2);
    auto *copy = child<QToolButton>(widget, "m_clipboardButton");
    // The copy button was part of the sum above, so this width still has room for it beside the
    // check box.
    QVERIFY(qAbs(belowBars(copy)) < 10);

    // Narrower still, the copy and filter buttons go below too.
    widget->setGeometry(0, 0, bars->x() + bars->minimumSizeHint().width() + 10, 300);
    QTRY_VERIFY(belowBars(copy) > bars->height());
    // Wrapping has to leave enough width for the two controls that stay in front, or their texts
    // would be cut.
    for (QWidget *control : {static_cast<QWidget *>(bars), static_cast<QWidget *>(sample)})
        QVERIFY(control->width() >= control->minimumSizeHint().width());

    widget->setGeometry(0, 0, 1000, 300);
    // The arrangement is not a one-way step: at the first width the single row is back.
    QTRY_VERIFY(qAbs(below()) < 10);
}

void TestColumnAnalysis::frequenciesShowSharesInTheLocaleAndBars()
{
    const LocaleGuard german(QStringLiteral("de_DE"));
    // The model gets the address of this table, so the table is declared first and outlives both
    // the model and the dialog.
    Dataset table = repeatedValues({{"b", 8766}, {"a", 1234}, {"", 1}});
    DataTableModel model(nullptr, &table, nullptr, nullptr);
    ColFrequenciesDialog dialog(nullptr, &model, 0);
    auto *sample = child<QComboBox>(&dialog, "m_sampleComboBox");
    // The last entry of the list stands for all rows; with a smaller sample the counts below would
    // not be the true ones.
    sample->setCurrentIndex(sample->count() - 1);
    QCOMPARE(sample->currentText(), QStringLiteral("All 10.001 rows"));
    ValuesTableWidget *frequencies = dialog.frequencyTable();
    QCOMPARE(columnTexts(frequencies, 0), (QStringList{"b", "a", "(empty)"}));
    // The three counts add up to 10,001, so 8,766 is 87.65% and 1,234 is 12.34%. The single empty
    // cell is 0.009999%, again too small for two decimals.
    QCOMPARE(columnTexts(frequencies, 1), (QStringList{"8.766 / 87,65%", "1.234 / 12,34%", "1 / <0,01%"}));
    QCOMPARE(frequencies->item(1, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(frequencies->item(1, 1)->data(Qt::UserRole + 1).toDouble(), 1234.0 / 10001.0);
    // A share under 1 percent keeps its width: 7 of 1,000 reads "7 /  0,70%".
    Dataset few = repeatedValues({{"x", 993}, {"y", 7}});
    DataTableModel fewModel(nullptr, &few, nullptr, nullptr);
    ColFrequenciesDialog fewDialog(nullptr, &fewModel, 0);
    // The extra blank stands in for the missing tens digit, so that " 0,70%" is as long as
    // "99,30%" in the row above.
    QCOMPARE(fewDialog.frequencyTable()->item(1, 1)->text(), QStringLiteral("7 /  0,70%"));

    // Bars are drawn or not without counting again; percentages are counted again.
    QTableWidgetItem *before = frequencies->item(0, 1);
    child<QCheckBox>(&dialog, "m_showFrequencyBarsCheckBox")->click();
    // The same item object proves that the table was not filled again; a new count would have put
    // other items in its place.
    QCOMPARE(frequencies->item(0, 1), before);
    child<QCheckBox>(&dialog, "m_frequenciesPercentageCheckBox")->click();
    QCOMPARE(columnTexts(frequencies, 1), (QStringList{"8.766", "1.234", "1"}));
    // 10,000 texts of length 1 and one of length 0 give 10,000 / 10,001 = 0.99990001, written here
    // with a decimal comma.
    QCOMPARE(metrics(dialog.metricTable()).at(metricRow(dialog.metricTable(), QStringLiteral("Average length inc empty"))),
             QStringLiteral("Average length inc empty=0,99990001"));
}

void TestColumnAnalysis::frequenciesListTheChosenNumberOfValues()
{
    Dataset table = repeatedValues({{"g", 1}, {"f", 2}, {"e", 3}, {"d", 4}, {"c", 5}, {"b", 6}, {"a", 7}});
    DataTableModel model(nullptr, &table, nullptr, nullptr);
    ColFrequenciesDialog dialog(nullptr, &model, 0);
    auto *count = child<QSpinBox>(&dialog, "m_numFrequenciesSpinBox");
    // Twenty is more than the seven values of this column, so at first they are all listed and no
    // row for the others is needed.
    QCOMPARE(count->value(), 20);
    count->setValue(5);
    QCOMPARE(columnTexts(dialog.frequencyTable(), 0),
             (QStringList{"a", "b", "c", "d", "e", "(2 other values)"}));
    // The 28 rows less 7 + 6 + 5 + 4 + 3 = 25 listed ones leave 3, from f and g; 3 of 28 is
    // 10.71%.
    QCOMPARE(dialog.frequencyTable()->item(5, 1)->text(), QStringLiteral("3 / 10.71%"));
    child<QComboBox>(&dialog, "m_topBottomComboBox")->setCurrentIndex(1);
    // Listed from the rare end, the values come in ascending order of count, and the last row now
    // stands for a and b.
    QCOMPARE(columnTexts(dialog.frequencyTable(), 0),
             (QStringList{"g", "f", "e", "d", "c", "(2 other values)"}));
}

void TestColumnAnalysis::rareMetricsAreHighlighted_data()
{
    QTest::addColumn<int>("negatives");
    QTest::addColumn<bool>("highlighted");
    // The share is of 100 rows, so the number of negative values is also their percentage. The
    // limit of 5 belongs to the highlighted range, while 0 is not highlighted although it is below
    // the limit.
    QTest::newRow("2 of 100") << 2 << true;
    QTest::newRow("exactly 5 of 100") << 5 << true;
    QTest::newRow("6 of 100") << 6 << false;
    QTest::newRow("none") << 0 << false;
}

void TestColumnAnalysis::rareMetricsAreHighlighted()
{
    QFETCH(int, negatives);
    QFETCH(bool, highlighted);
    Dataset table = repeatedValues({{"-1", negatives}, {"4", 100 - negatives}});
    DataTableModel model(nullptr, &table, nullptr, nullptr);
    ColFrequenciesDialog dialog(nullptr, &model, 0);
    const ValuesTableWidget *metricTable = dialog.metricTable();
    const QTableWidgetItem *negative = metricTable->item(metricRow(metricTable, QStringLiteral("Negative numeric")), 1);
    QCOMPARE(negative->text(), QString::number(negatives));
    QCOMPARE(negative->font().bold(), highlighted);
    // Bold type and colour go together, so the colour is compared with the expectation in both
    // directions, not just when it should be there.
    QCOMPARE(negative->foreground().color() == QColor(QStringLiteral("#fc3300")), highlighted);
    const QTableWidgetItem *minimum = metricTable->item(metricRow(metricTable, QStringLiteral("Min numeric")), 1);
    // Without negative values the column consists of 4 alone, so the minimum must follow the data
    // and not fall back to 0.
    QCOMPARE(minimum->text(), negatives > 0 ? QStringLiteral("-1") : QStringLiteral("4"));
    // There are no empty cells in any of the rows, so this count is 0 and must stay plain even
    // beside a highlighted metric.
    QVERIFY(!metricTable->item(metricRow(metricTable, QStringLiteral("Empty values")), 1)->font().bold());
}

void TestColumnAnalysis::datesAndStatisticsAddMetricRows_data()
{
    QTest::addColumn<bool>("dates");
    QTest::addColumn<bool>("statistics");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("expected");
    // The date is one of two texts as long as dates are not asked for. Dates add three rows and
    // statistics ten, so the totals are 21, 24, 31 and 34.
    QTest::newRow("plain") << false << false << 21
                           << QStringList{"Boolean values=0", "Text values=2", "Positive numeric=4"};
    QTest::newRow("dates") << true << false << 24
                           << QStringList{"Boolean values=0", "Date values=1", "Text values=1", "Positive numeric=4",
                                          "Min date=Wednesday, January 1, 2020",
                                          "Max date=Wednesday, January 1, 2020"};
    // For 3, 5, 7 and 9 the squared distances from 6 add up to 20, and 20 / 3 is the variance, so
    // it is the sample variance. Q1 and Q3 are the middles of 3, 5 and of 7, 9. Each value occurs
    // once, so all four are modes.
    QTest::newRow("statistics") << false << true << 31
                                << QStringList{"Positive numeric=4", "Sum numeric=24", "Average numeric=6",
                                               "Median numeric=6", "Mode numeric=3,5,7,9", "Stddev numeric=2.5819888975",
                                               "Variance numeric=6.6666666667", "Q1 numeric=4", "Q3 numeric=8",
                                               "IQR numeric=4", "Skew numeric=0"};
    QTest::newRow("both") << true << true << 34 << QStringList{"Skew numeric=0", "Min date=Wednesday, January 1, 2020"};
}

void TestColumnAnalysis::datesAndStatisticsAddMetricRows()
{
    QFETCH(bool, dates);
    QFETCH(bool, statistics);
    QFETCH(int, rows);
    QFETCH(QStringList, expected);
    // The long form of the date, with the English weekday and month, depends on the locale.
    const LocaleGuard english(QStringLiteral("en_US"));
    // Without this format in the settings the text 2020-01-01 could not be relied on to count as a
    // date.
    m_settings->store()->setDateFormats(QStringLiteral("yyyy-MM-dd"));
    Dataset table = singleColumn(QStringLiteral("V"), {"3", "5", "7", "9", "2020-01-01", "abc"});
    DataTableModel model(nullptr, &table, nullptr, nullptr);
    ColFrequenciesDialog dialog(nullptr, &model, 0);
    child<QCheckBox>(&dialog, "m_includeDatesCheckBox")->setChecked(dates);
    child<QCheckBox>(&dialog, "m_includeStatsCheckBox")->setChecked(statistics);
    const QStringList shown = metrics(dialog.metricTable());
    QCOMPARE(shown.size(), rows);
    // The expected rows come in this order.
    int at = 0;
    for (const QString &row : expected) {
        // The search goes on from the last match, so a row that comes too early is not found. A
        // result of -1 leaves the function through the next line before it could be used as a
        // start.
        at = shown.indexOf(row, at);
        QVERIFY2(at >= 0, qPrintable(row + QStringLiteral(" in ") + shown.join(QLatin1Char('|'))));
    }
    if (dates) {
        // The date rows are set off from the metrics above them by a border at their first row.
        QVERIFY(dialog.metricTable()->borders().contains(metricRow(dialog.metricTable(), QStringLiteral("Min date"))));
        // The date is the fifth value, and the tool tip counts rows from 1.
        QCOMPARE(dialog.metricTable()->item(metricRow(dialog.metricTable(), QStringLiteral("Date values")), 1)->toolTip(),
                 QStringLiteral("Example(s):\nrow 5: '2020-01-01'"));
    }
    // The dialog opens wide enough for every name and value, none cut.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const ValuesTableWidget *metricTable = dialog.metricTable();
    for (int r = 0; r < metricTable->rowCount(); ++r) {
        for (int c = 0; c < 2; ++c) {
            const QString text = metricTable->item(r, c)->text();
            // Strictly wider than the text, since a cell also needs some room around it.
            QVERIFY2(metricTable->columnWidth(c) > metricTable->fontMetrics().horizontalAdvance(text), qPrintable(text));
        }
    }
}

void TestColumnAnalysis::frequenciesStepThroughColumns()
{
    Dataset table = makeTable({"A", "B", "C"}, {{"1", "x", "p"}, {"2", "x", "q"}});
    DataTableModel model(nullptr, &table, nullptr, nullptr);
    // Starts on the middle column, where steps in both directions are possible.
    ColFrequenciesDialog dialog(nullptr, &model, 1);
    const auto states = [&dialog]() {
        QString s;
        // The text gives the buttons as first, previous, next, last: "1100" means that one can go
        // back but not forward.
        for (const char *name : {"m_firstToolButton", "m_prevToolButton", "m_nextToolButton", "m_lastToolButton"})
            s += child<QToolButton>(&dialog, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    QCOMPARE(columnTexts(dialog.frequencyTable(), 0), QStringList{"x"});
    QCOMPARE(states(), QStringLiteral("1111"));
    QTest::mouseClick(child<QToolButton>(&dialog, "m_lastToolButton"), Qt::LeftButton);
    QCOMPARE(columnTexts(dialog.frequencyTable(), 0), (QStringList{"p", "q"}));
    QCOMPARE(states(), QStringLiteral("1100"));
    QTest::mouseClick(child<QToolButton>(&dialog, "m_firstToolButton"), Qt::LeftButton);
    QCOMPARE(columnTexts(dialog.frequencyTable(), 0), (QStringList{"1", "2"}));
    QCOMPARE(states(), QStringLiteral("0011"));
}

void TestColumnAnalysis::frequenciesFollowTheTable()
{
    Dataset table = makeTable({"A", "B"}, {{"1", "x"}, {"2", "y"}, {"3", "y"}});
    // Made with new because the case deletes it while the dialog that uses it is still there.
    auto *model = new DataTableModel(nullptr, &table, nullptr, nullptr);
    ColFrequenciesDialog dialog(nullptr, model, 1);
    QCOMPARE(columnTexts(dialog.frequencyTable(), 0), (QStringList{"y", "x"}));

    // The item ran again: fewer rows, another column name; the tables follow.
    table = makeTable({"A", "Kind"}, {{"1", "z"}});
    // The table was exchanged in place behind the model's pointer, so the model has to be reset
    // for the dialog to learn of it.
    model->reset();
    QCOMPARE(child<QComboBox>(&dialog, "m_colsComboBox")->currentText(), QStringLiteral("Kind"));
    QCOMPARE(columnTexts(dialog.frequencyTable(), 0), QStringList{"z"});
    QCOMPARE(dialog.frequencyTable()->item(0, 1)->text(), QStringLiteral("1 / 100.00%"));

    // A table that lost the column unannounced is read only where it still is, and
    // what has no values to measure shows N/A, left-aligned.
    table.setColumnCount(1);
    // Called directly, because the model has not announced the narrower table; the dialog still
    // stands on column 1, which is now past the end.
    dialog.updateTables();
    QCOMPARE(dialog.frequencyTable()->rowCount(), 0);
    const QTableWidgetItem *minimum =
        dialog.metricTable()->item(metricRow(dialog.metricTable(), QStringLiteral("Min length inc empty")), 1);
    QCOMPARE(minimum->text(), QStringLiteral("N/A"));
    // 0 means that no alignment was set on the item, unlike the right-aligned counts.
    QCOMPARE(minimum->textAlignment(), 0);

    delete model;
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestColumnAnalysis::frequenciesOpenFromTheDataView()
{
    ScriptedDialogs dialogs;
    std::unique_ptr<TransformNode> node(
        resultNode<TransformType::Sort>(makeTable({"A", "B"}, {{"1", "x"}, {"2", "x"}})));
    DataTableView view(nullptr, true);
    view.setNode(node.get());
    QString shown;
    // The handler is registered before the call that opens the dialog, reads the dialog while it
    // is open and gives the result to close it with.
    dialogs.handleDialog([&shown](QDialog *dialog) {
        shown = child<QComboBox>(dialog, "m_colsComboBox")->currentText() + QLatin1Char(':')
            + static_cast<ColFrequenciesDialog *>(dialog)->frequencyTable()->item(0, 1)->text();
        return int(QDialog::Rejected);
    });
    view.showColumnFrequencies(1);
    QCOMPARE(dialogs.dialogs(), QStringList{"ColFrequenciesDialog"});
    // Shows that the column number reached the dialog: B holds x twice, while column A would have
    // given two values of 50% each.
    QCOMPARE(shown, QStringLiteral("B:2 / 100.00%"));
}

void TestColumnAnalysis::stoppedCountingShowsNoPartialResult()
{
    Dataset table = repeatedValues({{"a", 3}, {"b", 2}});
    DataTableModel model(nullptr, &table, nullptr, nullptr);
    ColFrequenciesDialog dialog(nullptr, &model, 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.frequencyTable()->rowCount(), 2);

    // Stop is pressed while the counting lets events through.
    QTimer::singleShot(0, &dialog, [&dialog]() {
        QVERIFY(dialog.progress()->isVisible());
        QTest::mouseClick(dialog.progress()->stopButton(), Qt::LeftButton);
    });
    // The timer was set before this click. The click starts the counting directly, and the timer
    // runs inside it when events are let through, so the dialog is already stopped when click()
    // returns.
    child<QCheckBox>(&dialog, "m_includeStatsCheckBox")->click();
    // Neither the old two values nor a part of the new count may remain, since both could be taken
    // for a complete result.
    QCOMPARE(dialog.frequencyTable()->rowCount(), 0);
    QCOMPARE(dialog.metricTable()->rowCount(), 0);
    QVERIFY(!dialog.progress()->isVisible());

    // A change made while counting ends that count and counts again with it.
    QTimer::singleShot(0, &dialog, [&dialog]() { child<QSpinBox>(&dialog, "m_numFrequenciesSpinBox")->setValue(5); });
    // This second click undoes the first, so the final count has to follow both the switched-off
    // statistics and the number changed by the timer.
    child<QCheckBox>(&dialog, "m_includeStatsCheckBox")->click();
    QCOMPARE(columnTexts(dialog.frequencyTable(), 0), (QStringList{"a", "b"}));
    // Confirms that the count which finished was the one without statistics.
    QCOMPARE(metricRow(dialog.metricTable(), QStringLiteral("Sum numeric")), -1);
}

// The test class is declared in a source file, so the moc code for its Q_OBJECT has to be included
// below it.
QTEST_MAIN(TestColumnAnalysis)
#include "tst_columnanalysis.moc"
