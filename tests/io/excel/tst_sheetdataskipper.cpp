#include "io/excel/sheetdataskipper.h"

#include <QBuffer>
#include <QtTest>

namespace {
// Hands on its text a few bytes at a time, as a zip entry may, so that markup is
// cut between reads anywhere.
class TrickleDevice : public QIODevice
{
public:
    TrickleDevice(const QByteArray &text, int step) : m_text(text), m_step(step) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 size = qMin<qint64>(qMin<qint64>(maxSize, m_step), m_text.size() - m_at);
        memcpy(data, m_text.constData() + m_at, size_t(size));
        m_at += int(size);
        return size;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_text;
    int m_step;
    int m_at = 0;
};
}

class TestSheetDataSkipper : public QObject
{
    Q_OBJECT

private slots:
    void rowsLeftOut_data();
    void rowsLeftOut();
    void stopWhileSkipping();
};

void TestSheetDataSkipper::rowsLeftOut_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("rows") << QByteArray("<?xml version=\"1.0\"?><worksheet><dimension ref=\"A1\"/><sheetData><row r=\"1\">"
                                        "<c r=\"A1\"><v>1</v></c></row></sheetData><pageMargins/></worksheet>")
                          << QByteArray("<?xml version=\"1.0\"?><worksheet><dimension ref=\"A1\"/><sheetData></sheetData>"
                                        "<pageMargins/></worksheet>");
    QTest::newRow("prefixed names") << QByteArray("<x:worksheet xmlns:x=\"m\"><x:sheetData ><x:row/></x:sheetData ><x:a/></x:worksheet>")
                                    << QByteArray("<x:worksheet xmlns:x=\"m\"><x:sheetData ></x:sheetData ><x:a/></x:worksheet>");
    QTest::newRow("empty element") << QByteArray("<worksheet><sheetData/><row/></worksheet>")
                                   << QByteArray("<worksheet><sheetData/><row/></worksheet>");
    QTest::newRow("comments, sections and instructions hide no tags")
        << QByteArray("<worksheet><!-- <sheetData> --><sheetData><row><c><is><t><![CDATA[</sheetData>]]></t></is></c>"
                      "</row><!-- </sheetData> --><?q </sheetData>?></sheetData><after/></worksheet>")
        << QByteArray("<worksheet><!-- <sheetData> --><sheetData></sheetData><after/></worksheet>");
    QTest::newRow("'>' in attributes") << QByteArray("<worksheet><sheetData a=\"x>y\"><row b='</sheetData>'/></sheetData><z/></worksheet>")
                                       << QByteArray("<worksheet><sheetData a=\"x>y\"></sheetData><z/></worksheet>");
    QTest::newRow("only the sheet's own") << QByteArray("<worksheet><extLst><sheetData><row/></sheetData></extLst>"
                                                        "<sheetDataX><r/></sheetDataX><sheetData><row/></sheetData></worksheet>")
                                          << QByteArray("<worksheet><extLst><sheetData><row/></sheetData></extLst>"
                                                        "<sheetDataX><r/></sheetDataX><sheetData></sheetData></worksheet>");
    QTest::newRow("document type with a subset: as it is")
        << QByteArray("<!DOCTYPE w [<!ENTITY e \"x\">]><worksheet><sheetData><row/></sheetData></worksheet>")
        << QByteArray("<!DOCTYPE w [<!ENTITY e \"x\">]><worksheet><sheetData><row/></sheetData></worksheet>");
    QTest::newRow("cut off in the rows") << QByteArray("<worksheet><sheetData><row><c")
                                         << QByteArray("<worksheet><sheetData>");
}

void TestSheetDataSkipper::rowsLeftOut()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, expected);
    for (const int step : {1, 2, 7, 1 << 20}) {
        TrickleDevice source(sheet, step);
        excel::SheetDataSkipper skipper(&source, nullptr);
        QByteArray read;
        char buffer[5];
        for (qint64 n; (n = skipper.read(buffer, sizeof buffer)) > 0;)
            read.append(buffer, int(n));
        QCOMPARE(read, expected);
        QVERIFY(!skipper.stopped());
    }
}

void TestSheetDataSkipper::stopWhileSkipping()
{
    // Rows of some megabytes: the question is asked while they are passed over,
    // and a no ends the read there, short of what follows.
    QByteArray sheet = "<worksheet><sheetData>";
    for (int r = 1; r <= 200000; ++r)
        sheet += "<row r=\"" + QByteArray::number(r) + "\"><c><v>1</v></c></row>";
    sheet += "</sheetData><end/></worksheet>";
    for (const bool goOn : {true, false}) {
        QBuffer source(&sheet);
        source.open(QIODevice::ReadOnly);
        int asked = 0;
        excel::SheetDataSkipper skipper(&source, [&] {
            ++asked;
            return goOn;
        });
        const QByteArray read = skipper.readAll();
        QVERIFY(asked >= 1);
        QCOMPARE(skipper.stopped(), !goOn);
        QCOMPARE(read, goOn ? QByteArray("<worksheet><sheetData></sheetData><end/></worksheet>")
                            : QByteArray("<worksheet><sheetData>"));
    }
}

QTEST_GUILESS_MAIN(TestSheetDataSkipper)
#include "tst_sheetdataskipper.moc"
