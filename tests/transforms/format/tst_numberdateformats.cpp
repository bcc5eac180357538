// What the golden cases of DateTime Format, Scale, Num Format and Num Base cannot
// reach: early returns, progress, and the formats guessed when the transform is made.
#include "tests/settings/testsettings.h"
#include "tests/transforms/transformedgerun.h"

#include <QtTest>

// Two slots take the four kinds through the same checks, and the other two look at what the
// transform does with its options before any run. Each _data slot supplies the rows for the slot
// named like it.
class TestNumberDateFormats : public QObject
{
    Q_OBJECT

private slots:
    void earlyReturns_data();
    void earlyReturns();
    void progress_data();
    void progress();
    void guessedDateFormats_data();
    void guessedDateFormats();
    void hiddenOptions_data();
    void hiddenOptions();
};

// The expected summary depends on the kind, so it is a column here, unlike in the tests of the
// cell rewrites.
void TestNumberDateFormats::earlyReturns_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("summary");
    QTest::newRow("date format") << TransformType::DateFormat << "Input" << "No changes";
    QTest::newRow("scale") << TransformType::Scale << "Of" << QString();
    QTest::newRow("number format") << TransformType::NumberFormat << "Format" << QString();
    QTest::newRow("number base") << TransformType::NumBase << "Non_Numeric" << QString();
}

void TestNumberDateFormats::earlyReturns()
{
    // The helper takes no arguments and works from the current test row, so the column names type,
    // dropped and summary above are part of its contract.
    verifyEarlyReturnsOnChosenColumns();
}

void TestNumberDateFormats::progress_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // Fractions are shares of the whole work. Scale counts 2 x 2500 = 5000 row visits: the first
    // pass reports 0, 1000 and 2000 of 5000 (0.0, 0.2, 0.4), the second 2500, 3500 and 4500 (0.5,
    // 0.7, 0.9).
    QTest::addColumn<QList<double>>("fractions");
    // Before every thousandth row.
    QTest::newRow("date format") << TransformType::DateFormat << 2 << 2500 << QList<double>{0.0, 0.4, 0.8};
    QTest::newRow("date format, no rows") << TransformType::DateFormat << 2 << 0 << QList<double>();
    // Two passes over the rows, each half of the work.
    QTest::newRow("scale") << TransformType::Scale << 2 << 2500 << QList<double>{0.0, 0.2, 0.4, 0.5, 0.7, 0.9};
    QTest::newRow("scale, no rows") << TransformType::Scale << 2 << 0 << QList<double>();
    // Before a column whose first cell is a thousandth cell of the work.
    QTest::newRow("number format, 1500 rows") << TransformType::NumberFormat << 2 << 1500 << QList<double>{0.0};
    // Cells are counted column after column. With 1500 rows the second column starts at cell 1500,
    // no multiple of 1000, so only 0.0 is reported. With 1000 rows the three columns start at
    // cells 0, 1000 and 2000 of 3000.
    QTest::newRow("number format, 1000 rows")
        << TransformType::NumberFormat << 3 << 1000 << QList<double>{0.0, 1.0 / 3, 2.0 / 3};
    QTest::newRow("number format, no rows") << TransformType::NumberFormat << 2 << 0 << QList<double>();
    // Once per column, whatever the number of rows.
    QTest::newRow("number base") << TransformType::NumBase << 3 << 10 << QList<double>{0.0, 1.0 / 3, 2.0 / 3};
    // The share is the column's index over the number of columns, so no rows still means three
    // reports, where the other kinds give none.
    QTest::newRow("number base, no rows") << TransformType::NumBase << 3 << 0 << QList<double>{0.0, 1.0 / 3, 2.0 / 3};
}

void TestNumberDateFormats::progress()
{
    QFETCH(TransformType, type);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QList<double>, fractions);
    // Names and references are both cut to the first columns entries, so every column of the table
    // is chosen. The lists hold three, which is the most a test row can ask for.
    const QStringList names = QStringList{"a", "b", "c"}.mid(0, columns);
    const auto input = tableNode(names, rows);
    const auto transform = madeFor(type, input.get());
    transform->parameter("Columns")->setValue(refsOf(QList<int>{1, 2, 3}.mid(0, columns)));
    const QList<double> reported = progressOf(*transform, input.get());
    // The sizes are compared first so that at(i) below stays in range for both lists.
    QCOMPARE(reported.size(), fractions.size());
    // Thirds and sums of fractions are not exact in a double, hence the small tolerance.
    for (int i = 0; i < fractions.size(); ++i)
        QVERIFY2(qAbs(reported.at(i) - fractions.at(i)) < 1e-9, qPrintable(QString::number(reported.at(i))));
}

void TestNumberDateFormats::guessedDateFormats_data()
{
    // Tables are given column by column, each column holding exactly two cells.
    QTest::addColumn<QList<QStringList>>("columns");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    const QStringList words{"x", "y"};
    const QStringList numbers{"12", "7"};
    // Only the third format of the preferences reads 2024.3.5. The output must differ from the
    // input, and here it is the first format of the preferences.
    QTest::newRow("third format in third column")
        << QList<QStringList>{words, numbers, {"2024.3.5", "1999.12.31"}} << "yyyy.M.d" << "d.M.yyyy";
    QTest::newRow("first format gives the second")
        << QList<QStringList>{words, {"5.3.2024", "31.12.1999"}} << "d.M.yyyy" << "M/d/yy";
    // No column of dates: the best partial format of the last column where any
    // value read, and the output left at its default.
    QTest::newRow("partial") << QList<QStringList>{{"5.3.2024", "x"}, words} << "d.M.yyyy" << "yy/MM/dd";
    // The expected input format d/MM/yyyy is not among the preferences set below, so this row
    // shows the built-in default and not a guess.
    QTest::newRow("nothing reads") << QList<QStringList>{words, numbers} << "d/MM/yyyy" << "yy/MM/dd";
    QTest::newRow("no columns") << QList<QStringList>() << "d/MM/yyyy" << "yy/MM/dd";
}

void TestNumberDateFormats::guessedDateFormats()
{
    QFETCH(QList<QStringList>, columns);
    QFETCH(QString, input);
    QFETCH(QString, output);
    TestSettings preferences;
    // The formats must be stored before madeFor runs, because the guess is made while the
    // transform is created.
    preferences.store()->setDateFormats(QStringLiteral("d.M.yyyy\nM/d/yy\nyyyy.M.d"));
    QStringList names;
    for (int c = 0; c < columns.size(); ++c)
        names.append(QString::number(c + 1));
    TestNode node(names);
    // Two rows are read because each column has two cells. Without columns the loop is skipped and
    // the table stays without rows.
    for (int r = 0; r < 2 && !columns.isEmpty(); ++r) {
        // Turns the columns into rows: {x, y} and {12, 7} become the rows x, 12 and y, 7.
        QStringList row;
        for (const QStringList &column : qAsConst(columns))
            row.append(column.at(r));
        node.data().appendRow(row, false);
    }
    const auto transform = madeFor(TransformType::DateFormat, &node);
    QCOMPARE(transform->parameter("Input")->toString(), input);
    QCOMPARE(transform->parameter("Output")->toString(), output);

    // Without an input the defaults.
    const auto unbound = madeFor(TransformType::DateFormat, nullptr);
    // The preferences are still in force here, so the defaults come from the lack of an input and
    // not from a lack of formats.
    QCOMPARE(unbound->parameter("Input")->toString(), QStringLiteral("d/MM/yyyy"));
    QCOMPARE(unbound->parameter("Output")->toString(), QStringLiteral("yy/MM/dd"));
}

// Each kind appears twice, with a value that switches the dependent option off and one that
// switches it on, so an option stuck in either state fails.
void TestNumberDateFormats::hiddenOptions_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("dependent");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("scale sum") << TransformType::Scale << "By" << "Sum" << "From" << false;
    QTest::newRow("scale range") << TransformType::Scale << "By" << "Minimum & Maximum" << "From" << true;
    QTest::newRow("date leave") << TransformType::DateFormat << "Non_Date" << "Leave" << "User_Defined" << false;
    QTest::newRow("date user defined")
        << TransformType::DateFormat << "Non_Date" << "Change to user defined" << "User_Defined" << true;
    QTest::newRow("number shortest") << TransformType::NumberFormat << "Format" << "s" << "Precision" << false;
    QTest::newRow("number exponent") << TransformType::NumberFormat << "Format" << "e" << "Precision" << true;
}

// The option that a choice makes pointless is hidden, and is then never reported
// as not set.
void TestNumberDateFormats::hiddenOptions()
{
    QFETCH(TransformType, type);
    QFETCH(QString, choice);
    QFETCH(QString, value);
    QFETCH(QString, dependent);
    QFETCH(bool, enabled);
    const auto input = tableNode({"a"}, 1);
    const auto transform = madeFor(type, input.get());
    transform->parameter(choice)->setValue(value);
    // The dependent option must be the only one in the states, since they are compared as a whole.
    const ParameterStates expected{{dependent, enabled}};
    QCOMPARE(transform->parameterStates(), expected);
    QVERIFY(transform->hidesDisabledParameters());
}

QTEST_MAIN(TestNumberDateFormats)
#include "tst_numberdateformats.moc"
