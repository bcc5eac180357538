#include "io/textsource.h"
#include "io/utf8decoder.h"

#include <QBuffer>
#include <QTextCodec>
#include <QtTest>

namespace {
// The whole text of bytes read through a source of chunks of chunkSize bytes.
QString readAllInChunks(const QByteArray &bytes, const char *codec, int chunkSize, qint64 *invalid = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TextSource source(&buffer, QTextCodec::codecForName(codec), false);
    source.setChunkSize(chunkSize);
    QString text;
    QString chunk;
    while (source.readChunk(chunk))
        text += chunk;
    if (invalid)
        *invalid = source.invalidUtf8Count();
    return text;
}
} // namespace

class TestTextSource : public QObject
{
    Q_OBJECT

private slots:
    void utf8SameInEveryChunking_data();
    void utf8SameInEveryChunking();
    void brokenOffSequenceAtTheEnd();
    void otherCodecsBrokenOffAtTheEnd();
    void firstInvalidByteLine();
    void lineOfCharacter_data();
    void lineOfCharacter();
    void emptyUtf8Pieces();
};

void TestTextSource::utf8SameInEveryChunking_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("invalid");

    const QChar bad = QChar::ReplacementCharacter;
    QTest::newRow("letters of every length") << QByteArray("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z")
                                             << QString::fromUtf8("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z") << 0;
    // E0 must be followed by A0..BF: E0 and 9A are each invalid, wherever a chunk ends.
    QTest::newRow("E0 9A") << QByteArray("ab\xe0\x9a" "cd") << QString("ab") + bad + bad + "cd" << 2;
    QTest::newRow("lone continuation bytes") << QByteArray("\x80x\xbf") << QString(bad) + "x" + bad << 2;
    QTest::newRow("overlong and beyond Unicode") << QByteArray("\xc0\x80|\xf4\x90\x80\x80|\xf8")
                                                 << QString(2, bad) + "|" + QString(4, bad) + "|" + bad << 7;
    QTest::newRow("surrogate half") << QByteArray("\xed\xa0\x80!") << QString(3, bad) + "!" << 3;
    QTest::newRow("sequence broken by a new lead") << QByteArray("\xe2\x82\xc3\xa9")
                                                   << QString(2, bad) + QChar(0xe9) << 2;
    QTest::newRow("byte order mark dropped") << QByteArray("\xef\xbb\xbf" "a\xef\xbb\xbf")
                                             << QString("a") + QChar(0xfeff) << 0;
    QTest::newRow("Latin-1 export") << QByteArray("caf\xe9\nna\xefve\n") << QString("caf") + bad + "\nna" + bad
                                                                                 + "ve\n"
                                    << 2;
    QString ascii;
    QByteArray asciiBytes;
    for (int i = 0; i < 100; ++i) {
        ascii += QStringLiteral("row %1,\u00e9\n").arg(i);
        asciiBytes += QStringLiteral("row %1,\u00e9\n").arg(i).toUtf8();
    }
    QTest::newRow("long runs of ASCII") << asciiBytes << ascii << 0;
}

void TestTextSource::utf8SameInEveryChunking()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, invalid);
    // Qt's own decoder of a whole text is the reference.
    QCOMPARE(QString::fromUtf8(bytes), text);
    for (const int chunkSize : {1, 2, 3, 4, 5, 6, 7, 1 << 15}) {
        qint64 counted = -1;
        QCOMPARE(readAllInChunks(bytes, "UTF-8", chunkSize, &counted), text);
        QCOMPARE(counted, qint64(invalid));
    }
}

void TestTextSource::brokenOffSequenceAtTheEnd()
{
    // Unfinished at the very end: one U+FFFD per byte, as in the middle of a text.
    const QChar bad = QChar::ReplacementCharacter;
    for (const int chunkSize : {1, 2, 3, 7}) {
        QCOMPARE(readAllInChunks("ab\xe2\x82", "UTF-8", chunkSize), QString("ab") + bad + bad);
        QCOMPARE(readAllInChunks("\xf0\x9f\x98", "UTF-8", chunkSize), QString(3, bad));
        QCOMPARE(readAllInChunks("\xe0", "UTF-8", chunkSize), QString(bad));
    }
}

void TestTextSource::otherCodecsBrokenOffAtTheEnd()
{
    const QChar bad = QChar::ReplacementCharacter;
    for (const int chunkSize : {1, 3, 7}) {
        QCOMPARE(readAllInChunks(QByteArray("a\0b\0c", 5), "UTF-16LE", chunkSize), QString("ab") + bad);
        QCOMPARE(readAllInChunks(QByteArray("a\0b\0", 4), "UTF-16LE", chunkSize), QString("ab"));
        QCOMPARE(readAllInChunks("caf\xe9", "ISO-8859-1", chunkSize), QString::fromUtf8("caf\xc3\xa9"));
    }
}

void TestTextSource::firstInvalidByteLine()
{
    for (const int chunkSize : {1, 4, 1 << 15}) {
        QBuffer buffer;
        buffer.setData("one\r\ntwo\rthree\n\nfive \xe9t\xe9\n\xff");
        buffer.open(QIODevice::ReadOnly);
        TextSource source(&buffer, QTextCodec::codecForName("UTF-8"), true);
        source.setChunkSize(chunkSize);
        QString chunk;
        while (source.readChunk(chunk)) {
        }
        QCOMPARE(source.invalidUtf8Count(), qint64(3));
        QCOMPARE(source.lineOfFirstInvalidUtf8(), qint64(5));
    }
}

void TestTextSource::lineOfCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("line");

    QTest::newRow("first character") << "abc" << 0 << 1;
    QTest::newRow("after LF") << "a\nb" << 2 << 2;
    QTest::newRow("after CR LF") << "a\r\nb\r\nc" << 6 << 3;
    QTest::newRow("after lone CR") << "a\rb\rc" << 4 << 3;
    QTest::newRow("on the LF of a CR LF") << "a\r\nb" << 2 << 2;
}

void TestTextSource::lineOfCharacter()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, line);
    for (const int chunkSize : {1, 2, 100}) {
        TextSource inMemory(text);
        inMemory.setChunkSize(chunkSize);
        QCOMPARE(inMemory.lineOfCharacter(offset), qint64(line));

        QBuffer buffer;
        buffer.setData(text.toUtf8());
        buffer.open(QIODevice::ReadOnly);
        TextSource onDevice(&buffer, QTextCodec::codecForName("UTF-8"), false);
        onDevice.setChunkSize(chunkSize);
        QCOMPARE(onDevice.lineOfCharacter(offset), qint64(line));
    }
}

// Pieces of no bytes, with no storage behind them, decode to nothing and leave
// alone a sequence held from the piece before.
void TestTextSource::emptyUtf8Pieces()
{
    Utf8Decoder decoder;
    QString out = QStringLiteral("stale");
    decoder.decode(nullptr, 0, out);
    QVERIFY(out.isEmpty());
    decoder.decode("a\xc3", 2, out);
    QCOMPARE(out, QStringLiteral("a"));
    decoder.decode(nullptr, 0, out);
    QVERIFY(out.isEmpty());
    decoder.decode("\xa9", 1, out);
    QCOMPARE(out, QString::fromUtf8("\xc3\xa9"));
    decoder.finish(out);
    QVERIFY(out.isEmpty());
    QCOMPARE(decoder.invalidCount(), qint64(0));
}

QTEST_GUILESS_MAIN(TestTextSource)
#include "tst_textsource.moc"
