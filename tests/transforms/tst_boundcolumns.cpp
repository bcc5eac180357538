// Column options whose input file is read again with other columns: the column at an
// option's place is another one, or there is none; and what a document keeps of it.
#include "document/batchsettings.h"
#include "document/documentformat.h"
#include "document/documentreader.h"
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "core/options.h"
#include "io/inputnode.h"
#include "tests/settings/testsettings.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

// Builds diagrams of CSV input items and transform items, rewrites a file with other columns
// between two runs, and checks whether column options find their columns again by name, fall back
// on the place or end in error. Diagram writes the files and holds the scene, and choose sets
// options from their document text. The tests read the inputs before choosing, so that there are
// columns to bind to; replaceFile then marks an input stale and the next run of the scene takes up
// the new file. Results are compared by messages, by bound names and by cells in name order.
Q_DECLARE_METATYPE(TransformType)

namespace {

// The cells of each column the files may hold, three rows.
const QHash<QString, QStringList> cells{{"id", {"1", "2", "3"}},
                                        {"name", {"Ann", "Bob", "Cyd"}},
                                        {"country", {"UK", "US", "UK"}},
                                        {"signup_date", {"2024-01-01", "2024-01-02", "2024-01-03"}},
                                        {"amount", {"10", "20", "30"}}};
// The header the files start with. Its order gives the 1-based numbers used in the option texts
// below: id 1, name 2, country 3, signup_date 4, amount 5.
const QStringList allColumns{"id", "name", "country", "signup_date", "amount"};

// Writes the header and three rows. A column without an entry in cells, such as location, gets a
// question mark in each row, and a name given twice gets the same cells twice. Fields are joined
// without quoting, so names and cells must not hold commas. Returns false if the file cannot be
// opened.
bool writeTable(const QString &path, const QStringList &header)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QStringList lines{header.join(',')};
    for (int r = 0; r < 3; ++r) {
        QStringList row;
        for (const QString &column : header)
            row.append(cells.value(column).value(r, QStringLiteral("?")));
        lines.append(row.join(','));
    }
    file.write((lines.join('\n') + '\n').toUtf8());
    return true;
}

// The lines about bound columns among an item's warnings, or among its infos.
QStringList columnLines(const Node *node, bool infos = false)
{
    QStringList lines;
    // An item's messages come as one text, a line each. The marker is the part the messages about
    // bound columns share, so messages on other matters do not upset the comparisons.
    for (const QString &line : (infos ? node->infoText(true) : node->warningsText(true)).split('\n')) {
        if (line.contains(QLatin1String(": column \"")))
            lines.append(line);
    }
    return lines;
}

// The header and the rows of a table, its columns in the order of their names and
// those named leftOut left out.
QList<QStringList> cellsByName(const Dataset &data, const QString &leftOut)
{
    // Sorting the places by column name makes two tables equal when they differ in column order
    // alone. The sort is stable, so columns of the same name keep their order in the table. Rows
    // are not sorted: their order still counts.
    QList<int> kept;
    for (int c = 0; c < data.columnCount(); ++c) {
        if (data.columnName(ColumnIndex(c)) != leftOut)
            kept.append(c);
    }
    std::stable_sort(kept.begin(), kept.end(), [&data](int a, int b) {
        return data.columnName(ColumnIndex(a)) < data.columnName(ColumnIndex(b));
    });
    QList<QStringList> rows;
    QStringList header;
    for (int c : kept)
        header.append(data.columnName(ColumnIndex(c)));
    rows.append(header);
    for (int r = 0; r < data.rowCount(); ++r) {
        QStringList row;
        for (int c : kept)
            row.append(data.cell(RowIndex(r), ColumnIndex(c)));
        rows.append(row);
    }
    return rows;
}

// The names the source shows for the columns an option names.
QStringList boundNames(const Parameter *p)
{
    // Looks the references up in the table the source has now, so the source must have a dataset;
    // the tests call this after a run.
    QStringList names;
    const Dataset *source = p->sourceNode()->dataset();
    for (const ColumnRef &ref : p->boundColumnRefs()) {
        const ColumnIndex index = source->columnIndex(ref);
        // A reference the source no longer knows leaves a placeholder instead of being skipped, so
        // the list keeps one entry for each reference and a lost column shows as a difference.
        names.append(index.isValid() ? source->columnName(index) : QStringLiteral("<none>"));
    }
    return names;
}

// CSV files read by input items (the first on top), feeding one transform item.
struct Diagram
{
    // Writes in1.csv, in2.csv and so on into the temporary directory, all with the same five
    // columns, and adds an item for each. Reading them is left to the tests, which process the
    // inputs or run the scene.
    explicit Diagram(int inputCount)
    {
        scene.setUnattended(true);
        for (int i = 0; i < inputCount; ++i) {
            const QString path = dir.filePath(QStringLiteral("in%1.csv").arg(i + 1));
            writeTable(path, allColumns);
            auto *input = new InputNode(MediumFile, ~0u, FileTypeDelimited, QString(), path, QString(), QString(),
                                        true, DelimiterComma, QLatin1Char('*'), false, InputQuotingQuoted,
                                        FixedWidthAutomatic, {}, QStringLiteral("UTF-8"), false, false, false, 0,
                                        false, false, false, 0, QString(), Schema(),
                                        QStringLiteral("in%1").arg(i + 1), 0, false);
            // Scene y grows downwards, so with 0 and 100 in1 is the top input of a join and in2
            // the bottom one.
            input->setPos(0, 100 * i);
            scene.addItem(input);
            inputs.append(input);
        }
    }

    // Connects the new item to its inputs before its options are made, and hands createParameters
    // the same list in the same order, which decides what is first and second for a join. The
    // scene owns the item; the pointer returned is for use, not for deletion.
    TransformNode *add(TransformType type, const QList<Node *> &upstream, double x)
    {
        auto *node = new TransformNode(createTransform(type));
        node->setPos(x, 0);
        scene.addItem(node);
        for (Node *up : upstream)
            scene.addItem(new Connection(up, node));
        node->transform()->createParameters(upstream, false);
        return node;
    }

    // The file of input i is written again with these columns.
    void replaceFile(int i, const QStringList &header)
    {
        QVERIFY(writeTable(dir.filePath(QStringLiteral("in%1.csv").arg(i + 1)), header));
        // The stale status is what makes the next run read the file again; without it the item
        // would still count as up to date with the old columns.
        inputs.at(i)->setStatus(Node::Stale, true);
    }

    // Members are destroyed in reverse order, so the scene with its items goes before the
    // directory and the settings they use.
    TestSettings settings;
    QTemporaryDir dir;
    GraphScene scene;
    // Not owning: the items belong to the scene. The index is the file number less one, so
    // inputs.at(0) reads in1.csv.
    QList<Node *> inputs;
};

// Options given as a document stores them ("Key=text", columns by number), then
// chosen as an editor stores a choice.
void choose(TransformNode *node, const QStringList &options)
{
    for (const QString &option : options) {
        // Splits at the first equals sign alone, so a value may contain more of them.
        const int split = option.indexOf('=');
        Parameter *p = node->transform()->parameter(option.left(split));
        QVERIFY2(p, qPrintable(option));
        p->fromText(option.mid(split + 1), documentFormatVersion);
        // Loading a text is what opening a document does, and a document without names gives no
        // messages about columns. Setting the value once more makes it a choice, which the tests
        // expect to be bound to the columns' names.
        p->setValue(p->value());
    }
}

} // namespace

// The tests go from columns lost and columns moved to options with one entry per column, a rename
// upstream, copied branches and saved documents. Each makes its own Diagram, so they share no
// files or items and may run alone or in any order.
class TestBoundColumns : public QObject
{
    Q_OBJECT

private slots:
    void fileReadAgain_data();
    void fileReadAgain();
    void columnsMovedAreFollowed_data();
    void columnsMovedAreFollowed();
    void followedColumnKeepsItsOwnOption_data();
    void followedColumnKeepsItsOwnOption();
    void renamedOnTheWayIsTheSameColumn();
    void duplicatedBranchesNameTheirOwnColumns();
    void documentsKeepTheNames_data();
    void documentsKeepTheNames();
};

void TestBoundColumns::fileReadAgain_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("ranBefore");
    // The 0-based input whose file is rewritten. It also settles the size of the diagram: 0 builds
    // one input, 1 builds two.
    QTest::addColumn<int>("changedInput");
    QTest::addColumn<QStringList>("columnsNow");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("failed");

    // Without country the later columns move up by one, so signup_date stands at place 3, where
    // country was, and amount at place 4.
    const QStringList noCountry{"id", "name", "signup_date", "amount"};
    // Rows from column 3, country, and a count of column 1, id. As id keeps its place in most
    // headers below, the messages are about Rows alone.
    const QStringList pivot{"Columns=3", "Sum=1", "Summarize_As=Count"};
    // The placeholder takes the option's title, which is not its key: the key Columns is titled
    // Rows in a pivot and Sorting in a sort.
    const QString notInInput =
        QStringLiteral("Option \"%1\": column \"country\" is not in the input; \"signup_date\", now at its place, used "
                       "instead");
    QTest::newRow("pivot rows, another column at its place")
        << TransformType::Pivot << pivot << true << 0 << noCountry << QStringList{notInInput.arg("Rows")} << false;
    // Without a run before the change the name country can come from the choice alone, so this
    // shows that choosing is enough to bind a column.
    QTest::newRow("pivot rows, chosen and not yet run")
        << TransformType::Pivot << pivot << false << 0 << noCountry << QStringList{notInInput.arg("Rows")} << false;
    // Which of two columns of the name is meant is the user's to say.
    QTest::newRow("pivot rows, the name at two other places")
        << TransformType::Pivot << pivot << true << 0 << QStringList{"id", "name", "signup_date", "country", "country"}
        << QStringList{"Option \"Rows\": column \"country\" is at columns 4 and 5 of the input; \"signup_date\", now "
                       "at its place, used instead: choose the column in the option"}
        << false;
    // Two columns leave place 3 empty, so there is no replacement to use, and two candidates of
    // the name leave none to follow: the item fails. Sum is left out because id is gone as well
    // and would call for a message of its own.
    QTest::newRow("pivot rows, no column at its place and the name at two")
        << TransformType::Pivot << QStringList{"Columns=3", "Summarize_As=Count"} << true << 0
        << QStringList{"country", "country"}
        << QStringList{"Option \"Rows\": column \"country\" is at columns 1 and 2 of the input: choose the column in "
                       "the option"}
        << true;
    QTest::newRow("pivot rows, no column left")
        << TransformType::Pivot << pivot << true << 0 << QStringList{"id", "name"}
        << QStringList{"Option \"Rows\": column \"country\" is gone"} << true;
    // The file is rewritten and read again, but with the same header: a new read alone must not
    // cause a message.
    QTest::newRow("pivot, the same columns again")
        << TransformType::Pivot << pivot << true << 0 << allColumns << QStringList() << false;
    QTest::newRow("sort level, its column gone and another at its place")
        << TransformType::Sort << QStringList{"Columns=-3"} << true << 0 << noCountry
        << QStringList{notInInput.arg("Sorting")} << false;
    // The third field of the term, 5, is the column: amount. With three columns left nothing
    // stands at that place.
    QTest::newRow("filter term, no column left")
        << TransformType::Filter << QStringList{"Columns=1^1^5^1^10"} << true << 0
        << QStringList{"id", "name", "country"} << QStringList{"Option \"Filtering\": column \"amount\" is gone"}
        << true;
    // Column 2, name, is still there, yet one lost column out of two is enough for the item to end
    // in error.
    QTest::newRow("removed columns, one of them left")
        << TransformType::RemoveCols << QStringList{"Columns=2^5"} << true << 0
        << QStringList{"id", "name", "country"} << QStringList{"Option \"Columns\": column \"amount\" is gone"}
        << true;
    // Both keys are country, but the file of input 1 alone changes, so a message about the top key
    // would be wrong.
    QTest::newRow("join, the bottom key's file")
        << TransformType::Join << QStringList{"Column_1=3", "Column_2=3"} << true << 1 << noCountry
        << QStringList{notInInput.arg("Bottom key column")} << false;
    // One field a column: the 0 in the third marks country as the column kept unique, and
    // signup_date at place 3 takes that over.
    QTest::newRow("unique, a column kept unique")
        << TransformType::Unique << QStringList{"Column_Options=1^1^0"} << true << 0 << noCountry
        << QStringList{notInInput.arg("Column options")} << false;
    QTest::newRow("verify, a column with a rule")
        << TransformType::Verify << QStringList{"Rules=0^5^0^1^4^7^^1^1"} << true << 0
        << QStringList{"id", "name", "country"} << QStringList{"Option \"Verify rules\": column \"amount\" is gone"}
        << true;
}

// Kinds of column option in several transforms, one of two inputs included, whose
// column is nowhere else in the input: the item says which column is gone and which
// one it used, or ends in error when no column stands at the place; it is not run
// then.
void TestBoundColumns::fileReadAgain()
{
    QFETCH(TransformType, type);
    QFETCH(QStringList, options);
    QFETCH(bool, ranBefore);
    QFETCH(int, changedInput);
    QFETCH(QStringList, columnsNow);
    QFETCH(QStringList, messages);
    QFETCH(bool, failed);

    Diagram diagram(changedInput + 1);
    TransformNode *node = diagram.add(type, diagram.inputs, 300);
    // Reads the inputs without running the transform, so the choice has columns to bind to while
    // the item stays unrun for the rows with ranBefore false.
    for (Node *input : diagram.inputs)
        input->process(false, false);
    choose(node, options);
    if (ranBefore) {
        diagram.scene.run(0, false);
        QCOMPARE(node->status(), int(Node::UpToDate));
        QCOMPARE(columnLines(node), QStringList());
    }

    diagram.replaceFile(changedInput, columnsNow);
    diagram.scene.run(0, false);
    // The input must have read the new file without trouble, so that an error below is the
    // transform's own.
    QCOMPARE(diagram.inputs.at(changedInput)->status(), int(Node::UpToDate));
    QCOMPARE(columnLines(node), messages);
    // Infos are for columns followed to another place, and in these rows there is none to follow.
    QCOMPARE(columnLines(node, true), QStringList());
    QCOMPARE(node->status(), int(failed ? Node::Error : Node::UpToDate));
    // An item in error must not go on showing the last run's table, which was made from the old
    // columns.
    if (failed)
        QCOMPARE(node->dataset()->columnCount(), 0);

    // The last run's columns are the option's from now on; a gone column stays gone.
    node->setStatus(Node::Stale, true);
    diagram.scene.run(0, false);
    QCOMPARE(columnLines(node), failed ? messages : QStringList());
}

void TestBoundColumns::columnsMovedAreFollowed_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("changedInput");
    QTest::addColumn<QStringList>("columnsNow");
    QTest::addColumn<QStringList>("infos");
    QTest::addColumn<bool>("sameResult");

    // One more column in front shifts the known ones right by one: id from 1 to 2, country from 3
    // to 4, amount from 5 to 6. The reversed header swaps id with amount and name with
    // signup_date, and leaves country at 3.
    const QStringList oneMore{"location", "id", "name", "country", "signup_date", "amount"};
    const QStringList reversed{"amount", "signup_date", "country", "name", "id"};
    // The first arg call fills the option's title and the column's name together, the two that
    // follow the old and the new place: for id with one more column in front, from column 1 to
    // column 2.
    const QString moved = QStringLiteral("Option \"%1\": column \"%2\" moved from column %3 to column %4");
    QTest::newRow("calculate, both operands")
        << TransformType::Calculate << QStringList{"Column1=1", "Column2=5"} << 0 << oneMore
        << QStringList{moved.arg("Value 1", "id").arg(1).arg(2), moved.arg("Value 2", "amount").arg(5).arg(6)} << true;
    // Each operand moves to the place the other had. Both must be looked up from the old places:
    // turning 1 into 5 and then 5 into 1 in one list would send both to the same column.
    QTest::newRow("calculate, operands swapped places")
        << TransformType::Calculate << QStringList{"Column1=1", "Column2=5"} << 0 << reversed
        << QStringList{moved.arg("Value 1", "id").arg(1).arg(5), moved.arg("Value 2", "amount").arg(5).arg(1)} << true;
    QTest::newRow("pivot, rows and values")
        << TransformType::Pivot << QStringList{"Columns=3", "Sum=5", "Summarize_As=Sum"} << 0 << oneMore
        << QStringList{moved.arg("Rows", "country").arg(3).arg(4), moved.arg("Values", "amount").arg(5).arg(6)} << true;
    // The levels are columns 3 and 1. Country stays in the middle of the reversed header, so id
    // alone gives an info.
    QTest::newRow("sort levels") << TransformType::Sort << QStringList{"Columns=-3^1"} << 0 << reversed
                                 << QStringList{moved.arg("Sorting", "id").arg(1).arg(5)} << true;
    QTest::newRow("filter condition")
        << TransformType::Filter << QStringList{"Columns=1^1^5^1^10"} << 0 << oneMore
        << QStringList{moved.arg("Filtering", "amount").arg(5).arg(6)} << true;
    // The column number stands inside the condition's text, the 3 after the start mark, and is
    // followed there as well.
    QTest::newRow("if condition")
        << TransformType::If << QStringList{"If=*StartIf*^3^0^UK^*EndIf*^home^away"} << 0 << oneMore
        << QStringList{moved.arg("If", "country").arg(3).arg(4)} << true;
    // The infos come in the option's order, name before amount, although amount comes first in the
    // new file.
    QTest::newRow("removed columns") << TransformType::RemoveCols << QStringList{"Columns=2^5"} << 0 << reversed
                                     << QStringList{moved.arg("Columns", "name").arg(2).arg(4),
                                                    moved.arg("Columns", "amount").arg(5).arg(1)} << true;
    // One field for each of the five columns, of which the third alone gives a new name, land for
    // country. The other columns move too, but as their fields ask for nothing they cause no info.
    QTest::newRow("renamed column")
        << TransformType::RenameCols
        << QStringList{"RenameColumns=%2ANORENAME%2A^%2ANORENAME%2A^land^%2ANORENAME%2A^%2ANORENAME%2A"} << 0 << oneMore
        << QStringList{moved.arg("Columns", "country").arg(3).arg(4)} << true;
    // The fields with 1 are columns kept first; they move without an info, and country with its 0
    // is the one reported.
    QTest::newRow("unique, a column kept unique")
        << TransformType::Unique << QStringList{"Column_Options=1^1^0^1^1"} << 0 << oneMore
        << QStringList{moved.arg("Column options", "country").arg(3).arg(4)} << true;
    // The entry of the column kept first there before counts no more.
    QTest::newRow("unique, the column now where a column kept first was")
        << TransformType::Unique << QStringList{"Column_Options=1^1^0^1^1"} << 0
        << QStringList{"id", "country", "name", "signup_date", "amount"}
        << QStringList{moved.arg("Column options", "country").arg(3).arg(2)} << true;
    QTest::newRow("join, the bottom key's file")
        << TransformType::Join << QStringList{"Column_1=3", "Column_2=3"} << 1 << oneMore
        << QStringList{moved.arg("Bottom key column", "country").arg(3).arg(4)} << true;
    QTest::newRow("split rows, its start column")
        << TransformType::SplitRows << QStringList{"Split_Rows=2^1^1^3^0^US"} << 0 << oneMore
        << QStringList{moved.arg("Split Rows", "country").arg(3).arg(4)} << false;
    // The second field of the rule, 5, is amount, which the reversed header puts at place 1.
    QTest::newRow("verify, a column with a rule")
        << TransformType::Verify << QStringList{"Rules=0^5^0^1^4^7^^1^1"} << 0 << reversed
        << QStringList{moved.arg("Verify rules", "amount").arg(5).arg(1)} << true;
}

// A file read again with its columns at other places: every kind of column option
// follows its columns by their names, says so, and gives the result it gave before.
void TestBoundColumns::columnsMovedAreFollowed()
{
    QFETCH(TransformType, type);
    QFETCH(QStringList, options);
    QFETCH(int, changedInput);
    QFETCH(QStringList, columnsNow);
    QFETCH(QStringList, infos);
    QFETCH(bool, sameResult);

    Diagram diagram(changedInput + 1);
    TransformNode *node = diagram.add(type, diagram.inputs, 300);
    for (Node *input : diagram.inputs)
        input->process(false, false);
    choose(node, options);
    diagram.scene.run(0, false);
    QCOMPARE(node->status(), int(Node::UpToDate));
    // A copy, since the item's own table is replaced by the run that follows.
    const Dataset before = *node->dataset();
    // The infos show what the item says; these lists show which columns its options really point
    // to, one list for each column option, before and after the change.
    QList<QStringList> names;
    for (const Parameter *p : node->transform()->parameters()) {
        if (p->isColumnKind())
            names.append(boundNames(p));
    }

    diagram.replaceFile(changedInput, columnsNow);
    diagram.scene.run(0, false);
    QCOMPARE(node->status(), int(Node::UpToDate));
    QCOMPARE(columnLines(node), QStringList());
    QCOMPARE(columnLines(node, true), infos);
    QList<QStringList> namesNow;
    for (const Parameter *p : node->transform()->parameters()) {
        if (p->isColumnKind())
            namesNow.append(boundNames(p));
    }
    QCOMPARE(namesNow, names);
    // Split Rows cuts rows into groups of columns by place: another place, other groups.
    if (sameResult)
        QCOMPARE(cellsByName(*node->dataset(), QStringLiteral("location")), cellsByName(before, QString()));

    // The option names the columns where they are now: the next run says nothing.
    node->setStatus(Node::Stale, true);
    diagram.scene.run(0, false);
    QCOMPARE(columnLines(node, true), QStringList());
    QCOMPARE(columnLines(node), QStringList());
}

// An option per column: where the column now at a gone column's place was followed
// there with its own entry, that entry counts and the gone column's is dropped, as
// the warning says, wherever the two stood in the option's list.
void TestBoundColumns::followedColumnKeepsItsOwnOption_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("text"); // the option's text, one field a column
    // One column fewer than before in each row, so the option's text must lose one field too: the
    // entry of country.
    QTest::addColumn<QStringList>("columnsNow");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QStringList>("infos");
    QTest::addColumn<QString>("textNow");

    const QString noRename = QStringLiteral("%2ANORENAME%2A");
    // The second placeholder is what the option holds for a column, an option in Unique and a new
    // name in the renaming; the third is the column that now stands at country's place.
    const QString dropped =
        QStringLiteral("Option \"%1\": column \"country\" is not in the input; its %2 is dropped, and \"%3\", now at "
                       "its place, keeps its own");
    const QString moved = QStringLiteral("Option \"%1\": column \"%2\" moved from column %3 to column %4");
    // Country kept unique, signup dates joined.
    QTest::newRow("unique, the column from further right")
        << TransformType::Unique << "Column_Options" << "1^1^0^7^1" << QStringList{"id", "name", "signup_date", "amount"}
        << dropped.arg("Column options", "option", "signup_date")
        << QStringList{moved.arg("Column options", "signup_date").arg(4).arg(3)} << "1^1^7^1";
    // The name land goes with country, and date follows signup_date to place 3: it must not be
    // called land there.
    QTest::newRow("new names, the column from further right")
        << TransformType::RenameCols << "RenameColumns"
        << QStringList{noRename, noRename, "land", "date", noRename}.join('^')
        << QStringList{"id", "name", "signup_date", "amount"} << dropped.arg("Columns", "new name", "signup_date")
        << QStringList{moved.arg("Columns", "signup_date").arg(4).arg(3)}
        << QStringList{noRename, noRename, "date", noRename}.join('^');
    // Here name moves right from 2 to 3, onto country's old place, and signup_date left from 4 to
    // 2. The entry nm stands before land in the old list, unlike date in the row above, so
    // whichever comes last must not simply win.
    QTest::newRow("new names, the column from further left")
        << TransformType::RenameCols << "RenameColumns" << QStringList{noRename, "nm", "land", "date", noRename}.join('^')
        << QStringList{"id", "signup_date", "name", "amount"} << dropped.arg("Columns", "new name", "name")
        << QStringList{moved.arg("Columns", "name").arg(2).arg(3), moved.arg("Columns", "signup_date").arg(4).arg(2)}
        << QStringList{noRename, "date", "nm", noRename}.join('^');
}

void TestBoundColumns::followedColumnKeepsItsOwnOption()
{
    QFETCH(TransformType, type);
    QFETCH(QString, option);
    QFETCH(QString, text);
    QFETCH(QStringList, columnsNow);
    QFETCH(QString, warning);
    QFETCH(QStringList, infos);
    QFETCH(QString, textNow);

    Diagram diagram(1);
    TransformNode *node = diagram.add(type, diagram.inputs, 300);
    diagram.inputs.first()->process(false, false);
    choose(node, {option + '=' + text});
    diagram.scene.run(0, false);
    QCOMPARE(node->status(), int(Node::UpToDate));

    diagram.replaceFile(0, columnsNow);
    diagram.scene.run(0, false);
    QCOMPARE(node->status(), int(Node::UpToDate));
    QCOMPARE(columnLines(node), QStringList{warning});
    QCOMPARE(columnLines(node, true), infos);
    // The option's own text separates its fields with the character 0x1F, the test data with a
    // caret, so both are split and compared as lists. Comparing the whole text shows an entry
    // lost, doubled or left behind even when the messages are right.
    QCOMPARE(node->transform()->parameter(option)->toText().split(QChar(0x1F)), textNow.split('^'));
}

// A column renamed between the file and the option is still the option's column,
// also when the renaming changes after the choice.
void TestBoundColumns::renamedOnTheWayIsTheSameColumn()
{
    Diagram diagram(1);
    TransformNode *rename = diagram.add(TransformType::RenameCols, diagram.inputs, 200);
    TransformNode *sort = diagram.add(TransformType::Sort, {rename}, 400);
    diagram.scene.run(0, false);
    // Chosen after a first run, when the rename item has columns to work on, and run again so that
    // the sort finds the third column under the name land.
    choose(rename, {"RenameColumns=%2ANORENAME%2A^%2ANORENAME%2A^land^%2ANORENAME%2A^%2ANORENAME%2A"});
    diagram.scene.run(0, false);
    choose(sort, {"Columns=3"});
    diagram.scene.run(0, false);
    QCOMPARE(sort->dataset()->header().value(2), QStringLiteral("land"));

    // The sort was chosen while its column was called land. With nation it must still run without
    // a message, which a search by the name shown at the choice could not do.
    choose(rename, {"RenameColumns=%2ANORENAME%2A^%2ANORENAME%2A^nation^%2ANORENAME%2A^%2ANORENAME%2A"});
    rename->setStatus(Node::Stale, true);
    diagram.scene.run(0, false);
    QCOMPARE(sort->status(), int(Node::UpToDate));
    QCOMPARE(columnLines(sort), QStringList());
    QCOMPARE(sort->dataset()->header().value(2), QStringLiteral("nation"));

    // The file read again without the renamed column: both items say so, each by
    // the names its column had where it was made.
    diagram.replaceFile(0, {"id", "name", "signup_date", "amount"});
    diagram.scene.run(0, false);
    const QString moved = QStringLiteral(
        "Option \"%1\": column \"country\" is not in the input; \"signup_date\", now at its place, used instead");
    // Both options meant place 3, where signup_date now stands. The sort too speaks of country,
    // the name in the file, and not of land or nation.
    QCOMPARE(columnLines(rename), QStringList{moved.arg("Columns")});
    QCOMPARE(columnLines(sort), QStringList{moved.arg("Sorting")});
}

// A copied branch reads the columns its copied items make, as the original reads the
// original's: copying an input copies a working diagram.
void TestBoundColumns::duplicatedBranchesNameTheirOwnColumns()
{
    Diagram diagram(1);
    TransformNode *pivot = diagram.add(TransformType::Pivot, diagram.inputs, 200);
    TransformNode *sort = diagram.add(TransformType::Sort, {pivot}, 400);
    diagram.scene.run(0, false);
    // Counts the ids by country: UK stands in two of the three rows, US in one.
    choose(pivot, {"Columns=3", "Sum=1", "Summarize_As=Count", "Totals=0"});
    diagram.scene.run(0, false);
    choose(sort, {"Columns=2"}); // the count, a column the pivot makes
    diagram.scene.run(0, false);
    const Dataset sorted = *sort->dataset();
    // Ordered by the count, US with 1 comes before UK with 2; ordered by country it would be the
    // other way round, so this proves that the sort uses the column the pivot made.
    QCOMPARE(sorted.cell(RowIndex(0), ColumnIndex(0)), QStringLiteral("US"));

    for (Node *root : {static_cast<Node *>(diagram.inputs.first()), static_cast<Node *>(pivot)}) {
        // Taken anew in each round, so that the copies of this round can be told from the items
        // there before: two items become four, then six.
        const QList<TransformNode *> before = diagram.scene.transformNodes(false);
        diagram.scene.clearSelection();
        root->setSelected(true);
        diagram.scene.onDuplicateBranch();
        diagram.scene.run(0, false);
        const QList<TransformNode *> after = diagram.scene.transformNodes(false);
        // Copying from the input and copying from the pivot both bring one pivot and one sort,
        // hence two more.
        QCOMPARE(after.size(), before.size() + 2);
        // The items there before are checked along with the copies, since copying must not disturb
        // them.
        for (TransformNode *node : after) {
            QCOMPARE(node->status(), int(Node::UpToDate));
            QCOMPARE(columnLines(node), QStringList());
            // The copied sort has to name the count column of the copied pivot; only then does it
            // give the same table as the original.
            if (!before.contains(node) && node->transform()->typeName() == QLatin1String("Sort"))
                QCOMPARE(*node->dataset(), sorted);
        }
    }
}

void TestBoundColumns::documentsKeepTheNames_data()
{
    // False takes the names out of the saved document before it is opened, which leaves the column
    // numbers alone to go by.
    QTest::addColumn<bool>("withNames");
    QTest::addColumn<QStringList>("columnsNow");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("infos");
    QTest::addColumn<bool>("failed");
    // The title of the result's first column, which tells the column the pivot used for its rows
    // even where no message does.
    QTest::addColumn<QString>("rowsTitle");

    const QStringList noCountry{"id", "name", "signup_date", "amount"};
    const QStringList oneMore{"location", "id", "name", "country", "signup_date", "amount"};
    QTest::newRow("another column at its place")
        << true << noCountry
        << QStringList{"Option \"Rows\": column \"country\" is not in the input; \"signup_date\", now at its place, "
                       "used instead"}
        << QStringList() << false << "signup_date";
    QTest::newRow("no column left") << true << QStringList{"id", "name"}
                                    << QStringList{"Option \"Rows\": column \"country\" is gone"} << QStringList()
                                    << true << QString();
    QTest::newRow("the same columns") << true << allColumns << QStringList() << QStringList() << false << "country";
    // Both options of the pivot move, Rows from 3 to 4 and Values from 1 to 2, and the result is
    // still titled country.
    QTest::newRow("a column more in front")
        << true << oneMore << QStringList()
        << QStringList{"Option \"Rows\": column \"country\" moved from column 3 to column 4",
                       "Option \"Values\": column \"id\" moved from column 1 to column 2"}
        << false << "country";
    // The document's number is beyond the columns the file has now.
    QTest::newRow("fewer columns, the column further left")
        << true << QStringList{"country", "id"} << QStringList()
        << QStringList{"Option \"Rows\": column \"country\" moved from column 3 to column 1",
                       "Option \"Values\": column \"id\" moved from column 1 to column 2"}
        << false << "country";
    // A document written before the names were kept loads and runs as it always did.
    QTest::newRow("older document, another column")
        << false << noCountry << QStringList() << QStringList() << false << "signup_date";
    // Place 3 is beyond the two columns, but with no name to miss the item gives neither a message
    // nor an error.
    QTest::newRow("older document, no column left")
        << false << QStringList{"id", "name"} << QStringList() << QStringList() << false << QString();
    // By number alone, place 3 of the longer header is name, and the item uses it without a word.
    QTest::newRow("older document, a column more in front")
        << false << oneMore << QStringList() << QStringList() << false << "name";
}

// The names travel in the document, so that a file that changed while the document
// was closed is noticed as well; the document's other texts are as they were.
void TestBoundColumns::documentsKeepTheNames()
{
    QFETCH(bool, withNames);
    QFETCH(QStringList, columnsNow);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, infos);
    QFETCH(bool, failed);
    QFETCH(QString, rowsTitle);

    Diagram diagram(1);
    TransformNode *pivot = diagram.add(TransformType::Pivot, diagram.inputs, 300);
    diagram.inputs.first()->process(false, false);
    choose(pivot, {"Columns=3", "Sum=1", "Summarize_As=Count"});
    diagram.scene.run(0, false);
    // The text kept is the column's number, the character 0x1F and its name. The literal is in two
    // parts because the c of country is a hexadecimal digit and would be read as part of the
    // escape.
    QCOMPARE(pivot->transform()->parameter("Columns")->boundColumnsText(), QStringLiteral("3\x1F") + "country");
    QCOMPARE(pivot->transform()->parameter("Summarize_As")->boundColumnsText(), QString());

    const QString path = diagram.dir.filePath(QStringLiteral("pivot.transform"));
    QString error;
    QVERIFY2(writeDocument(nullptr, diagram.scene, QString(), BatchSettings(), path, true, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString document = QString::fromUtf8(file.readAll());
    file.close();
    // One for Columns and one for Sum; Summarize_As is no column option and adds none.
    QCOMPARE(document.count(QStringLiteral("column_names=")), 2);
    if (!withNames) {
        // Takes out each attribute together with the space before it, so the rest of the document
        // stays as it was written.
        document.replace(QRegularExpression(QStringLiteral(" column_names=\"[^\"]*\"")), QString());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(document.toUtf8());
        file.close();
    }
    // The file changes after the document is saved, and the first scene is not run again: the
    // reopened one is the first to meet the new columns.
    diagram.replaceFile(0, columnsNow);

    GraphScene reopened;
    reopened.setUnattended(true);
    // The caller keeps the prototypes. They are deleted right after reading and before the result
    // is checked, because a failed check leaves the function at once.
    QList<Transform *> prototypes{createTransform(TransformType::Pivot)};
    DocumentProperties properties;
    const bool read = readDocument(&reopened, path, prototypes, &properties, &error);
    qDeleteAll(prototypes);
    QVERIFY2(read, qPrintable(error));
    reopened.run(0, false);
    const QList<TransformNode *> nodes = reopened.transformNodes(false);
    // The pivot alone: the input item is in the scene too, but is not a transform item.
    QCOMPARE(nodes.size(), 1);
    QCOMPARE(columnLines(nodes.first()), messages);
    QCOMPARE(columnLines(nodes.first(), true), infos);
    QCOMPARE(nodes.first()->status(), int(failed ? Node::Error : Node::UpToDate));
    QCOMPARE(nodes.first()->dataset()->header().value(0), rowsTitle);
}

QTEST_MAIN(TestBoundColumns)
#include "tst_boundcolumns.moc"
