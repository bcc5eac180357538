/*
 * Paints a column table and a reorder list into images to look for marker colours, and sorts
 * SmartSortListWidgetitem rows to pin down the order their operator< gives. The ordering tests
 * either run texts through a real list and read the rows back, or call operator< directly on
 * combinations of items. Each sorting test first creates a TestSettings that lives to its end, and
 * those with dates set the date formats before making any item, because the formats decide which
 * texts count as dates.
 */
#include "tests/settings/testsettings.h"

#include "widgets/columnstablewidget.h"
#include "widgets/reorderlistwidget.h"

#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// Pixels are compared with this exactly, without tolerance, so it has to equal the colour the
// table paints.
const QColor Warning(0xfc, 0x33, 0x00);

bool hasWarningPixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == Warning)
                return true;
        }
    }
    return false;
}

bool hasDarkGreyText(const QImage &image)
{
    // Only the middle third is searched, where the hint is expected: an image 200 high is scanned
    // from row 66 to row 132.
    for (int y = image.height() / 3; y < 2 * image.height() / 3; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == QColor(Qt::darkGray))
                return true;
        }
    }
    return false;
}

QStringList sortedTexts(const QStringList &texts, Qt::SortOrder order)
{
    ReorderListWidget list;
    // The list is the items' parent and deletes them, so the texts are copied out before it goes
    // out of scope.
    for (const QString &text : texts)
        new SmartSortListWidgetitem(text, &list);
    list.sortItems(order);
    QStringList result;
    for (int row = 0; row < list.count(); ++row)
        result.append(list.item(row)->text());
    return result;
}

} // namespace

class TestColumnTables : public QObject
{
    Q_OBJECT

private slots:
    void emptyColumnTableIsMarked()
    {
        ColumnsTableWidget table;
        table.setColumnCount(2);
        table.resize(300, 200);
        QCOMPARE(table.editTriggers(), QAbstractItemView::AllEditTriggers);
        QImage image = table.viewport()->grab().toImage();
        QCOMPARE(image.pixelColor(0, 0), Warning);
        // Sampling opposite corners requires the mark to reach the viewport's edges. The image's
        // own size is used because on a scaled screen it differs from the widget's.
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), Warning);
        QVERIFY(hasDarkGreyText(image));

        table.setEnabled(false);
        image = table.viewport()->grab().toImage();
        QVERIFY(!hasWarningPixel(image));
        QVERIFY(hasDarkGreyText(image));

        // Enabled again first, so that the missing warning colour below is due to the new row and
        // not to the disabled state.
        table.setEnabled(true);
        table.setRowCount(1);
        image = table.viewport()->grab().toImage();
        QVERIFY(!hasWarningPixel(image));
        QVERIFY(!hasDarkGreyText(image));
    }

    void reorderListHeight()
    {
        ReorderListWidget list;
        QCOMPARE(list.sizeHint().height(), 50);
        QCOMPARE(list.dragDropMode(), QAbstractItemView::InternalMove);
        QCOMPARE(list.selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(hasDarkGreyText(list.viewport()->grab().toImage()));

        for (int i = 0; i < 3; ++i)
            new SmartSortListWidgetitem(QStringLiteral("c%1").arg(i), &list);
        // Three rows of 20 pixels ask for 62; rows of 16 or less stay at the floor of 50.
        QCOMPARE(list.sizeHint().height(), std::max(3 * list.sizeHintForRow(0) + 2, 50));
        for (int i = 3; i < 500; ++i)
            new SmartSortListWidgetitem(QStringLiteral("c%1").arg(i), &list);
        // With 500 rows the content is far taller than a screen, so the hint must stop at the
        // available height.
        QCOMPARE(list.sizeHint().height(), list.screen()->availableSize().height());
    }

    void smartSortOrder_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("ascending");

        QTest::newRow("numbers as numbers") << QStringList{"10", "9", "100"} << QStringList{"9", "10", "100"};
        QTest::newRow("trimmed and with currency")
            << QStringList{"10", "7.5", " 7 ", "$5"} << QStringList{"$5", " 7 ", "7.5", "10"};
        QTest::newRow("nan and inf are text") << QStringList{"nan", "inf", "3"} << QStringList{"3", "inf", "nan"};
        // As plain text 02/01/2020 would come first; only as dates does 2019 lead.
        QTest::newRow("dates in a preferred format")
            << QStringList{"02/01/2020", "31/12/2019"} << QStringList{"31/12/2019", "02/01/2020"};
        QTest::newRow("text by code units")
            << QStringList{"apple", "Banana", "item9", "item10"} << QStringList{"Banana", "apple", "item10", "item9"};
        // 9 and 9.0 are equal as numbers, yet the descending run expects them swapped, so the
        // comparison needs a tie-break beyond the value.
        QTest::newRow("numbers, then dates, then text, then empty")
            << QStringList{"b", "", "1a", "10", "31/12/2019", "9", "02/01/2020", "9.0", "A"}
            << QStringList{"9", "9.0", "10", "31/12/2019", "02/01/2020", "", "1a", "A", "b"};
    }

    void smartSortOrder()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, ascending);
        TestSettings store;
        store.store()->setDateFormats(QStringLiteral("yyyy-MM-dd\ndd/MM/yyyy"));
        QCOMPARE(sortedTexts(texts, Qt::AscendingOrder), ascending);
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(sortedTexts(texts, Qt::DescendingOrder), descending);
    }

    // Sorting algorithms have undefined behaviour unless the comparison is irreflexive, asymmetric
    // and transitive, and being incomparable is transitive too. The 16 texts mix kinds and
    // near-equals such as 10, 10.0 and a padded 10, and repeat one date to get two items with the
    // same text; the loops try all 4096 triples.
    void smartSortIsAStrictWeakOrder()
    {
        TestSettings store;
        store.store()->setDateFormats(QStringLiteral("dd/MM/yyyy"));
        const QStringList texts{"9",  "10",  "1a",   "31/12/2019", "02/01/2020", "",    "10.0", " 10 ",
                                "$5", "abc", "Zeta", "alpha",      "nan",        "inf", "-3",   "02/01/2020"};
        QListWidget list;
        QList<SmartSortListWidgetitem *> items;
        for (const QString &text : texts)
            items.append(new SmartSortListWidgetitem(text, &list));
        const auto less = [](const SmartSortListWidgetitem *a, const SmartSortListWidgetitem *b) { return *a < *b; };
        for (const auto *a : items) {
            QVERIFY2(!less(a, a), qPrintable(a->text()));
            for (const auto *b : items) {
                QVERIFY2(!(less(a, b) && less(b, a)), qPrintable(a->text() + " / " + b->text()));
                const bool abIncomparable = !less(a, b) && !less(b, a);
                for (const auto *c : items) {
                    if (less(a, b) && less(b, c))
                        QVERIFY2(less(a, c), qPrintable(a->text() + " < " + b->text() + " < " + c->text()));
                    const bool bcIncomparable = !less(b, c) && !less(c, b);
                    if (abIncomparable && bcIncomparable)
                        QVERIFY(!less(a, c) && !less(c, a));
                }
            }
        }
    }

    void sortKeysFollowTheText()
    {
        TestSettings store;
        ReorderListWidget list;
        auto *first = new SmartSortListWidgetitem(QStringLiteral("2"), &list);
        new SmartSortListWidgetitem(QStringLiteral("10"), &list);
        list.sortItems(Qt::AscendingOrder);
        QCOMPARE(list.item(0)->text(), QStringLiteral("2"));
        // A sort key kept from the old text 2 would leave this item first; 20 has to move behind
        // 10.
        first->setText(QStringLiteral("20"));
        list.sortItems(Qt::AscendingOrder);
        QCOMPARE(list.item(0)->text(), QStringLiteral("10"));
    }
};

QTEST_MAIN(TestColumnTables)
#include "tst_columntables.moc"
