/*
 * Checks BatchSettings, which maps a row number and an alias to a location and also holds the log
 * settings, first alone and then through its XML form. The first four tests work on the object in
 * memory. The last two go through appendBatchSettings() and readBatchSettings(), once as a round
 * trip and once from hand-written XML that shows the defaults and conversions on reading.
 */
#include "document/batchsettings.h"
#include "document/batchsettingsxml.h"
#include "document/documentxml.h"

#include <QtTest>

class TestBatchSettings : public QObject
{
    Q_OBJECT

private slots:
    void newRecordIsEmpty();
    void rowCountFollowsHighestRow();
    void keysAreExactAndReplaced();
    void clearRestoresNewState();
    void roundTripThroughDocument();
    void readingDefaults_data();
    void readingDefaults();
};

void TestBatchSettings::newRecordIsEmpty()
{
    const BatchSettings batch;
    QCOMPARE(batch.rowCount(), 0);
    QVERIFY(batch.isEmpty());
    QCOMPARE(batch.value(0, "in"), QString());
    QVERIFY(!batch.isLoggingEnabled());
    QCOMPARE(batch.logFile(), QString());
    QVERIFY(!batch.appendToLog());
    // Checked after the lookup above, so it also shows that asking for an absent key does not add
    // it.
    QVERIFY(batch.keys().isEmpty());
}

void TestBatchSettings::rowCountFollowsHighestRow()
{
    BatchSettings batch;
    // A key counts even when its location is empty. The row count is the highest row plus one, so
    // row 4 alone gives 5, and adding row 1 afterwards leaves it at 5 although only two keys
    // exist.
    batch.setValue({4, "in"}, QString());
    QCOMPARE(batch.rowCount(), 5);
    QVERIFY(!batch.isEmpty());
    batch.setValue({1, "in"}, "a.csv");
    QCOMPARE(batch.rowCount(), 5);
    QCOMPARE(batch.keys().size(), 2);
}

void TestBatchSettings::keysAreExactAndReplaced()
{
    BatchSettings batch;
    batch.setValue({0, "in"}, "first.csv");
    batch.setValue({0, "in"}, "second.csv");
    // Aliases are compared by case: "IN" makes a second key, while the repeated "in" above
    // replaces its value.
    batch.setValue({0, "IN"}, "upper.csv");
    QCOMPARE(batch.value(0, "in"), QStringLiteral("second.csv"));
    QCOMPARE(batch.value(0, "IN"), QStringLiteral("upper.csv"));
    QCOMPARE(batch.keys().size(), 2);
}

void TestBatchSettings::clearRestoresNewState()
{
    BatchSettings batch;
    batch.setValue({3, "in"}, "a.csv");
    batch.setLogging(true, "/tmp/log.txt", true);
    batch.clear();
    QVERIFY(batch == BatchSettings());
    QCOMPARE(batch.rowCount(), 0);
}

void TestBatchSettings::roundTripThroughDocument()
{
    BatchSettings batch;
    batch.setValue({0, "in"}, "/data/a b&c.csv");
    batch.setValue({2, "out"}, "/out/{date}.csv");
    batch.setValue({5, ""}, QString()); // empty alias and location: both left out
    batch.setLogging(true, "/logs/r\u00e9sum\u00e9.log", true);

    QDomDocument document = newDomDocument("Quarrow");
    QDomElement root = document.createElement("root");
    document.appendChild(root);
    appendBatchSettings(document, root, batch);

    // The row 5 entry was set last and also has the highest row, so it is the last element in
    // either order.
    const QDomElement empty = root.firstChildElement("batch_values").lastChildElement("batch_value");
    QVERIFY(!empty.hasAttribute("alias"));
    QVERIFY(!empty.hasAttribute("value"));
    QCOMPARE(empty.attribute("row"), QStringLiteral("5"));

    BatchSettings read;
    // Reading must replace what the object held. Were this entry merged in, the row count would be
    // 10 instead of 6.
    read.setValue({9, "stale"}, "x");
    readBatchSettings(root, &read);
    QVERIFY(read == batch);
    QCOMPARE(read.rowCount(), 6);
}

void TestBatchSettings::readingDefaults_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("logging");
    QTest::addColumn<QString>("logFile");

    QTest::newRow("no batch elements") << "<root/>" << 0 << QString() << false << QString();
    QTest::newRow("row that is no number reads as 0")
        << "<root><batch_values><batch_value row='x' alias='in' value='a.csv'/></batch_values></root>" << 1
        << "a.csv" << false << QString();
    // %3A is a colon and %5C a backslash; the locations come back decoded and with forward
    // slashes. An enabled value of 7 shows that a number other than 1 also switches logging on.
    QTest::newRow("windows separators")
        << "<root><batch_values><batch_value row='0' alias='in' value='C%3A%5Cdata%5Ca.csv'/></batch_values>"
           "<batch_logging enabled='7' path='C%3A%5Clog.txt' mode='0'/></root>"
        << 1 << "C:/data/a.csv" << true << "C:/log.txt";
}

void TestBatchSettings::readingDefaults()
{
    QFETCH(QString, xml);
    QFETCH(int, rowCount);
    QFETCH(QString, value);
    QFETCH(bool, logging);
    QFETCH(QString, logFile);
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    BatchSettings batch;
    readBatchSettings(document.documentElement(), &batch);
    QCOMPARE(batch.rowCount(), rowCount);
    QCOMPARE(batch.value(0, "in"), value);
    QCOMPARE(batch.isLoggingEnabled(), logging);
    QCOMPARE(batch.logFile(), logFile);
    QVERIFY(!batch.appendToLog());
}

QTEST_GUILESS_MAIN(TestBatchSettings)
#include "tst_batchsettings.moc"
