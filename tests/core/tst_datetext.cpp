#include "core/datetext.h"
#include "localeguard.h"

#include <QtTest>

class TestDateText : public QObject
{
    Q_OBJECT

private slots:
    void parseDateTable_data();
    void parseDateTable();
    void parseLocaleDateTimeTable_data();
    void parseLocaleDateTimeTable();
    void twoDigitYearWindow();
    void parseDateAnyFormatOrder_data();
    void parseDateAnyFormatOrder();
    void parseTimeTable_data();
    void parseTimeTable();
    void dateFormatOfCells_data();
    void dateFormatOfCells();
    void localeTexts_data();
    void localeTexts();
};

void TestDateText::parseDateTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("iso") << "2024-02-29" << "yyyy-MM-dd" << QDate(2024, 2, 29);
    QTest::newRow("no such day") << "2024-02-30" << "yyyy-MM-dd" << QDate();
    QTest::newRow("trimmed") << "  05.01.2024 " << "dd.MM.yyyy" << QDate(2024, 1, 5);
    QTest::newRow("wrong format") << "05/01/2024" << "dd.MM.yyyy" << QDate();
    QTest::newRow("empty") << "" << "dd.MM.yyyy" << QDate();
    QTest::newRow("not a date") << "hello" << "d/M/yy" << QDate();
    QTest::newRow("four digits for two") << "1/2/2024" << "d/M/yy" << QDate();
    QTest::newRow("four-digit year stays") << "1/2/0024" << "d/M/yyyy" << QDate(24, 2, 1);
    QTest::newRow("month names") << "5 Jan 24" << "d MMM yy" << QDate(2024, 1, 5);
    QTest::newRow("compact") << "240105" << "yyMMdd" << QDate(2024, 1, 5);
    QTest::newRow("quoted yy is literal") << "yy 1/2/24" << "'yy' d/M/yy" << QDate(2024, 2, 1);
    QTest::newRow("leap day 2000") << "29/02/00" << "dd/MM/yy" << QDate(2000, 2, 29);
    QTest::newRow("no leap day 2001") << "29/02/01" << "dd/MM/yy" << QDate();
    QTest::newRow("leap day 1996") << "29/02/96" << "dd/MM/yy" << QDate(1996, 2, 29);
    QTest::newRow("weekday of 2024") << "Mon 01/01/24" << "ddd dd/MM/yy" << QDate(2024, 1, 1);
    QTest::newRow("weekday of 1924 only") << "Tue 01/01/24" << "ddd dd/MM/yy" << QDate();
    QTest::newRow("weekday of 1999") << "Friday 01/01/99" << "dddd dd/MM/yy" << QDate(1999, 1, 1);
    QTest::newRow("weekday leap day 2000") << "Tue 29/02/00" << "ddd dd/MM/yy" << QDate(2000, 2, 29);
}

void TestDateText::parseDateTable()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QDate, expected);

    const QDate date = parseDate(text, format);
    QCOMPARE(date, expected);
    QCOMPARE(date.isNull(), !expected.isValid());
    QCOMPARE(parseDateAnyFormat(text, {QStringLiteral("'never'"), format}), expected);
    // Date-times read the same dates, two-digit years included.
    const QDateTime dateTime = parseLocaleDateTime(text.trimmed(), format);
    QCOMPARE(dateTime.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(dateTime.date(), expected);
}

void TestDateText::parseLocaleDateTimeTable_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDateTime>("expected");

    QTest::newRow("time") << "en_US" << "1/2/24 13:04:05" << "d/M/yy HH:mm:ss"
                          << QDateTime(QDate(2024, 2, 1), QTime(13, 4, 5));
    QTest::newRow("am pm") << "en_US" << "1:04 PM 29/02/00" << "h:mm AP dd/MM/yy"
                           << QDateTime(QDate(2000, 2, 29), QTime(13, 4));
    QTest::newRow("time only") << "en_US" << "23:59" << "HH:mm" << QDateTime(QDate(1900, 1, 1), QTime(23, 59));
    QTest::newRow("German month") << "de_DE" << "5. März 24" << "d. MMMM yy"
                                  << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    QTest::newRow("English month in German") << "de_DE" << "5. March 24" << "d. MMMM yy" << QDateTime();
    QTest::newRow("German weekday of 2024") << "de_DE" << "Di. 5.3.24" << "ddd d.M.yy"
                                            << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    QTest::newRow("not trimmed") << "en_US" << " 1/2/24" << "d/M/yy" << QDateTime();
}

void TestDateText::parseLocaleDateTimeTable()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QDateTime, expected);

    LocaleGuard guard(locale);
    const QDateTime dateTime = parseLocaleDateTime(text, format);
    QCOMPARE(dateTime.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(dateTime, expected);
}

void TestDateText::twoDigitYearWindow()
{
    const QString format = QStringLiteral("d/M/yy");
    for (int yy = 0; yy < 100; ++yy) {
        const int year = yy < 30 ? 2000 + yy : 1900 + yy;
        const QString text = QStringLiteral("5/1/%1").arg(yy, 2, 10, QLatin1Char('0'));
        QCOMPARE(parseDate(text, format), QDate(year, 1, 5));
        QCOMPARE(parseLocaleDateTime(text, format).date(), QDate(year, 1, 5));
    }
}

void TestDateText::parseDateAnyFormatOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<QDate>("expected");

    const QStringList dayFirst{"dd/MM/yyyy", "MM/dd/yyyy"};
    const QStringList monthFirst{"MM/dd/yyyy", "dd/MM/yyyy"};
    QTest::newRow("day first") << "01/02/2024" << dayFirst << QDate(2024, 2, 1);
    QTest::newRow("month first") << "01/02/2024" << monthFirst << QDate(2024, 1, 2);
    QTest::newRow("first that fits") << "13/02/2024" << monthFirst << QDate(2024, 2, 13);
    QTest::newRow("none fits") << "2024-02-30" << QStringList{"yyyy-MM-dd"} << QDate();
    QTest::newRow("no formats") << "2024-02-03" << QStringList() << QDate();
}

void TestDateText::parseDateAnyFormatOrder()
{
    QFETCH(QString, text);
    QFETCH(QStringList, formats);
    QFETCH(QDate, expected);

    QCOMPARE(parseDateAnyFormat(text, formats), expected);
}

void TestDateText::parseTimeTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("expected");

    QTest::newRow("hours and minutes") << "23:59" << QTime(23, 59);
    QTest::newRow("with seconds") << " 07:05:09 " << QTime(7, 5, 9);
    QTest::newRow("single digits") << "7:5" << QTime(7, 5);
    QTest::newRow("midnight at 24") << "24:00:00" << QTime();
    QTest::newRow("fraction of seconds") << "12:30:15.5" << QTime();
    QTest::newRow("am pm") << "1:30 pm" << QTime();
    QTest::newRow("hours only") << "12" << QTime();
    QTest::newRow("empty") << "" << QTime();
}

void TestDateText::parseTimeTable()
{
    QFETCH(QString, text);
    QFETCH(QTime, expected);

    const QTime time = parseTime(text);
    QCOMPARE(time.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(time, expected);
}

void TestDateText::localeTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("longDate");
    QTest::addColumn<QString>("formattedDate");
    QTest::addColumn<QString>("formattedDateTime");
    QTest::addColumn<QString>("noTime");
    QTest::addColumn<QString>("someTime");
    QTest::addColumn<QString>("longTime");

    QTest::newRow("en") << "en_US" << "Tuesday, March 5, 2024" << "5 Mar 2024" << "Mar 5 13:04"
                        << "<0.001 second(s)" << "1.5 second(s)" << "1,234.57 second(s)";
    QTest::newRow("de") << "de_DE" << "Dienstag, 5. März 2024" << "5 März 2024" << "März 5 13:04"
                        << "<0,001 second(s)" << "1,5 second(s)" << "1.234,57 second(s)";
}

void TestDateText::localeTexts()
{
    QFETCH(QString, locale);
    QFETCH(QString, longDate);
    QFETCH(QString, formattedDate);
    QFETCH(QString, formattedDateTime);
    QFETCH(QString, noTime);
    QFETCH(QString, someTime);
    QFETCH(QString, longTime);

    LocaleGuard guard(locale);
    const QDate date(2024, 3, 5);
    QCOMPARE(localeDateString(date), longDate);
    QCOMPARE(localeDateStringWithFormat(date, QStringLiteral("d MMM yyyy")), formattedDate);
    const QDateTime dateTime(date, QTime(13, 4, 5), Qt::UTC);
    QCOMPARE(localeDateTimeStringWithFormat(dateTime, QStringLiteral("MMM d HH:mm")), formattedDateTime);
    QVERIFY(localeDateTimeString(dateTime).startsWith(longDate));
    QCOMPARE(elapsedSecondsText(0), noTime);
    QCOMPARE(elapsedSecondsText(1500), someTime);
    QCOMPARE(elapsedSecondsText(1234567), longTime); // six significant digits
}

void TestDateText::dateFormatOfCells_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("expected");

    QTest::newRow("padded ISO dates") << "yyyy-M-d" << QStringList{"2012-01-07", "2012-01-10"} << "yyyy-MM-dd";
    QTest::newRow("unpadded dates") << "d.M.yyyy" << QStringList{"30.12.2023", "2.1.2024"} << "d.M.yyyy";
    QTest::newRow("padded month, day never below 10")
        << "M/d/yyyy" << QStringList{"01/15/2024", "02/20/2024"} << "MM/dd/yyyy";
    QTest::newRow("padded day, month never below 10")
        << "d/M/yy" << QStringList{"05/11/24", "15/12/24"} << "dd/MM/yy";
    QTest::newRow("padded day, unpadded month")
        << "d-M-yyyy" << QStringList{"05-1-2024", "06-2-2024"} << "dd-M-yyyy";
    QTest::newRow("nothing shows the form") << "yyyy-M-d" << QStringList{"2024-11-15", "2024-12-20"} << "yyyy-M-d";
    QTest::newRow("most cells decide")
        << "yyyy-M-d" << QStringList{"2024-1-5", "2024-02-06", "2024-03-07", " 2024-04-08 "} << "yyyy-MM-dd";
    QTest::newRow("cells that are no dates say nothing")
        << "yyyy-M-d" << QStringList{"n/a", "", "2024-1-5"} << "yyyy-M-d";
    QTest::newRow("two-digit fields and names stay")
        << "dd MMM yyyy" << QStringList{"05 Jan 2024"} << "dd MMM yyyy";
    QTest::newRow("quoted letters stay") << "yyyy-M-d 'd'" << QStringList{"2024-01-05 d"} << "yyyy-MM-dd 'd'";
}

void TestDateText::dateFormatOfCells()
{
    QFETCH(QString, format);
    QFETCH(QStringList, cells);
    QFETCH(QString, expected);

    QCOMPARE(::dateFormatOfCells(format, cells), expected);
}

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_datetext.moc"
