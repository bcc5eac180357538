/*
 * Runs the real update check against an HTTP server in the same process and compares what the user
 * would see with what the test rows expect. A fixture points the stored service address at that
 * server, and the check then sends its request, reads the XML reply, and shows a box, opens an
 * address or shows its result in the progress window. Server and checker share one thread, so
 * neither moves until a test runs the event loop, mostly through finished.wait(). Replies, box
 * answers and settings must therefore be in place before that wait.
 */
#include "tests/settings/testsettings.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/urlrecorder.h"

#include "app/checkupdatesdlg.h"
#include "app/httploader.h"
#include "app/updatechecker.h"
#include "app/webpages.h"
#include "core/systeminfo.h"

#include <QApplication>
#include <QDate>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>
#include <QtTest>

namespace {
// The update service on 127.0.0.1: answers every GET with the body set, or never
// answers while silent. Keeps the request lines it received.
class FakeUpdateService : public QObject
{
public:
    FakeUpdateService()
    {
        // No port is given, so the system picks a free one and parallel runs don't collide. A
        // failed listen returns from the constructor before anything is connected.
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        // One signal may stand for several waiting connections, so the loop takes them until none
        // is left. The sockets belong to the server and go with it.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRequest(socket); });
        });
    }
    // Holds the real port only once the constructor has started listening.
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/update").arg(m_server.serverPort()); }

    QByteArray body;
    bool silent = false;
    QList<QByteArray> requestLines;

private:
    // Takes what has arrived as one request and keeps the text before the first line break, such
    // as "GET /update?... HTTP/1.1". The line is recorded even when no answer follows.
    void onRequest(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        requestLines.append(request.left(request.indexOf("\r\n")));
        // The socket stays open, so the client sees a service that is slow rather than a closed
        // connection, and only its own time limit can end the wait.
        if (silent)
            return;
        // The length is counted from the body, so an empty or very large body is still a correctly
        // framed answer. disconnectFromHost() closes only after the written bytes have gone out.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
};

// Both values go into the XML unescaped: a quote or an ampersand in them would make the reply
// malformed.
QByteArray replyOf(const QByteArray &version, const QByteArray &url)
{
    return "<?xml version=\"1.0\"?><anyroot><windows><latest version=\"" + version + "\" url=\"" + url
           + "\"/></windows></anyroot>";
}

// One check's surroundings: the fake service answering with the body, and the
// boxes and opened addresses recorded.
struct CheckFixture
{
    // An empty address means the fake service. The members are built before this body runs, so the
    // service is already listening and its address has a port. Tests create the checker after the
    // fixture, so it is destroyed first, while the store and service still exist.
    explicit CheckFixture(const QByteArray &body, const QString &address = QString())
    {
        service.body = body;
        store.store()->setUpdateServiceAddress(address.isEmpty() ? service.address() : address);
    }
    TestSettings store;
    ScriptedDialogs dialogs;
    UrlRecorder recorder;
    FakeUpdateService service;
};

// How long a test lets the fake service on this machine take to answer: far beyond
// what a busy machine needs, so that only a check that truly gets no answer fails.
constexpr int Patience = 60000;

// The %1 is filled with webSiteAddress() where the rows are built.
const QString noAnswer = QStringLiteral(
    "Unable to retrieve updates information. Please ensure you have a working Internet connection and your "
    "firewall is not blocking Quarrow. You can check for updates manually at:\n%1");
}

class TestUpdateChecker : public QObject
{
    Q_OBJECT

private slots:
    // An empty "opened" means that no address may be opened, although every row answers its box
    // with OK.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("opened");

        // Expected at the end of each opened address; the running version 2.0.0 appears with
        // underscores for dots.
        const QString tracking = QStringLiteral("?utm_source=desktop&utm_campaign=app&v=2_0_0");
        // The reply's %2E is an encoded dot, and the address is expected to open with a plain one.
        QTest::newRow("newer") << replyOf("2.1.0", "https://127.0.0.1/download%2Ehtml")
                               << "New version available!\nYou are using v2.0.0.\nThe latest production version is "
                                  "v2.1.0.\nClick \"OK\" to go to the download page and find out more."
                               << "https://127.0.0.1/download.html" + tracking;
        // "3..0.1" splits into 3, nothing, 0 and 1. Without the empty part it counts as 3.0.1,
        // which is newer than 2.0.0, while the message shows the text as received.
        QTest::newRow("newer, empty part skipped")
            << replyOf("3..0.1", "https://127.0.0.1/d") << "New version available!\nYou are using v2.0.0.\nThe "
                                                          "latest production version is v3..0.1.\nClick \"OK\" to go "
                                                          "to the download page and find out more."
            << "https://127.0.0.1/d" + tracking;
        // The first part decides: 1 is below 2, whatever the larger 9 and 12 after it say.
        QTest::newRow("older") << replyOf("1.9.12", "https://127.0.0.1/d")
                               << "You are using v2.0.0. The latest production version is v1.9.12." << QString();
        // Text that isn't well-formed XML has its own message, different from the one for a
        // readable reply without a usable version.
        QTest::newRow("malformed") << QByteArray("<anyroot><windows>") << "Unable to retrieve update information."
                                   << QString();
        QTest::newRow("two parts") << replyOf("2.1", "https://127.0.0.1/d")
                                   << "Unable to retrieve latest version information." << QString();
        QTest::newRow("not a number") << replyOf("2.x.0", "https://127.0.0.1/d")
                                      << "Unable to retrieve latest version information." << QString();
        QTest::newRow("latest not a direct child")
            << QByteArray("<r><windows><x><latest version=\"9.0.0\" url=\"\"/></x></windows></r>")
            << "Unable to retrieve latest version information." << QString();
        // A spoofed reply never makes the program open a file, a program or another site.
        const QString newer = QStringLiteral("New version available!\nYou are using v2.0.0.\nThe latest production "
                                             "version is v9.0.0.\nClick \"OK\" to go to the download page and find "
                                             "out more.");
        QTest::newRow("spoofed file address") << replyOf("9.0.0", "file:///bin/sh") << newer
                                              << webSiteAddress() + tracking;
        QTest::newRow("spoofed other site") << replyOf("9.0.0", "https://evil.example/quarrow.html") << newer
                                            << webSiteAddress() + tracking;
        QTest::newRow("spoofed look-alike site") << replyOf("9.0.0", "https://127.0.0.1.evil.example/") << newer
                                                 << webSiteAddress() + tracking;
        // Same host as in the accepted rows; only the scheme differs, so the host alone must not
        // be enough.
        QTest::newRow("spoofed plain http") << replyOf("9.0.0", "http://127.0.0.1/d") << newer
                                            << webSiteAddress() + tracking;
        // What stands before the @ is user info; the host is evil.example.
        QTest::newRow("spoofed user info") << replyOf("9.0.0", "https://127.0.0.1@evil.example/") << newer
                                           << webSiteAddress() + tracking;
    }
    void replies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, opened);
        CheckFixture f(body);
        QWidget window;
        UpdateChecker checker(&window);
        checker.setTimeLimit(Patience);
        QSignalSpy finished(&checker, &UpdateChecker::finished);
        // Set before the check because the box appears while finished.wait() is running, when this
        // function can't act.
        f.dialogs.answer(QMessageBox::Ok);

        checker.checkForUpdates(false);
        // Nothing has been answered yet: the window goes on while the service is asked.
        QVERIFY(checker.isChecking());
        // Looked up through the parent window and used only before the wait, since the progress
        // window may be gone afterwards.
        auto *progress = window.findChild<CheckUpdatesDlg *>();
        QVERIFY(progress && progress->isVisible());
        QCOMPARE(progress->text(), QStringLiteral("Checking for Quarrow software updates"));
        // wait() counts only signals emitted after it starts, so the check must not finish inside
        // checkForUpdates().
        QVERIFY(finished.wait(Patience));
        QVERIFY(!checker.isChecking());
        QCOMPARE(f.dialogs.texts(), QStringList{message});
        // The count comes first: a mismatch leaves the function before at(0) could read an empty
        // list.
        QCOMPARE(f.recorder.urls.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(f.recorder.urls.at(0).toString(), opened);
        // Holds for each row, including those whose reply was unusable.
        QCOMPARE(f.store.store()->lastUpdatedCheck(), QDate::currentDate());
    }

    void newerVersionCancelled()
    {
        // Differs from 2.0.0 only in the last part, which must be enough to count as newer.
        CheckFixture f(replyOf("2.0.1", "https://127.0.0.1/d"));
        UpdateChecker checker(nullptr);
        checker.setTimeLimit(Patience);
        QSignalSpy finished(&checker, &UpdateChecker::finished);
        f.dialogs.answer(QMessageBox::Cancel);
        checker.checkForUpdates(false);
        QVERIFY(finished.wait(Patience));
        QCOMPARE(f.dialogs.messages().size(), 1);
        QCOMPARE(f.dialogs.messages().at(0).buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QVERIFY(f.recorder.urls.isEmpty());
    }

    void sameVersionShownForAMoment()
    {
        CheckFixture f(replyOf("2.0.0", "https://127.0.0.1/d"));
        QWidget window;
        UpdateChecker checker(&window);
        checker.setTimeLimit(Patience);
        checker.setConfirmationTime(1000); // long enough to be seen on a busy machine
        QSignalSpy finished(&checker, &UpdateChecker::finished);
        checker.checkForUpdates(false);
        QVERIFY(finished.wait(Patience));
        QVERIFY(f.dialogs.messages().isEmpty());
        // An up-to-date result raises no box; it replaces the text of the progress window.
        // finished arrives while that window is still open, and exactly one must exist, so no
        // second window was made for the result.
        const auto windows = window.findChildren<CheckUpdatesDlg *>();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.at(0)->text(), QStringLiteral("You are using v2.0.0. This is the latest production version."));
        QVERIFY(windows.at(0)->isVisible());
        // Keeps the event loop running until the window is gone. Its default limit of five seconds
        // leaves room for the one-second confirmation time.
        QTRY_VERIFY(window.findChildren<CheckUpdatesDlg *>().isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("address"); // "service" for the fake service
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString none = noAnswer.arg(webSiteAddress());
        QTest::newRow("no answer in time") << "service" << true << QByteArray() << none;
        // 3 << 20 is 3,145,728 digits in well-formed XML. Read normally, it would be a version of
        // one part and give the "latest version information" message, so the no-answer text shows
        // that the size stopped it first.
        QTest::newRow("oversized answer") << "service" << false << replyOf(QByteArray(3 << 20, '9'), "") << none;
        QTest::newRow("nobody listening") << "http://127.0.0.1:1/update" << false << QByteArray() << none;
        QTest::newRow("plain http to another host") << "http://example.org/update" << false << QByteArray() << none;
        QTest::newRow("not a web address") << "file:///etc/passwd" << false << QByteArray() << none;
        QTest::newRow("malformed answer") << "service" << false << QByteArray("<anyroot><windows>")
                                          << "Unable to retrieve update information.";
    }
    void failures()
    {
        QFETCH(QString, address);
        QFETCH(bool, silent);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // Each row runs once as a user's check and once as an automatic one, with a new fixture
        // each time so that boxes and dates don't carry over.
        for (const bool automatic : {false, true}) {
            // The word "service" becomes an empty string, which the fixture replaces with the fake
            // service's address.
            CheckFixture f(body, address == "service" ? QString() : address);
            f.service.silent = silent;
            UpdateChecker checker(nullptr);
            checker.setTimeLimit(silent ? 300 : Patience);
            QSignalSpy finished(&checker, &UpdateChecker::finished);
            QElapsedTimer clock;
            clock.start();
            checker.checkForUpdates(automatic);
            // Even an address that can't be used must report its failure from the event loop, or
            // this wait would miss the signal.
            QVERIFY(finished.wait(Patience));
            // A service that says nothing is given up at the limit; any other
            // failure is told at once, not at the limit.
            if (silent)
                QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed()))); // a coarse timer may fire a little early
            else
                QVERIFY2(clock.elapsed() < Patience / 2, qPrintable(QString::number(clock.elapsed())));
            // Only a check the user asked for reports its failure: the one at
            // start-up puts no box in front of a user without a network.
            QCOMPARE(f.dialogs.texts(), automatic ? QStringList() : QStringList{message});
            // A failed check counts as a check.
            QCOMPARE(f.store.store()->lastUpdatedCheck(), QDate::currentDate());
        }
    }

    // The automatic check is started directly with no session counted, so checkForUpdates() sends
    // its request without asking whether a check is due.
    void requestCarriesItsParameters()
    {
        CheckFixture f(replyOf("2.0.0", "https://127.0.0.1/d"));
        // Interval 2 is expected in the request as f=30, matching the monthly rows of
        // automaticCheckDue.
        f.store.store()->setValue("auto_update_interval", 2);
        UpdateChecker checker(nullptr);
        checker.setTimeLimit(Patience);
        checker.setConfirmationTime(0);
        QSignalSpy finished(&checker, &UpdateChecker::finished);
        checker.checkForUpdates(true);
        QVERIFY(finished.wait(Patience));
        QCOMPARE(f.service.requestLines.size(), 1);
        // The expected text is built by the same function the loader offers, so this proves which
        // parameters are sent; their encoding is tested in requestText().
        const QString expected = HttpLoader::requestText(
            "/update", {{"f", "30"}, {"m", machineUniqueId()}, {"p", osName()}, {"s", "0"}, {"v", "2.0.0"}});
        QCOMPARE(QString::fromLatin1(f.service.requestLines.at(0)), "GET " + expected + " HTTP/1.1");
    }

    void requestText()
    {
        // Parameters are given as v, p, f and come out sorted by name. The slash and ampersand
        // inside a value are encoded, so they can't be taken for separators.
        QCOMPARE(HttpLoader::requestText("https://h/u", {{"v", "2.0.0"}, {"p", "Debian GNU/Linux 12 & co"},
                                                          {"f", "m"}}),
                 QStringLiteral("https://h/u?f=m&p=Debian%20GNU%2FLinux%2012%20%26%20co&v=2.0.0"));
        // Without parameters no question mark is added.
        QCOMPARE(HttpLoader::requestText("https://h/u", {}), QStringLiteral("https://h/u"));
    }

    void automaticCheckDue_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("daysSinceLast"); // INT_MIN: never checked
        QTest::addColumn<bool>("due");
        // One session is too few even if no check was ever made; the next row shows that two are
        // enough.
        QTest::newRow("first starts") << 1 << 1 << INT_MIN << false;
        QTest::newRow("never checked") << 2 << 1 << INT_MIN << true;
        QTest::newRow("interval off") << 5 << 3 << INT_MIN << false;
        QTest::newRow("weekly, 6 days") << 5 << 1 << 6 << false;
        QTest::newRow("weekly, 7 days") << 5 << 1 << 7 << true;
        QTest::newRow("daily, today") << 5 << 0 << 0 << false;
        QTest::newRow("daily, yesterday") << 5 << 0 << 1 << true;
        QTest::newRow("monthly, 29 days") << 5 << 2 << 29 << false;
        // Minus three days puts the last check on 18 June, after the fixed today, and that doesn't
        // count as overdue.
        QTest::newRow("date in the future") << 5 << 0 << -3 << false;
        QTest::newRow("unknown interval: every start") << 5 << 7 << 0 << true;
    }
    void automaticCheckDue()
    {
        QFETCH(int, sessions);
        QFETCH(int, interval);
        QFETCH(int, daysSinceLast);
        QFETCH(bool, due);
        TestSettings store;
        for (int i = 0; i < sessions; ++i)
            store.store()->incrementSessions();
        store.store()->setValue("auto_update_interval", interval);
        // A fixed date passed as an argument keeps the rows independent of the clock. Six days
        // back is 9 June, not yet due weekly; seven is 8 June, due.
        const QDate today(2026, 6, 15);
        // Leaves the date unset for rows that were never checked, and keeps INT_MIN from being
        // negated, which would overflow.
        if (daysSinceLast != INT_MIN)
            store.store()->setLastUpdatedCheck(today.addDays(-daysSinceLast));
        QCOMPARE(UpdateChecker::isAutomaticCheckDue(store.store(), today), due);
    }

    void automaticCheckStartsFromTheEventLoop()
    {
        CheckFixture f(replyOf("2.0.0", "https://127.0.0.1/d"));
        // Two sessions and no earlier check make the check due, as in the "never checked" row.
        f.store.store()->incrementSessions();
        f.store.store()->incrementSessions();
        QWidget window;
        UpdateChecker checker(&window);
        checker.setTimeLimit(Patience);
        checker.setConfirmationTime(0);
        QSignalSpy finished(&checker, &UpdateChecker::finished);
        checker.onAutoCheckForUpdates();
        // The call only schedules the check; it starts once QTRY_VERIFY lets the event loop run.
        QVERIFY(!checker.isChecking());
        QTRY_VERIFY(checker.isChecking());
        QCOMPARE(window.findChild<CheckUpdatesDlg *>()->text(),
                 QStringLiteral("Automatically checking for Quarrow software updates"));
        QVERIFY(finished.wait(Patience));

        // Checked today: not due again.
        checker.onAutoCheckForUpdates();
        // Gives a scheduled check time to start. Without this pause the next line would pass even
        // if one were pending, as the first call showed.
        QTest::qWait(20);
        QVERIFY(!checker.isChecking());
        QCOMPARE(f.service.requestLines.size(), 1);
    }
};

// Creates the QApplication that the widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestUpdateChecker)
#include "tst_updatechecker.moc"
