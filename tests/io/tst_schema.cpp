/*
 * Tests how a table is compared with a schema and then changed to fit it or rejected. The main
 * test builds a one-row table from a list of column names, runs checkSchema on it and compares the
 * return value, the resulting table and the exact messages in the report. Each cell carries the
 * name of its column, so a header that moved without its data would be noticed. Smaller tests
 * cover a schema that is switched off, equality of schemas and the display names of the actions.
 */
#include "core/dataset.h"
#include "io/readreport.h"
#include "io/schema.h"
#include "readfixture.h"

#include <QtTest>

// Lets Qt Test keep these types in a QVariant, which addColumn and QFETCH rely on. The macro has
// to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(Schema)

namespace {
// A table whose header is the given names and with one row of cells "<name>1".
Dataset tableOf(const QStringList &names, bool header = true)
{
    // The column count is set before the row is added. For names a and b the row is a1, b1;
    // without a header the names survive only in these cells.
    Dataset dataset;
    dataset.setColumnCount(names.size());
    QStringList cells;
    for (const QString &name : names)
        cells.append(name + QLatin1Char('1'));
    dataset.appendRow(cells, true);
    if (header)
        dataset.setHeader(names);
    return dataset;
}

// The three numbers are action codes. For missing columns 0 adds and 1 is an error; for reordered
// ones 0 moves and 1 is an error; for extra ones 0 adds at the end, 1 ignores and 2 is an error.
Schema schemaOf(const QStringList &names, int missing, int reorder, int extra, const QStringList &values = {})
{
    Schema schema;
    schema.inUse = true;
    schema.columnNames = names;
    schema.missingValues = values;
    schema.missingColumnsAction = missing;
    schema.reorderedColumnsAction = reorder;
    schema.extraColumnsAction = extra;
    return schema;
}
}

class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void notInUse();
    void equality();
    void actionNames();
};

void TestSchema::check_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<Schema>("schema");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("infos");

    // A full match gives one info line and no listing of columns.
    QTest::newRow("match") << QStringList{"a", "b"} << schemaOf({"a", "b"}, 0, 0, 0) << true
                           << QStringList{"a", "b"} << Rows{{"a1", "b1"}} << QStringList()
                           << QStringList{"Input matches schema."};

    // Positions in messages count from 1. Adding b at position 2 pushes c from 2 to 3, and that is
    // reported as a move although c still follows a. The empty entry in the missing values is not
    // shown in the message, and the cell is filled with none.
    QTest::newRow("missing added, later column moved")
        << QStringList{"a", "c"} << schemaOf({"a", "b", "c"}, 0, 0, 0, {"", "none"}) << true
        << QStringList{"a", "b", "c"} << Rows{{"a1", "none", "c1"}}
        << QStringList{"Schema change: Added missing column 'b' with values 'none' to position 2.",
                       "Schema change: Moved column 'c' from position 2 to position 3."}
        << QStringList{"Input does not match schema.", "", "Before schema:",
                       "Column position=1 name='a' [No change]",
                       "Column position=2 name='c' [Out of order, moved to position 3]",
                       "", "After schema:",
                       "Column position=1 name='a' [No change]",
                       "Column position=2 name='b' [Added missing]",
                       "Column position=3 name='c' [Out of order, moved from position 2]"};

    // The warning about adding b is still given, but the table keeps its columns a and c: a failed
    // check must leave the data as it was read. There is also no After schema listing.
    QTest::newRow("reorder as error fails after the missing column")
        << QStringList{"a", "c"} << schemaOf({"a", "b", "c"}, 0, 1, 0) << false << QStringList{"a", "c"}
        << Rows{{"a1", "c1"}}
        << QStringList{"Schema change: Added missing column 'b' with values '' to position 2.",
                       "Schema error: Column 'c' at position 2 when 3 expected.", "Schema validation failed."}
        << QStringList{"Input does not match schema.", "", "Before schema:",
                       "Column position=1 name='a' [No change]", "Column position=2 name='c' [Out of order]"};

    // Schema columns are placed first and extras follow, so c goes from 4 to 3 and x from 3 to 4.
    // The warnings keep that order, while the Before listing follows the input.
    QTest::newRow("moved and extra added to the end")
        << QStringList{"a", "b", "x", "c"} << schemaOf({"a", "b", "c"}, 0, 0, 0) << true
        << QStringList{"a", "b", "c", "x"} << Rows{{"a1", "b1", "c1", "x1"}}
        << QStringList{"Schema change: Moved column 'c' from position 4 to position 3.",
                       "Schema change: Added extra column 'x' from position 3 to position 4."}
        << QStringList{"Input does not match schema.", "", "Before schema:",
                       "Column position=1 name='a' [No change]", "Column position=2 name='b' [No change]",
                       "Column position=3 name='x' [Extra, added to position 4]",
                       "Column position=4 name='c' [Out of order, moved to position 3]",
                       "", "After schema:",
                       "Column position=1 name='a' [No change]", "Column position=2 name='b' [No change]",
                       "Column position=3 name='c' [Out of order, moved from position 4]",
                       "Column position=4 name='x' [Extra, added from position 3]"};

    // The first column of a name takes the schema's place; a later one with the same name is
    // handled by the rule for extra columns, and here its cell is dropped too.
    QTest::newRow("a name twice: the second is extra, ignored")
        << QStringList{"a", "a"} << schemaOf({"a"}, 0, 0, 1) << true << QStringList{"a"} << Rows{{"a1"}}
        << QStringList{"Schema change: Ignored extra column 'a' at position 2."}
        << QStringList{"Input does not match schema.", "", "Before schema:",
                       "Column position=1 name='a' [No change]", "Column position=2 name='a' [Ignored]",
                       "", "After schema:", "Column position=1 name='a' [No change]"};

    // Checking goes on after the first error. The missing a still takes up position 1, which is
    // why b is expected at 2. The closing failure line comes once, after all the errors.
    QTest::newRow("every error is reported")
        << QStringList{"b", "x"} << schemaOf({"a", "b"}, 1, 1, 2) << false << QStringList{"b", "x"}
        << Rows{{"b1", "x1"}}
        << QStringList{"Schema error: Missing column 'a'.", "Schema error: Column 'b' at position 1 when 2 expected.",
                       "Schema error: Extra column 'x' at position 2.", "Schema validation failed."}
        << QStringList{"Input does not match schema.", "", "Before schema:",
                       "Column position=1 name='b' [Out of order]", "Column position=2 name='x' [Extra]"};

    // Names are compared exactly, so A and ' b' match nothing: both schema columns are missing and
    // both input columns are extra. They are reported as ignored yet remain in the table, because
    // the check failed.
    QTest::newRow("names differ by case and spaces")
        << QStringList{"A", " b"} << schemaOf({"a", "b"}, 1, 0, 1) << false << QStringList{"A", " b"}
        << Rows{{"A1", " b1"}}
        << QStringList{"Schema error: Missing column 'a'.", "Schema error: Missing column 'b'.",
                       "Schema change: Ignored extra column 'A' at position 1.",
                       "Schema change: Ignored extra column ' b' at position 2.", "Schema validation failed."}
        << QStringList{"Input does not match schema.", "", "Before schema:",
                       "Column position=1 name='A' [Ignored]", "Column position=2 name=' b' [Ignored]"};

    // When no column is left the row goes as well: the expected result is no rows, not one row
    // without cells.
    QTest::newRow("empty schema, extra ignored: table emptied")
        << QStringList{"a"} << schemaOf({}, 0, 0, 1) << true << QStringList() << Rows()
        << QStringList{"Schema change: Ignored extra column 'a' at position 1."}
        << QStringList{"Input does not match schema.", "", "Before schema:",
                       "Column position=1 name='a' [Ignored]", "", "After schema:"};

    // With no schema columns ahead of them the extras start at position 1, so the messages name
    // the same position twice, and the table still counts as not matching.
    QTest::newRow("empty schema, extra added: columns kept")
        << QStringList{"a", "b"} << schemaOf({}, 0, 0, 0) << true << QStringList{"a", "b"} << Rows{{"a1", "b1"}}
        << QStringList{"Schema change: Added extra column 'a' from position 1 to position 1.",
                       "Schema change: Added extra column 'b' from position 2 to position 2."}
        << QStringList{"Input does not match schema.", "", "Before schema:",
                       "Column position=1 name='a' [Extra, added to position 1]",
                       "Column position=2 name='b' [Extra, added to position 2]", "", "After schema:",
                       "Column position=1 name='a' [Extra, added from position 1]",
                       "Column position=2 name='b' [Extra, added from position 2]"};
}

void TestSchema::check()
{
    QFETCH(QStringList, input);
    QFETCH(Schema, schema);
    QFETCH(bool, ok);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, infos);

    // The table is changed in place, so inputNames is what keeps the header as it was before the
    // check, even after columns move or vanish.
    Dataset dataset = tableOf(input);
    ReadReport report;
    QStringList inputNames;
    QCOMPARE(checkSchema(schema, dataset, report, inputNames), ok);
    // The flag in the report must always be the opposite of the return value.
    QCOMPARE(report.failed, !ok);
    QCOMPARE(inputNames, input);
    QCOMPARE(dataset.header(), header);
    QCOMPARE(rowsOf(dataset), rows);
    QCOMPARE(report.warnings, warnings);
    QCOMPARE(report.infos, infos);
}

void TestSchema::notInUse()
{
    // Nothing is said, but the names read are kept; a table without a header is
    // named by column numbers.
    Dataset dataset = tableOf({"x", "y"}, false);
    // These are the error codes for all three actions, and the names do not match, so the check
    // would fail if the schema were applied. Success with an empty report shows that it is
    // skipped.
    Schema schema = schemaOf({"a"}, 1, 1, 2);
    schema.inUse = false;
    ReadReport report;
    QStringList inputNames;
    QVERIFY(checkSchema(schema, dataset, report, inputNames));
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    QCOMPARE(inputNames, (QStringList{"1", "2"}));
    QVERIFY(report.infos.isEmpty());
    QVERIFY(report.warnings.isEmpty());
    QCOMPARE(dataset.columnCount(), 2);

    // With the schema switched on, the column numbers serve as names to match against. The same
    // report is reused, which works because the first call added nothing to it.
    schema.inUse = true;
    schema.columnNames = QStringList{"1", "2"};
    QVERIFY(checkSchema(schema, dataset, report, inputNames));
    QCOMPARE(report.infos, QStringList{"Input matches schema."});
}

void TestSchema::equality()
{
    // Each comparison below starts from a fresh copy of this schema and changes one field, so an
    // operator that overlooked that field would be caught. The first change, x to X, also shows
    // that missing values are compared by case.
    const Schema a = schemaOf({"a", "b"}, 0, 1, 2, {"x"});
    QVERIFY(a == a);
    QVERIFY(Schema() == Schema());
    Schema b = a;
    b.missingValues = QStringList{"X"};
    QVERIFY(a != b);
    b = a;
    b.extraColumnsAction = 1;
    QVERIFY(a != b);
    b = a;
    b.inUse = false;
    QVERIFY(a != b);
}

void TestSchema::actionNames()
{
    QCOMPARE(schemaMissingActionName(0), QStringLiteral("Add as in schema"));
    QCOMPARE(schemaMissingActionName(1), QStringLiteral("Treat as an error"));
    QCOMPARE(schemaReorderActionName(0), QStringLiteral("Re-order as in schema"));
    // A code outside the known range gets the error text rather than an empty name.
    QCOMPARE(schemaReorderActionName(7), QStringLiteral("Treat as an error"));
    QCOMPARE(schemaExtraActionName(0), QStringLiteral("Add to end"));
    QCOMPARE(schemaExtraActionName(1), QStringLiteral("Ignore"));
    QCOMPARE(schemaExtraActionName(2), QStringLiteral("Treat as an error"));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
