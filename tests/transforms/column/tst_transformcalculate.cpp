#include "transforms/column/transformcalculate.h"

#include "core/dataset.h"
#include "tests/core/localeguard.h"
#include "tests/transforms/framework/testnode.h"
#include "transforms/framework/parameter.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// What the golden cases under tests/transforms/column/calculate cannot show: the
// options and their states, progress, and the runs that stop early.
class TestTransformCalculate : public QObject
{
    Q_OBJECT

private slots:
    void options();
    void parameterStates_data();
    void parameterStates();
    void keywords();
    void wrongNumberOfInputs();
    void missingOptionGivesEmptyResult();
    void columnGoneAddsEmptyColumn();
    void progressEveryThousandRows();

private:
    // A transform bound to node, with value 1 (and value 2 when given) chosen.
    static std::unique_ptr<TransformCalculate> calculate(TestNode &node, const QString &operation, int column1,
                                                         int column2 = 0);
};

std::unique_ptr<TransformCalculate> TestTransformCalculate::calculate(TestNode &node, const QString &operation,
                                                                      int column1, int column2)
{
    auto transform = std::make_unique<TransformCalculate>();
    transform->createParameters({&node}, true);
    transform->parameter(QStringLiteral("Operation"))->setValue(operation);
    Parameter *first = transform->parameter(QStringLiteral("Column1"));
    first->setValue(first->columnNumberToVariant(ColumnNumber(column1)));
    Parameter *second = transform->parameter(QStringLiteral("Column2"));
    second->setValue(second->columnNumberToVariant(ColumnNumber(column2)));
    return transform;
}

void TestTransformCalculate::options()
{
    TestNode node({QStringLiteral("A")});
    TransformCalculate transform;
    transform.createParameters({&node}, true);

    QStringList described;
    for (const Parameter *p : transform.parameters()) {
        described << QStringLiteral("%1 %2 '%3' '%4'")
                         .arg(p->key())
                         .arg(int(p->kind()))
                         .arg(p->label(), p->value().toString());
    }
    QCOMPARE(described, QStringList({"Auto_New_Name 5 'automatic new column name' 'true'",
                                     "New_Name 7 'New column name' 'Calculate'",
                                     "Operation 6 'Operation' '+ Add'", "Column1 0 'Value 1' ''",
                                     "Type2 6 'Value 2 type' 'Column'", "Column2 0 'Value 2' ''",
                                     "Constant2 7 'Value 2' ''"}));
    const QStringList operations = transform.parameter(QStringLiteral("Operation"))->options().toStringList();
    QCOMPARE(operations.size(), 40);
    QCOMPARE(operations.at(5), QStringLiteral("% Modulus"));
    QCOMPARE(operations.last(), QStringLiteral("Year"));
    QCOMPARE(transform.parameter(QStringLiteral("Type2"))->options().toStringList(),
             QStringList({"Column", "Constant"}));
    QCOMPARE(transform.parameter(QStringLiteral("Column1"))->sourceNode(), &node);
    QCOMPARE(transform.parameter(QStringLiteral("Column2"))->sourceNode(), &node);
    QCOMPARE(transform.description(), QStringLiteral("Perform calculations on 1 or 2 columns to create a new column."));
}

void TestTransformCalculate::parameterStates_data()
{
    QTest::addColumn<bool>("autoName");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("type2");
    QTest::addColumn<QString>("expected");

    QTest::newRow("binary on a column") << true << "+ Add" << "Column"
                                        << "New_Name 0, Type2 1, Column2 1, Constant2 0";
    QTest::newRow("binary on a constant") << true << "LevDistance" << "Constant"
                                          << "New_Name 0, Type2 1, Column2 0, Constant2 1";
    QTest::newRow("unary hides value 2") << false << "Abs" << "Constant"
                                         << "New_Name 1, Type2 0, Column2 0, Constant2 0";
    QTest::newRow("unknown operation is Add") << true << "Nothing" << "Column"
                                              << "New_Name 0, Type2 1, Column2 1, Constant2 0";
    QTest::newRow("unknown type") << true << "+ Add" << "Neither"
                                  << "New_Name 0, Type2 1, Column2 0, Constant2 0";
}

void TestTransformCalculate::parameterStates()
{
    QFETCH(bool, autoName);
    QFETCH(QString, operation);
    QFETCH(QString, type2);
    QFETCH(QString, expected);

    TransformCalculate transform;
    transform.createParameters({}, true);
    transform.parameter(QStringLiteral("Auto_New_Name"))->setValue(autoName);
    transform.parameter(QStringLiteral("Operation"))->setValue(operation);
    transform.parameter(QStringLiteral("Type2"))->setValue(type2);
    QStringList states;
    for (const auto &state : transform.parameterStates())
        states << QStringLiteral("%1 %2").arg(state.first).arg(int(state.second));
    QCOMPARE(states.join(QStringLiteral(", ")), expected);

    // Without one of the options nothing is switched.
    transform.setParameters(transform.parameters().mid(0, 6));
    QVERIFY(transform.parameterStates().isEmpty());
}

void TestTransformCalculate::keywords()
{
    const QSet<QString> words = TransformCalculate().keywords();
    for (const char *word : {"calculate", "columns", "arithmetic", "1970", "words", "add", "modulus",
                             "dayofweek", "msecstodatetime", "occurrences", "year"}) {
        QVERIFY2(words.contains(QString::fromLatin1(word)), word);
    }
    QVERIFY(!words.contains(QStringLiteral("+")));
    QVERIFY(!words.contains(QStringLiteral("Abs")));
}

void TestTransformCalculate::wrongNumberOfInputs()
{
    TestNode first({QStringLiteral("A")});
    TestNode second({QStringLiteral("A")});
    first.data().appendRow({QStringLiteral("1")}, true);
    auto transform = calculate(first, QStringLiteral("Abs"), 1);
    bool failed = false;
    QCOMPARE(transform->execute({}, &failed).columnCount(), 0);
    QCOMPARE(transform->execute({&first, &second}, &failed).columnCount(), 0);
    QVERIFY(transform->summary().isEmpty());
    QVERIFY(transform->warnings().isEmpty());
}

void TestTransformCalculate::missingOptionGivesEmptyResult()
{
    TestNode node({QStringLiteral("A")});
    node.data().appendRow({QStringLiteral("1")}, true);
    auto transform = calculate(node, QStringLiteral("Abs"), 1);
    QList<Parameter *> options = transform->parameters();
    options.removeAt(4); // Type2
    transform->setParameters(options);
    bool failed = false;
    const Dataset result = transform->execute({&node}, &failed);
    QCOMPARE(result.columnCount(), 0);
    QCOMPARE(result.rowCount(), 0);
    QCOMPARE(transform->summary(), QStringLiteral("0 calculations succeeded, 0 failed"));
    QVERIFY(transform->warnings().isEmpty());
}

void TestTransformCalculate::columnGoneAddsEmptyColumn()
{
    TestNode node({QStringLiteral("A"), QStringLiteral("B")});
    for (int row = 0; row < 3; ++row)
        node.data().appendRow({QString::number(row), QStringLiteral("x")}, true);

    // Value 1 resolves, value 2's column is gone; then value 1 never chosen.
    for (const auto &columns : {qMakePair(1, 0), qMakePair(0, 2)}) {
        auto transform = calculate(node, QStringLiteral("+ Add"), columns.first, columns.second);
        bool failed = false;
        const Dataset result = transform->execute({&node}, &failed);
        QCOMPARE(result.columnCount(), 3);
        QCOMPARE(result.header(), QStringList({"A", "B", ""}));
        QCOMPARE(result.columnValues(ColumnIndex(2)), QStringList({"", "", ""}));
        QVERIFY(result.columnRef(ColumnIndex(2)).isNull());
        QCOMPARE(transform->summary(), QStringLiteral("0 calculations succeeded, 3 failed"));
        QVERIFY(transform->warnings().isEmpty());
    }
}

void TestTransformCalculate::progressEveryThousandRows()
{
    const LocaleGuard locale(QStringLiteral("en_US"));
    TestNode node({QStringLiteral("A")});
    for (int row = 0; row < 2500; ++row)
        node.data().appendRow({QStringLiteral("x")}, true);
    auto transform = calculate(node, QStringLiteral("Length"), 1);
    QSignalSpy progress(transform.get(), &Transform::processed);
    bool failed = false;
    transform->execute({&node}, &failed);
    QCOMPARE(progress.size(), 3);
    QCOMPARE(progress.at(0).at(0).toDouble(), 0.0);
    QCOMPARE(progress.at(1).at(0).toDouble(), 0.4);
    QCOMPARE(progress.at(2).at(0).toDouble(), 0.8);
    QCOMPARE(transform->summary(), QStringLiteral("2,500 calculations succeeded, 0 failed"));
}

QTEST_MAIN(TestTransformCalculate)
#include "tst_transformcalculate.moc"
