// What the golden cases under impute/ and outliers/ cannot show: early returns, the
// options that depend on others, and the cap on Impute's warnings.
#include "tests/transforms/transformedgerun.h"

// Each test builds its own input and transform, so no option set in one row of a table reaches the
// next. A slot whose name ends in _data fills the table for the slot of the same name without that
// ending, and Qt Test runs that slot once per row.
class TestImputeOutliers : public QObject
{
    Q_OBJECT

private slots:
    void earlyReturns_data();
    void earlyReturns();
    void imputeStates_data();
    void imputeStates();
    void outliersStates_data();
    void outliersStates();
    void imputeWarningsStopAtAThousand();
    void imputeWithoutMatchingOptionsSaysSo();
};

void TestImputeOutliers::earlyReturns_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("dropped");
    QTest::newRow("impute") << TransformType::Impute << "Of";
    QTest::newRow("outliers") << TransformType::Outliers << "Add_Scores";
}

void TestImputeOutliers::earlyReturns()
{
    QFETCH(TransformType, type);
    QFETCH(QString, dropped);
    const auto input = tableNode({"a"}, 3);
    const auto transform = madeFor(type, input.get());
    verifyEarlyReturns(*transform, input.get(), dropped, QString());
}

void TestImputeOutliers::imputeStates_data()
{
    QTest::addColumn<QString>("of");
    QTest::addColumn<bool>("matching");
    // The three expected states share one flag because the options only mean something together:
    // they choose which rows match, and with all rows there is nothing to match.
    QTest::newRow("all rows") << "All rows" << false;
    QTest::newRow("matching rows") << "Rows with matching values for:" << true;
}

void TestImputeOutliers::imputeStates()
{
    QFETCH(QString, of);
    QFETCH(bool, matching);
    const auto input = tableNode({"a"}, 1);
    const auto impute = madeFor(TransformType::Impute, input.get());
    impute->parameter("Of")->setValue(of);
    // The whole set is compared, not three lookups, so an option that parameterStates adds or
    // leaves out fails the test as well as a wrong flag.
    const ParameterStates expected{{"Matching_Columns", matching}, {"Match_Type", matching}, {"Case_Sensitive", matching}};
    QCOMPARE(impute->parameterStates(), expected);
}

void TestImputeOutliers::outliersStates_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("newValue");
    QTest::addColumn<bool>("nonNumeric");
    // The two flags are independent: changing to the threshold needs neither option, removing and
    // keeping need only Non_Numeric, and setting a value needs both.
    QTest::newRow("change") << "Change to threshold" << false << false;
    QTest::newRow("remove") << "Remove outlier rows" << false << true;
    QTest::newRow("keep") << "Keep outlier rows" << false << true;
    QTest::newRow("set value") << "Set value" << true << true;
}

void TestImputeOutliers::outliersStates()
{
    QFETCH(QString, action);
    QFETCH(bool, newValue);
    QFETCH(bool, nonNumeric);
    const auto input = tableNode({"a"}, 1);
    const auto outliers = madeFor(TransformType::Outliers, input.get());
    outliers->parameter("Action")->setValue(action);
    const ParameterStates expected{{"New_Value", newValue}, {"Non_Numeric", nonNumeric}};
    QCOMPARE(outliers->parameterStates(), expected);
}

// 1,200 empty cells whose only match holds no number: one warning each, up to a
// thousand, then "...etc"; the next run starts again from none.
void TestImputeOutliers::imputeWarningsStopAtAThousand()
{
    TestNode input({"Key", "Value"});
    // The rows come in pairs that share a key: r = 0 gives row 1 with "x" and row 2 with an empty
    // cell. Each empty cell thus has exactly one partner, and its text is no number to average.
    for (int r = 0; r < 1200; ++r) {
        input.data().appendRow({QString::number(r), QStringLiteral("x")}, false);
        input.data().appendRow({QString::number(r), QString()}, false);
    }
    const auto impute = madeFor(TransformType::Impute, &input);
    // Column references count from 1 here: 2 is Value, the column to fill, and 1 is Key, the
    // column to match.
    impute->parameter("Columns")->setValue(refsOf({2}));
    impute->parameter("Using")->setValue(QStringLiteral("Average"));
    impute->parameter("Of")->setValue(QStringLiteral("Rows with matching values for:"));
    impute->parameter("Matching_Columns")->setValue(refsOf({1}));
    // The same transform runs twice, because a list or a counter carried over from the first run
    // would show only in the second.
    for (int run = 0; run < 2; ++run) {
        const Dataset result = runOn(*impute, {&input});
        QCOMPARE(result, input.data());
        const QStringList warnings = impute->warnings();
        // 1,000 warnings plus the closing line make 1,001; the other 200 empty cells get no line.
        QCOMPARE(warnings.size(), 1001);
        QCOMPARE(warnings.first(),
                 QStringLiteral("No matches with numeric values in column 'Value' to set average of row 2 empty value"));
        QCOMPARE(warnings.last(), QStringLiteral("\n...etc"));
        QCOMPARE(impute->summary(), QStringLiteral("No changes"));
    }
}

// A document that lacks an option of the matching rows leaves the column as it is,
// and says so.
void TestImputeOutliers::imputeWithoutMatchingOptionsSaysSo()
{
    TestNode input({"City", "Value"});
    // The empty cell does have a match with a number, 10 in the row above. An unchanged result
    // therefore comes from the missing option and not from a lack of values.
    input.data().appendRow({"Oslo", "10"}, false);
    input.data().appendRow({"Oslo", ""}, false);
    const auto impute = madeFor(TransformType::Impute, &input);
    impute->parameter("Columns")->setValue(refsOf({2}));
    impute->parameter("Of")->setValue(QStringLiteral("Rows with matching values for:"));
    impute->parameter("Matching_Columns")->setValue(refsOf({1}));
    QList<Parameter *> kept = impute->parameters();
    // The check on removeOne matters: if the option were not found, the list would stay complete
    // and the run below would test an ordinary imputation.
    QVERIFY(kept.removeOne(impute->parameter("Match_Type")));
    impute->setParameters(kept);
    QCOMPARE(runOn(*impute, {&input}), input.data());
    QCOMPARE(impute->warnings(),
             QStringList{"Column 'Value' not imputed: the options of the matching rows are missing"});
    QCOMPARE(impute->summary(), QStringLiteral("No changes"));
}

QTEST_MAIN(TestImputeOutliers)
#include "tst_imputeoutliers.moc"
