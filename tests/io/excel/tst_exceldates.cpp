/*
 * Checks the conversion between spreadsheet serial numbers and calendar parts, in the 1900 and the
 * 1904 day count, and the decision whether a number format shows a date. Unpacking is compared
 * with a table of expected texts. Packing is checked by taking unpacked serials back to where they
 * began, so it rests on unpacking being right.
 */
#include "io/excel/exceldates.h"

#include <QtTest>

using excel::DateParts;

Q_DECLARE_METATYPE(DateParts)

namespace {
// Compared as text, a mismatch prints as two readable dates.
QString text(const DateParts &p)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour, p.minute,
                             p.second, p.millisecond);
}
}

class TestExcelDates : public QObject
{
    Q_OBJECT

private slots:
    void unpack_data();
    void unpack();
    void packIsTheInverse();
    void dateFormats_data();
    void dateFormats();
};

void TestExcelDates::unpack_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QString>("expected"); // empty: no date

    QTest::newRow("first day") << 1.0 << false << "1900-01-01 00:00:00.000";
    QTest::newRow("before the day that never was") << 59.0 << false << "1900-02-28 00:00:00.000";
    // Spreadsheets count a leap day in 1900 that the calendar lacks, so 59 and 61 are neighbouring
    // days.
    QTest::newRow("29 February 1900 never was") << 60.0 << false << QString();
    QTest::newRow("after it") << 61.0 << false << "1900-03-01 00:00:00.000";
    QTest::newRow("with milliseconds") << 45356.588300347222 << false << "2024-03-05 14:07:09.150";
    // The fraction is 86399999.999 ms, which rounds to a full day, so the date has to move on as
    // well.
    QTest::newRow("a hair before midnight rounds up") << 45356.99999999999 << false << "2024-03-06 00:00:00.000";
    QTest::newRow("time alone") << 0.5 << false << "1899-12-31 12:00:00.000";
    QTest::newRow("negative") << -1.0 << false << QString();
    QTest::newRow("last day") << 2958465.0 << false << "9999-12-31 00:00:00.000";
    QTest::newRow("past the last day") << 2958466.0 << false << QString();
    QTest::newRow("not a number") << qQNaN() << false << QString();
    QTest::newRow("1904 day 0") << 0.0 << true << "1904-01-01 00:00:00.000";
    // The same day as 45356 above: the 1904 count runs 1462 days behind, and 45356 - 1462 = 43894.
    QTest::newRow("1904 system") << 43894.25 << true << "2024-03-05 06:00:00.000";
}

void TestExcelDates::unpack()
{
    QFETCH(double, serial);
    QFETCH(bool, date1904);
    QFETCH(QString, expected);
    DateParts parts;
    const bool ok = excel::unpackSerialDate(serial, date1904, &parts);
    QCOMPARE(ok, !expected.isEmpty());
    if (ok)
        QCOMPARE(text(parts), expected);
}

void TestExcelDates::packIsTheInverse()
{
    for (const bool date1904 : {false, true}) {
        // The last day differs by the same 1462: 2958465 - 1462 = 2957003. Serial 60 is left out,
        // having no date to come back from.
        for (const double serial : {1.0, 59.0, 61.0, 45356.5883, date1904 ? 2957003.999 : 2958465.999}) {
            DateParts parts;
            QVERIFY(excel::unpackSerialDate(serial, date1904, &parts));
            // Compared in whole milliseconds, 86400000 to the day, since a double seldom holds a
            // fraction of a day exactly.
            QCOMPARE(qRound64(excel::packSerialDate(parts, date1904) * 86400000.0), qRound64(serial * 86400000.0));
        }
    }
    // No date: the time alone.
    QCOMPARE(excel::packSerialDate({0, 0, 0, 6, 0, 0, 0}, false), 0.25);
}

void TestExcelDates::dateFormats_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("date");

    QTest::newRow("general") << 0 << QString() << false;
    QTest::newRow("built-in short date") << 14 << QString() << true;
    QTest::newRow("built-in time") << 21 << QString() << true;
    QTest::newRow("built-in text") << 49 << QString() << false;
    QTest::newRow("custom date") << 164 << "dd/mm/yyyy hh:mm:ss.000" << true;
    QTest::newRow("elapsed hours") << 165 << "[h]:mm" << true;
    // The d in [Red] is no day, although the bracketed [h] above does count as time.
    QTest::newRow("currency with locale") << 166 << "[$-409]#,##0.00;[Red]-#,##0.00" << false;
    QTest::newRow("quoted letters") << 167 << "0.00\" days\"" << false;
    QTest::newRow("escaped letter") << 168 << "0\\h" << false;
    QTest::newRow("scientific") << 169 << "0.00E+00" << false;
    QTest::newRow("general word") << 170 << "General" << false;
    // The first section, here a plain 0, decides.
    QTest::newRow("date in a later section only") << 171 << "0;yyyy" << false;
}

void TestExcelDates::dateFormats()
{
    QFETCH(int, id);
    QFETCH(QString, code);
    QFETCH(bool, date);
    QCOMPARE(excel::isDateNumberFormat(id, code), date);
}

QTEST_APPLESS_MAIN(TestExcelDates)
#include "tst_exceldates.moc"
