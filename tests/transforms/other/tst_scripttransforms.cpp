// What the golden cases under javascript/, substitute/ and stamp/ cannot show: the
// watchdog with a short limit, Stop, script globals kept between runs, early
// returns, progress, and stamps at a fixed time and with the environment's names.
#include "tests/transforms/transformedgerun.h"

#include "graph/node.h"
#include "transforms/other/columntemplate.h"
#include "transforms/other/transformjavascript.h"
#include "transforms/other/transformstamp.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostInfo>

#include <algorithm>

namespace {

// One column n holding 1 to rows.
std::unique_ptr<TestNode> numbersNode(int rows)
{
    auto node = std::make_unique<TestNode>(QStringList{"n"});
    // Counting from 1 makes each value equal its dataset row number, which the watchdog test
    // relies on when its script picks row 2 by $(n) == 2.
    for (int r = 1; r <= rows; ++r)
        node->data().appendRow({QString::number(r)}, false);
    return node;
}

// Sets only the script; the other options stay as madeFor leaves them. In the results the tests
// find n in column 0 and the script's values in column 1.
std::unique_ptr<Transform> javascript(Node *input, const QString &script)
{
    auto transform = madeFor(TransformType::Javascript, input);
    transform->parameter(QStringLiteral("Script"))->setValue(script);
    return transform;
}

// The column counts from 0, unlike the numbers in a template such as $(1).
QStringList columnOf(const Dataset &data, int column)
{
    return data.columnValues(ColumnIndex(column));
}

// Sets the callers' time limit for one test.
class TimeLimit
{
public:
    // The old limit is read in the initializer, which runs before the body overwrites it. As the
    // limit is static and shared by all Javascript transforms, the destructor puts it back, also
    // when a failed check returns early from the test.
    explicit TimeLimit(int msecs) : m_saved(TransformJavascript::callTimeLimitMsecs)
    {
        TransformJavascript::callTimeLimitMsecs = msecs;
    }
    ~TimeLimit() { TransformJavascript::callTimeLimitMsecs = m_saved; }

private:
    int m_saved;
};

} // namespace

// Besides the transforms they build, these tests touch state that outlives them: the global stop
// flag, the static time limit of the scripts and the environment variables with the user's name. A
// new test that changes any of these has to put it back, or later tests run under its settings.
class TestScriptTransforms : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after every test function and every row of its table.
    // stopEndsTheRun leaves the flag raised, and a raised flag would end the next script run too.
    void init() { stopProcessingRequested = false; }
    void cleanup() { stopProcessingRequested = false; }

    void earlyReturns_data();
    void earlyReturns();
    void progress_data();
    void progress();

    void endlessLoopStoppedByWatchdog_data();
    void endlessLoopStoppedByWatchdog();
    void stopEndsTheRun();
    void globalsLiveOnButNotInClones();

    void templateReferences_data();
    void templateReferences();

    void stampAtFixedTime_data();
    void stampAtFixedTime();
    void stampNames();
    void everyRowHasOneStamp();
};

void TestScriptTransforms::earlyReturns_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<int>("columns");
    // Without an option Javascript and Substitute give the input back, Stamp nothing.
    QTest::newRow("javascript") << TransformType::Javascript << "Type_As" << 1;
    QTest::newRow("substitute") << TransformType::Substitute << "Script" << 1;
    QTest::newRow("stamp") << TransformType::Stamp << "Position" << 0;
}

// The wrong numbers of inputs, none and two, come first, while the options are still complete, so
// the empty results are due to the inputs alone. Only then is an option taken out and the
// transform run with its one proper input.
void TestScriptTransforms::earlyReturns()
{
    QFETCH(TransformType, type);
    QFETCH(QString, dropped);
    QFETCH(int, columns);
    const auto input = numbersNode(2);
    const auto transform = madeFor(type, input.get());
    for (const QList<Node *> &inputs : {QList<Node *>(), QList<Node *>{input.get(), input.get()}}) {
        QCOMPARE(runOn(*transform, inputs).columnCount(), 0);
        QVERIFY(transform->summary().isEmpty());
    }
    QList<Parameter *> kept = transform->parameters();
    QVERIFY(kept.removeOne(transform->parameter(dropped)));
    transform->setParameters(kept);
    const Dataset result = runOn(*transform, {input.get()});
    QCOMPARE(result.columnCount(), columns);
    if (columns > 0)
        QVERIFY(result == input->data());
    // Leaving early is silent: even the run that gives the input back writes no summary, warning
    // or info.
    QVERIFY(transform->summary().isEmpty());
    QVERIFY(transform->warnings().isEmpty());
    QVERIFY(transform->infos().isEmpty());
}

void TestScriptTransforms::progress_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("position");
    QTest::newRow("javascript") << TransformType::Javascript << QString();
    QTest::newRow("substitute") << TransformType::Substitute << QString();
    QTest::newRow("stamp in every row") << TransformType::Stamp << "Every row";
}

void TestScriptTransforms::progress()
{
    QFETCH(TransformType, type);
    QFETCH(QString, position);
    // With 2,500 rows the reports at rows 0, 1000 and 2000 give 0/2500 = 0.0, 1000/2500 = 0.4 and
    // 2000/2500 = 0.8.
    const auto input = numbersNode(2500);
    const auto transform = madeFor(type, input.get());
    if (!position.isEmpty())
        transform->parameter(QStringLiteral("Position"))->setValue(position);
    // Every thousandth row reports; a script that runs long (on a busy machine, say)
    // also reports between them.
    const QList<double> reported = progressOf(*transform, input.get());
    // The emptiness check must stand before last(), which needs a non-empty list. The fractions
    // have to rise and stay below 1.0, but their number is left open because of the extra reports.
    QVERIFY2(std::is_sorted(reported.begin(), reported.end()) && !reported.isEmpty() && reported.last() < 1.0,
             qPrintable(QString::number(reported.size())));
    for (double row : {0.0, 0.4, 0.8})
        QVERIFY2(reported.contains(row), qPrintable(QString::number(row)));
}

void TestScriptTransforms::endlessLoopStoppedByWatchdog_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("cells");
    // Row 1 returns its value and is the one row evaluated. Row 2 is cut off and holds the
    // engine's error text, and rows 3 and 4 stay empty, which makes the 2 rows not evaluated.
    QTest::newRow("in a row") << "if ($(n) == 2) while (true) {}\nreturn $(n);"
                              << "1 evaluated, 1 Javascript errors"
                              << "Error: Script ran longer than 1 seconds and was stopped at dataset row 2; "
                                 "2 row(s) not evaluated"
                              << QStringList{"1", "Error: Interrupted", "", ""};
    // Text that closes the function early runs while the wrapper is compiled.
    QTest::newRow("outside the function") << "}); while (true) {} (function() {"
                                          << "0 evaluated, 1 Javascript errors"
                                          << "Error: Script ran longer than 1 seconds and was stopped before "
                                             "the first row"
                                          << QStringList{"", "", "", ""};
}

void TestScriptTransforms::endlessLoopStoppedByWatchdog()
{
    QFETCH(QString, script);
    QFETCH(QString, summary);
    QFETCH(QString, error);
    QFETCH(QStringList, cells);
    // Long enough that no row of a loaded machine's run outlasts it but the endless one.
    const TimeLimit limit(1000);
    const auto input = numbersNode(4);
    const auto transform = javascript(input.get(), script);

    QElapsedTimer timer;
    timer.start();
    // execute is called directly because the test needs the failed flag, so the messages are
    // cleared by hand to let the warnings be compared as a whole list.
    transform->clearMessages();
    bool failed = false;
    const Dataset result = transform->execute({input.get()}, &failed);
    // The bound is thirty times the limit of 1,000 ms, so a slow machine does not fail here.
    QVERIFY2(timer.elapsed() < 30000, "the watchdog did not stop the script");
    QVERIFY(failed);
    QCOMPARE(transform->summary(), summary);
    QCOMPARE(transform->warnings(), (QStringList{"1 Javascript error(s).", error}));
    QCOMPARE(columnOf(result, 1), cells);

    // The next run of the same engine is not interrupted.
    transform->parameter(QStringLiteral("Script"))->setValue(QStringLiteral("return $(n) * 3;"));
    // The short limit still holds in this run, as the guard object lives to the end of the test.
    // An interrupt left pending in the engine would show as an error in the first cell.
    const Dataset again = runOn(*transform, {input.get()});
    QCOMPARE(columnOf(again, 1), (QStringList{"3", "6", "9", "12"}));
    QCOMPARE(transform->summary(), QStringLiteral("4 evaluated, 0 Javascript errors"));
}

void TestScriptTransforms::stopEndsTheRun()
{
    const auto input = numbersNode(2500);
    const auto transform = javascript(input.get(), QStringLiteral("return $(n);"));
    // Stop pressed while the first thousand rows run is heard at the next report.
    int reports = 0;
    // The flag is raised from within the run, at its first report, as there is no other point at
    // which the test gets control before execute returns.
    connect(transform.get(), &Transform::processed, this, [&reports] {
        if (++reports == 1)
            stopProcessingRequested = true;
    });
    transform->clearMessages();
    bool failed = false;
    const Dataset result = transform->execute({input.get()}, &failed);
    QVERIFY(failed);
    // A stop is counted as the run's one error, like a script that fails. No row had been
    // evaluated, so all 2,500 are reported as left over and the first result cell is empty.
    QCOMPARE(transform->summary(), QStringLiteral("0 evaluated, 1 Javascript errors"));
    QCOMPARE(transform->warnings(), (QStringList{"1 Javascript error(s).",
                                                  "Error: Stopped by user before dataset row 1; 2500 row(s) not "
                                                  "evaluated"}));
    QVERIFY(result.cell(RowIndex(0), ColumnIndex(1)).isEmpty());
}

void TestScriptTransforms::globalsLiveOnButNotInClones()
{
    const auto input = numbersNode(3);
    // counter is undeclared, so the engine keeps it as a global.
    const auto transform = javascript(
        input.get(), QStringLiteral("if (typeof counter == 'undefined') counter = 0;\nreturn ++counter;"));
    QCOMPARE(columnOf(runOn(*transform, {input.get()}), 1), (QStringList{"1", "2", "3"}));
    // Going on with 4 shows that the engine survives between runs of one transform; a new engine
    // would start at 1 again.
    QCOMPARE(columnOf(runOn(*transform, {input.get()}), 1), (QStringList{"4", "5", "6"}));
    // The clone is made after six calls. Had it shared or copied the engine's globals, it would go
    // on with 7, 8, 9.
    const std::unique_ptr<Transform> copy(transform->clone());
    QCOMPARE(columnOf(runOn(*copy, {input.get()}), 1), (QStringList{"1", "2", "3"}));
}

void TestScriptTransforms::templateReferences_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filled");
    // The used columns count from 0, while the numbers in the text and in the cells count from 1,
    // so $(1) and <1> belong to index 0.
    QTest::addColumn<QList<int>>("used");
    // Cells hold "<column number>".
    QTest::newRow("name holding a bracket wins over a shorter one")
        << QStringList{"a", "a)b"} << "$(a)b)|$(a)" << "<2>|<1>" << QList<int>{0, 1};
    // The names p and q give the indexes 0 and 1, then the number 3 adds 2. $(1) means p again and
    // is not listed twice. In the order of the text the list would start with 2.
    QTest::newRow("named in column order, then numbered")
        << QStringList{"p", "q", "r"} << "$(3)$(q)$(p)$(1)" << "<3><2><1><1>" << QList<int>{0, 1, 2};
    QTest::newRow("unclosed and empty references stay") << QStringList{"a"} << "$(a $() $(" << "$(a $() $("
                                                        << QList<int>{};
    QTest::newRow("number past the last column stays") << QStringList{"a"} << "$(2)$(0)" << "$(2)$(0)"
                                                        << QList<int>{};
}

void TestScriptTransforms::templateReferences()
{
    QFETCH(QStringList, names);
    QFETCH(QString, text);
    QFETCH(QString, filled);
    QFETCH(QList<int>, used);
    QStringList cells;
    for (int c = 1; c <= names.size(); ++c)
        cells.append(QStringLiteral("<%1>").arg(c));
    // The template is parsed from the text and the column names alone; the cells come in later.
    // One parsed template can thus be filled for row after row, and the columns it uses are known
    // before any row is read.
    const ColumnTemplate parsed(text, names);
    QCOMPARE(parsed.filledIn(cells), filled);
    QList<int> usedColumns;
    for (ColumnIndex column : parsed.usedColumns())
        usedColumns.append(column.value());
    QCOMPARE(usedColumns, used);
}

void TestScriptTransforms::stampAtFixedTime_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("stamp");
    QTest::newRow("default") << "-- d/M/yyyy HH:mm:ss --" << "-- 13/12/2026 09:05:07 --";
    // The first exclamation mark ends the date part: yyyy before it becomes 2026, while everything
    // after it is copied, including the second yyyy, the variable and the last exclamation mark.
    QTest::newRow("literal part unformatted") << "yyyy!yyyy $(u)!" << "2026yyyy $(u)!";
    QTest::newRow("empty date part") << "!only this" << "only this";
    QTest::newRow("no document path") << "[$(f)]" << "[]";
}

void TestScriptTransforms::stampAtFixedTime()
{
    QFETCH(QString, format);
    QFETCH(QString, stamp);
    // The values are chosen to tell the fields apart: day 13 cannot be a month, and the single
    // digits 9, 5 and 7 show whether HH, mm and ss are padded to two.
    const QDateTime time(QDate(2026, 12, 13), QTime(9, 5, 7));
    QCOMPARE(TransformStamp::stampText(format, time), stamp);
}

void TestScriptTransforms::stampNames()
{
    const QByteArray savedUser = qgetenv("USER");
    const QByteArray savedUserName = qgetenv("USERNAME");
    const QDateTime time = QDateTime::currentDateTime();
    // The two variables get different names, so the result shows which one was read: USER comes
    // first.
    qputenv("USER", "ann");
    qputenv("USERNAME", "bob");
    QCOMPARE(TransformStamp::stampText(QStringLiteral("$(u)"), time), QStringLiteral("ann"));
    // A USER that is set but empty counts as having no name, and USERNAME takes its place.
    qputenv("USER", "");
    QCOMPARE(TransformStamp::stampText(QStringLiteral("$(u)"), time), QStringLiteral("bob"));
    // A name holding a variable's text is not read again.
    qputenv("USERNAME", "$(c)");
    // The $(c) that comes from the user name stays as text, and the one in the format becomes the
    // host name. Replacing the variables one after the other over the whole text would give the
    // host name twice.
    QCOMPARE(TransformStamp::stampText(QStringLiteral("$(u)@$(c)"), time),
             QStringLiteral("$(c)@") + QHostInfo::localHostName());
    qputenv("USER", savedUser);
    qputenv("USERNAME", savedUserName);
}

void TestScriptTransforms::everyRowHasOneStamp()
{
    // Long enough that a stamp taken per row would change its milliseconds.
    const auto input = numbersNode(50000);
    const auto transform = madeFor(TransformType::Stamp, input.get());
    transform->parameter(QStringLiteral("Format"))->setValue(QStringLiteral("ss.zzz"));
    transform->parameter(QStringLiteral("Position"))->setValue(QStringLiteral("Every row"));
    const QStringList stamps = columnOf(runOn(*transform, {input.get()}), 1);
    QCOMPARE(stamps.size(), 50000);
    // The time of the run is not known, so the stamps are compared with the first of them: 50,000
    // equal ones mean that the clock was read once for the whole run.
    QCOMPARE(stamps.count(stamps.first()), 50000);
}

QTEST_MAIN(TestScriptTransforms)
#include "tst_scripttransforms.moc"
