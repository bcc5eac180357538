// What the golden cases of Fill, Unfill and Slide cannot reach: early returns,
// progress, and Fill undoing Unfill.
#include "tests/transforms/transformedgerun.h"

#include <QtTest>

class TestAdjacentCells : public QObject
{
    Q_OBJECT

private slots:
    void earlyReturns_data();
    void earlyReturns();
    void progress_data();
    void progress();
    void fillRestoresWhatUnfillEmptied_data();
    void fillRestoresWhatUnfillEmptied();
};

void TestAdjacentCells::earlyReturns_data()
{
    // The test function passes no arguments to the shared helper, so these column names and types
    // are the only link to it; TestCellEdits uses the same three.
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("summary");
    // Without an option, what each one's design says.
    QTest::newRow("fill") << TransformType::FillDown << "Direction" << QString();
    QTest::newRow("unfill") << TransformType::Unfill << "Columns" << QString();
    QTest::newRow("slide") << TransformType::Slide << "Direction" << "No changes";
}

void TestAdjacentCells::earlyReturns()
{
    verifyEarlyReturnsOnChosenColumns();
}

void TestAdjacentCells::progress_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<double>>("fractions");
    // One report before each of the three chosen columns, as columns done over columns chosen;
    // there is no closing 1.0.
    const QList<double> perColumn{0.0, 1.0 / 3, 2.0 / 3};
    // With 2500 rows the reports fall at rows 0, 1000 and 2000, which gives 0/2500, 1000/2500 and
    // 2000/2500.
    const QList<double> perThousandRows{0.0, 0.4, 0.8};
    // Once per chosen column, whatever the number of rows.
    QTest::newRow("fill down") << TransformType::FillDown << "Down" << 2500 << perColumn;
    // A sideways fill also goes column by column, so all three reports come even from a table
    // without rows.
    QTest::newRow("fill left") << TransformType::FillDown << "Left" << 0 << perColumn;
    QTest::newRow("unfill right") << TransformType::Unfill << "Right" << 2500 << perColumn;
    QTest::newRow("slide up") << TransformType::Slide << "Up" << 2500 << perColumn;
    // A sideways slide works row by row: before every thousandth row.
    QTest::newRow("slide right") << TransformType::Slide << "Right" << 2500 << perThousandRows;
    // Here the loop runs over rows, so an empty table gives no report at all, unlike the fill to
    // the left above.
    QTest::newRow("slide left, no rows") << TransformType::Slide << "Left" << 0 << QList<double>();
}

void TestAdjacentCells::progress()
{
    QFETCH(TransformType, type);
    QFETCH(QString, direction);
    QFETCH(int, rows);
    QFETCH(QList<double>, fractions);
    const auto input = tableNode({"a", "b", "c"}, rows);
    const auto transform = madeFor(type, input.get());
    transform->parameter("Columns")->setValue(refsOf({1, 2, 3}));
    transform->parameter("Direction")->setValue(direction);
    QCOMPARE(progressOf(*transform, input.get()), fractions);
    QVERIFY(transform->warnings().isEmpty());
}

void TestAdjacentCells::fillRestoresWhatUnfillEmptied_data()
{
    QTest::addColumn<QString>("direction");
    for (const char *direction : {"Down", "Right", "Up", "Left"})
        QTest::newRow(direction) << direction;
}

// In a table without empty cells, every cell Unfill empties is one Fill in the same
// direction gives back.
void TestAdjacentCells::fillRestoresWhatUnfillEmptied()
{
    QFETCH(QString, direction);
    // Equal neighbours lie both ways, so each direction has something to empty: "a" stands over
    // "a" in x, "b" over "b" in z, and the row of three "c" makes a sideways fill carry one value
    // across two cells.
    const QList<QStringList> rows{{"a", "a", "b"}, {"a", "b", "b"}, {"c", "c", "c"}, {"a", "a", "B"}};
    const auto input = tableNode({"x", "y", "z"}, 0);
    for (const QStringList &row : rows)
        input->data().appendRow(row, false);
    const auto unfill = madeFor(TransformType::Unfill, input.get());
    const auto fill = madeFor(TransformType::FillDown, input.get());
    // Both need the same direction. Unfill Down turns x into a, empty, c, a; filling Up would then
    // put "c" into the second row instead of "a".
    for (Transform *transform : {unfill.get(), fill.get()}) {
        transform->parameter("Columns")->setValue(refsOf({1, 2, 3}));
        transform->parameter("Direction")->setValue(direction);
    }
    // Copied before the next step overwrites the input. The unfilled table goes back into the same
    // node, so the column references chosen for fill still find their columns.
    const Dataset original = input->data();
    input->data() = runOn(*unfill, {input.get()});
    // Without this check an Unfill that does nothing would pass the round trip unnoticed.
    QVERIFY(input->data() != original);
    QCOMPARE(runOn(*fill, {input.get()}), original);
    // Only the text before the first space is compared, where a summary such as "1 col removed"
    // has its count; the remaining wording may differ.
    QCOMPARE(fill->summary().section(QLatin1Char(' '), 0, 0), unfill->summary().section(QLatin1Char(' '), 0, 0));
}

QTEST_MAIN(TestAdjacentCells)
#include "tst_adjacentcells.moc"
