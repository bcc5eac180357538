/*
 * Checks which options the Calculate transform offers and when each applies, without computing a
 * single cell. Each test builds its own transform, so no state passes between them. The tests that
 * read or set options call createParameters() first; the keyword test needs no options and asks a
 * temporary. The applicability test is driven by a table and flattens the returned states into one
 * string, so their order is checked along with their values.
 */
#include "transforms/column/transformcalculate.h"

#include "tests/transforms/framework/testnode.h"
#include "transforms/framework/parameter.h"

#include <QtTest>

// What neither the golden cases under tests/transforms/column/calculate nor
// tst_transformedges show: the options, and which of them apply.
class TestTransformCalculate : public QObject
{
    Q_OBJECT

private slots:
    void options();
    void parameterStates_data();
    void parameterStates();
    void keywords();
};

void TestTransformCalculate::options()
{
    TestNode node({QStringLiteral("A")});
    TransformCalculate transform;
    transform.createParameters({&node}, true);

    QStringList described;
    for (const Parameter *p : transform.parameters()) {
        // Label and value go through one two-argument arg(), which fills %3 and %4 in a single
        // pass, so a percent sign and digit inside a label could not be taken for the value's
        // marker.
        described << QStringLiteral("%1 %2 '%3' '%4'")
                         .arg(p->key())
                         .arg(int(p->kind()))
                         .arg(p->label(), p->value().toString());
    }
    // The order counts as well as the content: parameterStates() below drops Constant2 by
    // position. Kinds are compared as plain numbers, so renumbering that enum fails here.
    QCOMPARE(described, QStringList({"Auto_New_Name 5 'automatic new column name' 'true'",
                                     "New_Name 7 'New column name' 'Calculate'",
                                     "Operation 6 'Operation' '+ Add'", "Column1 0 'Value 1' ''",
                                     "Type2 6 'Value 2 type' 'Column'", "Column2 0 'Value 2' ''",
                                     "Constant2 7 'Value 2' ''"}));
    const QStringList operations = transform.parameter(QStringLiteral("Operation"))->options().toStringList();
    // Size, sixth and last entry pin the list without spelling it out: an operation inserted
    // before Modulus moves it away from index 5.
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
    // The operation wins over the type: Type2 is set to Constant, yet Constant2 stays off because
    // a unary operation has no second value.
    QTest::newRow("unary hides value 2") << false << "Abs" << "Constant"
                                         << "New_Name 1, Type2 0, Column2 0, Constant2 0";
    QTest::newRow("unknown operation is Add") << true << "Nothing" << "Column"
                                              << "New_Name 0, Type2 1, Column2 1, Constant2 0";
    QTest::newRow("unknown type is Column") << true << "+ Add" << "Neither"
                                            << "New_Name 0, Type2 1, Column2 1, Constant2 0";
}

void TestTransformCalculate::parameterStates()
{
    QFETCH(bool, autoName);
    QFETCH(QString, operation);
    QFETCH(QString, type2);
    QFETCH(QString, expected);

    TransformCalculate transform;
    // No input node is needed, since the expected states follow from the three options set next.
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
    // Constant2 is last of the seven options, so mid(0, 6) removes just that one. The result must
    // then be empty, not a list of the states that could still be worked out.
    QVERIFY(transform.parameterStates().isEmpty());
}

void TestTransformCalculate::keywords()
{
    const QSet<QString> words = TransformCalculate().keywords();
    for (const char *word : {"calculate", "columns", "arithmetic", "1970", "words", "add", "modulus",
                             "dayofweek", "msecstodatetime", "occurrences", "year"}) {
        QVERIFY2(words.contains(QString::fromLatin1(word)), word);
    }
    // The word "add" is found above, but the sign in front of it in "+ Add" is no keyword. The set
    // compares exactly, so "Abs" in the option's own spelling is not found either.
    QVERIFY(!words.contains(QStringLiteral("+")));
    QVERIFY(!words.contains(QStringLiteral("Abs")));
}

QTEST_MAIN(TestTransformCalculate)
#include "tst_transformcalculate.moc"
