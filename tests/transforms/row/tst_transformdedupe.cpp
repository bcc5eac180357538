// What the golden cases of Dedupe cannot show: which options the pane shows, the
// drill-down links, progress, and the run's Stop.
#include "graph/node.h"
#include "transforms/framework/parameter.h"
#include "transforms/row/transformdedupe.h"
#include "tests/transforms/row/rowfixture.h"

#include <QtTest>

// Runs one dedupe transform on small key nodes and checks what it reports beside its rows:
// parameter states, drill-down links, processed() fractions and the outcome of a stopped run. The
// tests build their input with keyNode, create the transform for it with transformFor and set
// options by name before runOn executes it. They share the global flag stopProcessingRequested,
// which init and cleanup set to false around each test so that a stop requested in one cannot end
// a run in another.
class TestTransformDedupe : public QObject
{
    Q_OBJECT

private slots:
    void init() { stopProcessingRequested = false; }
    void cleanup() { stopProcessingRequested = false; }
    void shownOptions_data();
    void shownOptions();
    void drilldown();
    void progressOfTheSearch();
    void stopOfTheRunEndsTheSearch();
};

void TestTransformDedupe::shownOptions_data()
{
    QTest::addColumn<QString>("matchType");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("closenessShown");
    QTest::addColumn<bool>("drilldownShown");
    // Closeness goes with fuzzy matching, the drill-down option with exact matching while
    // duplicates are removed; the other two modes hide it although they match exactly.
    QTest::newRow("exact, remove") << "Exact" << "Remove duplicates" << false << true;
    QTest::newRow("fuzzy, remove") << "Fuzzy" << "Remove duplicates" << true << false;
    QTest::newRow("exact, keep only") << "Exact" << "Keep only duplicates" << false << false;
    QTest::newRow("exact, information") << "Exact" << "Add duplicate information" << false << false;
    // Unknown texts read as the defaults, as the run reads them.
    QTest::newRow("unknown texts") << "Approximate" << "Remove dupes" << false << true;
}

void TestTransformDedupe::shownOptions()
{
    QFETCH(QString, matchType);
    QFETCH(QString, mode);
    QFETCH(bool, closenessShown);
    QFETCH(bool, drilldownShown);
    const auto input = keyNode({});
    const auto dedupe = transformFor<TransformDedupe>(input.get());
    QVERIFY(dedupe->hidesDisabledParameters());
    dedupe->parameter("Match_Type")->setValue(matchType);
    dedupe->parameter("Dedupe_Mode")->setValue(mode);
    const ParameterStates expected{{"Fuzziness", closenessShown}, {"Drilldown", drilldownShown}};
    QCOMPARE(dedupe->parameterStates(), expected);
}

void TestTransformDedupe::drilldown()
{
    const auto input = keyNode({"x", "y", "x", "x"});
    // The input has a link of its own, from row 0 to row 9, so that links passed through can be
    // told from links the run makes.
    input->data().addDrilldownRow(RowIndex(0), ColumnIndex(-1), RowIndex(9));
    const auto dedupe = transformFor<TransformDedupe>(input.get());
    dedupe->parameter("Drilldown")->setValue(true);

    // Without key columns the input passes through without its links.
    QVERIFY(runOn(*dedupe, input.get()).drilldownRows(RowIndex(0), ColumnIndex(-1)).isEmpty());

    dedupe->parameter("Columns")->setValue(QVariantList{TestNode::ref(1).toVariant()});
    // The key x stands in rows 0, 2 and 3 and y in row 1, so two rows remain, and their links name
    // those input rows instead of row 9.
    const Dataset result = runOn(*dedupe, input.get());
    QCOMPARE(result.rowCount(), 2);
    QCOMPARE(result.drilldownRows(RowIndex(0), ColumnIndex(1)),
             (QList<RowIndex>{RowIndex(0), RowIndex(2), RowIndex(3)}));
    QCOMPARE(result.drilldownRows(RowIndex(1), ColumnIndex(-1)), QList<RowIndex>{RowIndex(1)});
}

void TestTransformDedupe::progressOfTheSearch()
{
    // The keys are 0 to 6, hence seven rows. Of 2500 rows, a report at rows 0, 1000 and 2000 gives
    // 0, 0.4 and 0.8, and the end adds 1.0.
    QStringList keys;
    for (int r = 0; r < 2500; ++r)
        keys.append(QString::number(r % 7));
    const auto input = keyNode(keys);
    const auto dedupe = transformFor<TransformDedupe>(input.get());
    dedupe->parameter("Columns")->setValue(QVariantList{TestNode::ref(1).toVariant()});
    QSignalSpy progress(dedupe.get(), &Transform::processed);
    QCOMPARE(runOn(*dedupe, input.get()).rowCount(), 7);
    QCOMPARE(progressFractions(progress), (QList<double>{0.0, 0.4, 0.8, 1.0}));
}

// A Stop pressed while the node lets the event loop run ends a long search; what it
// found so far is no result, so the item ends in error.
void TestTransformDedupe::stopOfTheRunEndsTheSearch()
{
    // No key repeats, so the exact run at the end of the test must keep all 3000 rows.
    QStringList keys;
    for (int r = 0; r < 3000; ++r)
        keys.append(QStringLiteral("key %1").arg(r));
    const auto input = keyNode(keys);
    const auto dedupe = transformFor<TransformDedupe>(input.get());
    dedupe->parameter("Columns")->setValue(QVariantList{TestNode::ref(1).toVariant()});
    dedupe->parameter("Match_Type")->setValue(QStringLiteral("Fuzzy"));
    // The slot is called from within the run, so the flag goes up in the middle of the search and
    // not before it.
    connect(dedupe.get(), &Transform::processed, this, [](double progress) {
        if (progress > 0.1)
            stopProcessingRequested = true;
    });
    bool failed = false;
    const Dataset result = runOn(*dedupe, input.get(), &failed);
    QVERIFY(failed);
    QCOMPARE(result.rowCount(), 0);
    QCOMPARE(dedupe->warnings(), QStringList{"Stopped by user"});
    QVERIFY(dedupe->summary().isEmpty());

    // The next run, with the Stop cleared, runs to the end.
    stopProcessingRequested = false;
    // A slot left connected would raise the flag again as soon as the exact run reports more than
    // 0.1.
    dedupe->disconnect(this);
    dedupe->parameter("Match_Type")->setValue(QStringLiteral("Exact"));
    QCOMPARE(runOn(*dedupe, input.get(), &failed).rowCount(), 3000);
    QVERIFY(!failed);
}

QTEST_MAIN(TestTransformDedupe)
#include "tst_transformdedupe.moc"
