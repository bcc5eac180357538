/*
 * Compares hmacMd5 with fixed digests written as lowercase hex. Qt Test fills the table through
 * vectors_data and then calls vectors once for each row, so a failure names the row it came from.
 * The function is called with the text first and the key second, and as both are QString, swapping
 * them would still compile. QTEST_APPLESS_MAIN runs the rows without an application object.
 */
#include "transforms/other/transformhash.h"

#include <QtTest>

// HMAC-MD5 against RFC 2202's vectors whose key and data are text (the key's
// block-size boundary is in the Hash cases).
class TestHmacMd5 : public QObject
{
    Q_OBJECT

private slots:
    void vectors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rfc2202 case 1") << QString(16, QChar(0x0b)) << "Hi There"
                                        << "9294727a3638bb1c13f48ef8158bfc9d";
        QTest::newRow("rfc2202 case 2") << "Jefe"
                                        << "what do ya want for nothing?"
                                        << "750c783e6ab0b503eaa86e310a5db738";
        QTest::newRow("rfc2202 case 5") << QString(16, QChar(0x0c)) << "Test With Truncation"
                                        << "56461ef2342edc00f9bab995690efd4c";
        QTest::newRow("empty key and text") << QString() << QString() << "74e6f7298a9c2d168935f58c001bad88";
    }

    void vectors()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(hmacMd5(text, key), expected);
    }
};

QTEST_APPLESS_MAIN(TestHmacMd5)
#include "tst_hmacmd5.moc"
