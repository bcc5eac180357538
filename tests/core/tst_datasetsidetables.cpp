#include "core/dataset.h"
#include "core/verifyrulenames.h"

#include <QtTest>

using Rows = QList<RowIndex>;

class TestDatasetSideTables : public QObject
{
    Q_OBJECT

private slots:
    void drilldown();
    void severities();
    void failureTexts();
    void clearing();
    void ruleNames();
};

void TestDatasetSideTables::drilldown()
{
    Dataset ds;
    ds.addDrilldownRows(RowIndex(3), ColumnIndex(-1), {RowIndex(5), RowIndex(2)});
    ds.addDrilldownRow(RowIndex(3), ColumnIndex(1), RowIndex(4));
    ds.addDrilldownRow(RowIndex(3), ColumnIndex(1), RowIndex(4));
    QCOMPARE(ds.drilldownRows(RowIndex(3), ColumnIndex(1)), (Rows{RowIndex(2), RowIndex(4), RowIndex(4), RowIndex(5)}));
    QCOMPARE(ds.drilldownRows(RowIndex(3), ColumnIndex(-1)), (Rows{RowIndex(2), RowIndex(5)}));
    QCOMPARE(ds.drilldownRows(RowIndex(3), ColumnIndex(0)), (Rows{RowIndex(2), RowIndex(5)}));
    QVERIFY(ds.drilldownRows(RowIndex(0), ColumnIndex(0)).isEmpty());

    // The links travel with copies.
    const Dataset copy = ds;
    ds.clearDrilldown();
    QVERIFY(ds.drilldownRows(RowIndex(3), ColumnIndex(-1)).isEmpty());
    QCOMPARE(copy.drilldownRows(RowIndex(3), ColumnIndex(-1)).size(), 2);
}

void TestDatasetSideTables::severities()
{
    Dataset ds;
    QVERIFY(!ds.hasVerifyFailures());
    QCOMPARE(ds.verifySeverity(RowIndex(0), ColumnIndex(0)), 3);

    ds.markVerifySeverity(1, 1, 2);
    ds.markVerifySeverity(1, 1, 0);
    QCOMPARE(ds.verifySeverity(RowIndex(1), ColumnIndex(1)), 2);
    QVERIFY(ds.hasVerifyFailures());

    // A cell failure marks its row and column header too, with the worst severity.
    ds.addCellRuleFailure(RowIndex(2), ColumnIndex(4), 7, 0);
    ds.addCellRuleFailure(RowIndex(2), ColumnIndex(5), 7, 1);
    QCOMPARE(ds.verifySeverity(RowIndex(2), ColumnIndex(4)), 0);
    QCOMPARE(ds.verifySeverity(RowIndex(2), ColumnIndex(-1)), 1);
    QCOMPARE(ds.verifySeverity(RowIndex(-1), ColumnIndex(4)), 0);

    ds.addColumnRuleFailure(ColumnIndex(4), 8, 2);
    QCOMPARE(ds.verifySeverity(RowIndex(-1), ColumnIndex(4)), 2);
    ds.addDatasetRowFailure(RowIndex(6), 5, 1);
    QCOMPARE(ds.verifySeverity(RowIndex(6), ColumnIndex(-1)), 1);
    ds.addDatasetColumnFailure(ColumnIndex(0), 0, 0);
    QCOMPARE(ds.verifySeverity(RowIndex(-1), ColumnIndex(0)), 0);
}

void TestDatasetSideTables::failureTexts()
{
    Dataset ds;
    ds.addCellRuleFailure(RowIndex(4), ColumnIndex(0), 7, 1);
    ds.addCellRuleFailure(RowIndex(4), ColumnIndex(1), 7, 1);
    ds.addDatasetRowFailure(RowIndex(4), 5, 1);

    QCOMPARE(ds.verifyFailureText(RowIndex(4), ColumnIndex(-1), 200),
             QStringLiteral("Dataset rule fail: No empty rows (1)\nColumn rule fail: No empty values (2)"));
    QCOMPARE(ds.verifyFailureText(RowIndex(4), ColumnIndex(1), 200), QStringLiteral("Column rule fail: No empty values"));
    QCOMPARE(ds.verifyFailureText(RowIndex(-1), ColumnIndex(0), 200), QStringLiteral("Column rule fail: No empty values (1)"));

    ds.addDatasetColumnFailure(ColumnIndex(2), 0, 1);
    ds.addColumnRuleFailure(ColumnIndex(2), 15, 1);
    QCOMPARE(ds.verifyFailureText(RowIndex(-1), ColumnIndex(2), 200),
             QStringLiteral("Dataset rule fail: No duplicate col names (1)\nColumn rule fail: Minimum characters (1)"));

    // Long texts are shortened with an ellipsis.
    QCOMPARE(ds.verifyFailureText(RowIndex(4), ColumnIndex(1), 12), QString::fromUtf8("Column rule\u2026"));
    QVERIFY(ds.verifyFailureText(RowIndex(9), ColumnIndex(9), 200).isEmpty());
}

void TestDatasetSideTables::clearing()
{
    Dataset ds;
    ds.setColumnCount(1);
    ds.addCellRuleFailure(RowIndex(0), ColumnIndex(0), 7, 2);
    ds.addDatasetColumnFailure(ColumnIndex(0), 0, 2);
    ds.addDatasetRowFailure(RowIndex(0), 5, 2);
    ds.clearVerifyFailures();
    QVERIFY(!ds.hasVerifyFailures());
    QVERIFY(ds.verifyFailureText(RowIndex(-1), ColumnIndex(0), 200).isEmpty());
    QVERIFY(ds.verifyFailureText(RowIndex(0), ColumnIndex(-1), 200).isEmpty());
    QVERIFY(ds.verifyFailureText(RowIndex(0), ColumnIndex(0), 200).isEmpty());

    ds.addDrilldownRow(RowIndex(0), ColumnIndex(0), RowIndex(1));
    ds.addCellRuleFailure(RowIndex(0), ColumnIndex(0), 7, 2);
    ds.clear();
    QVERIFY(!ds.hasVerifyFailures());
    QVERIFY(ds.drilldownRows(RowIndex(0), ColumnIndex(0)).isEmpty());
}

void TestDatasetSideTables::ruleNames()
{
    QCOMPARE(datasetRuleName(1, true), QStringLiteral("Minimum number of cols:"));
    QCOMPARE(datasetRuleName(5, true), QStringLiteral("No empty rows"));
    QCOMPARE(datasetRuleName(6, false), QString());
    QCOMPARE(columnRuleName(9, true), QStringLiteral("Minimum value:"));
    QCOMPARE(columnRuleName(7, true), QStringLiteral("No empty values"));
    QCOMPARE(columnRuleName(48, false), QStringLiteral("No duplicate values"));
    QCOMPARE(columnRuleName(49, false), QString());
    QCOMPARE(columnRuleName(-1, false), QString());
    QCOMPARE(verifySeverityName(2), QStringLiteral("Error"));
    QCOMPARE(verifySeverityName(1), QStringLiteral("Warning"));
    QCOMPARE(verifySeverityName(7), QStringLiteral("Information"));
}

QTEST_GUILESS_MAIN(TestDatasetSideTables)
#include "tst_datasetsidetables.moc"
