// What the golden cases under count/, ngram/, summary/ and total/ cannot show:
// early returns, progress, drill-down links and the options that depend on others.
#include "tests/transforms/transformedgerun.h"

namespace {

// One column T holding the given texts (no header when named is false).
std::unique_ptr<TestNode> textNode(const QStringList &texts)
{
    auto node = std::make_unique<TestNode>(QStringList{"T"});
    for (const QString &text : texts)
        node->data().appendRow({text}, false);
    return node;
}

QList<int> linkedRows(const Dataset &result, int row)
{
    QList<int> rows;
    for (const RowIndex source : result.drilldownRows(RowIndex(row), ColumnIndex(-1)))
        rows.append(source.value());
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

class TestCountNgramSummaryTotal : public QObject
{
    Q_OBJECT

private slots:
    void earlyReturns_data();
    void earlyReturns();
    void progress_data();
    void progress();
    void ngramProgressWithinOneHugeCell();
    void countDrilldown_data();
    void countDrilldown();
    void ngramDrilldown();
    void newNameStates_data();
    void newNameStates();
};

void TestCountNgramSummaryTotal::earlyReturns_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("summary");
    QTest::newRow("count") << TransformType::Count << "Drilldown" << "0 counted from 0 rows";
    QTest::newRow("ngram") << TransformType::Ngram << "Drilldown" << "0 ngrams from 0 rows";
    QTest::newRow("summary") << TransformType::Summary << "Check_Stats" << QString();
    QTest::newRow("total") << TransformType::Total << "By" << QString();
}

void TestCountNgramSummaryTotal::earlyReturns()
{
    QFETCH(TransformType, type);
    QFETCH(QString, dropped);
    QFETCH(QString, summary);
    const auto input = tableNode({"a"}, 3);
    const auto transform = madeFor(type, input.get());
    QVERIFY(runOn(*transform, {input.get()}).columnCount() > 0);
    verifyEarlyReturns(*transform, input.get(), dropped, summary);
}

void TestCountNgramSummaryTotal::progress_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<double>>("expected");
    // Every thousandth of 2,500 rows; Ngram counts to 0.4 and fills its 2,500
    // distinct n-grams from 0.4 to 0.8; Summary once per column.
    QTest::newRow("count") << TransformType::Count << 1 << QList<double>{0.0, 0.4, 0.8};
    QTest::newRow("total") << TransformType::Total << 1 << QList<double>{0.0, 0.4, 0.8};
    QTest::newRow("ngram") << TransformType::Ngram << 1 << QList<double>{0.0, 0.16, 0.32, 0.4, 0.56, 0.72};
    QTest::newRow("summary") << TransformType::Summary << 4 << QList<double>{0.0, 0.25, 0.5, 0.75};
}

void TestCountNgramSummaryTotal::progress()
{
    QFETCH(TransformType, type);
    QFETCH(int, columns);
    QFETCH(QList<double>, expected);
    const QStringList names = QStringList{"a", "b", "c", "d"}.mid(0, columns);
    const auto input = tableNode(names, 2500);
    const auto transform = madeFor(type, input.get());
    const QList<double> fractions = progressOf(*transform, input.get());
    QCOMPARE(fractions.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(qFuzzyCompare(1.0 + fractions.at(i), 1.0 + expected.at(i)), qPrintable(QString::number(i)));
}

// A single cell of 220,000 words makes over a million n-grams: the run reports
// between them, so that the memory guard and Stop are not kept waiting.
void TestCountNgramSummaryTotal::ngramProgressWithinOneHugeCell()
{
    QStringList words;
    for (int i = 0; i < 220000; ++i)
        words.append(QStringLiteral("a"));
    const auto input = textNode({words.join(QLatin1Char(' '))});
    const auto ngram = madeFor(TransformType::Ngram, input.get());
    QCOMPARE(progressOf(*ngram, input.get()), (QList<double>{0.0, 0.0, 0.4}));
    QCOMPARE(ngram->summary(), QStringLiteral("5 ngrams from 1 rows"));
}

void TestCountNgramSummaryTotal::countDrilldown_data()
{
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QList<QList<int>>>("links"); // per result row
    QTest::newRow("case sensitive") << true << QStringList{"Apple", "Pear", "Apple", "apple", "APPLE"}
                                    << QList<QList<int>>{{0, 2}, {4}, {1}, {3}};
    QTest::newRow("every case variant") << false << QStringList{"Apple", "Pear", "Apple", "apple", "APPLE"}
                                        << QList<QList<int>>{{0, 2, 3, 4}, {1}};
}

void TestCountNgramSummaryTotal::countDrilldown()
{
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, values);
    QFETCH(QList<QList<int>>, links);
    const auto input = textNode(values);
    const auto count = madeFor(TransformType::Count, input.get());
    count->parameter("Case_Sensitive")->setValue(caseSensitive);
    QVERIFY(runOn(*count, {input.get()}).drilldownRows(RowIndex(0), ColumnIndex(-1)).isEmpty());

    count->parameter("Drilldown")->setValue(true);
    const Dataset result = runOn(*count, {input.get()});
    QCOMPARE(result.rowCount(), links.size());
    for (int row = 0; row < links.size(); ++row)
        QCOMPARE(linkedRows(result, row), links.at(row));
}

// Each row is linked once to every n-gram it holds, however often it holds it.
void TestCountNgramSummaryTotal::ngramDrilldown()
{
    const auto input = textNode({"a a a", "b a", "", "a b"});
    const auto ngram = madeFor(TransformType::Ngram, input.get());
    ngram->parameter("Max_N")->setValue(2);
    QVERIFY(runOn(*ngram, {input.get()}).drilldownRows(RowIndex(0), ColumnIndex(-1)).isEmpty());

    ngram->parameter("Drilldown")->setValue(true);
    const Dataset result = runOn(*ngram, {input.get()});
    QHash<QString, QList<int>> links;
    for (int row = 0; row < result.rowCount(); ++row)
        links.insert(result.cell(RowIndex(row), ColumnIndex(0)), linkedRows(result, row));
    const QHash<QString, QList<int>> expected{
        {"a a", {0}}, {"b a", {1}}, {"a b", {3}}, {"a", {0, 1, 3}}, {"b", {1, 3}}};
    QCOMPARE(links, expected);
}

void TestCountNgramSummaryTotal::newNameStates_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::newRow("count") << TransformType::Count;
    QTest::newRow("total") << TransformType::Total;
}

void TestCountNgramSummaryTotal::newNameStates()
{
    QFETCH(TransformType, type);
    const auto input = tableNode({"a"}, 1);
    const auto transform = madeFor(type, input.get());
    QVERIFY(transform->hidesDisabledParameters());
    QCOMPARE(transform->parameterStates(), (ParameterStates{{"New_Name", false}}));
    transform->parameter("Auto_New_Name")->setValue(false);
    QCOMPARE(transform->parameterStates(), (ParameterStates{{"New_Name", true}}));
    QList<Parameter *> kept = transform->parameters();
    kept.removeOne(transform->parameter("Auto_New_Name"));
    transform->setParameters(kept);
    QVERIFY(transform->parameterStates().isEmpty());
}

QTEST_MAIN(TestCountNgramSummaryTotal)
#include "tst_countngramsummarytotal.moc"
