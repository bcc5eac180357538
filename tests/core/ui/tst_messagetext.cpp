#include "core/ui/messagetext.h"
#include "tests/support/darkappearance.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

class TestMessageText : public QObject
{
    Q_OBJECT

private slots:
    void linesBreakOnlyWhereTheyMust_data();
    void linesBreakOnlyWhereTheyMust();
    void aShortTextTakesAPlainLabelsSize_data();
    void aShortTextTakesAPlainLabelsSize();
    void theAreaShowsTheWholeTextWithinItsRoom_data();
    void theAreaShowsTheWholeTextWithinItsRoom();
};

namespace {
const QString DeepFolder = QStringLiteral("/home/someone/Documents/projects/sales-archive/2024/quarter-one/"
                                          "january-orders/exported-from-accounting");

// The widest of the lines, as drawn: the spaces that end a line hang past it.
int widest(const QStringList &lines, const QFont &font)
{
    const QFontMetrics metrics(font);
    int most = 0;
    for (QString line : lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        most = qMax(most, metrics.horizontalAdvance(line));
    }
    return most;
}
} // namespace

void TestMessageText::linesBreakOnlyWhereTheyMust_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("room");        // the width: as wide as this text
    QTest::addColumn<QString>("breaksAfter"); // what every line but the last ends with; empty: anywhere
    QTest::newRow("a path at its separators")
        << QStringLiteral("/home/someone/Documents/projects/sales/archive/2024/quarter/january/pivot.csv")
        << QStringLiteral("/home/someone/Documents/") << QStringLiteral("/");
    QTest::newRow("words at their spaces")
        << QStringLiteral("Do you wish to disable auto run (you can turn it on again at any time)?")
        << QStringLiteral("Do you wish to disable") << QStringLiteral(" ");
    QTest::newRow("a file name longer than a line")
        << QStringLiteral("/tmp/") + QString(120, QLatin1Char('n')) + QStringLiteral(".csv") << QStringLiteral("nnnnnnnnnn")
        << QString();
    QTest::newRow("a path with backslashes")
        << QStringLiteral("C:\\Users\\someone\\Documents\\projects\\sales-archive\\2024\\pivot.csv")
        << QStringLiteral("C:\\Users\\some") << QString();
}

// Joined again, the lines are the text: a break is never a character put in or one
// left out, and no line is wider than the room.
void TestMessageText::linesBreakOnlyWhereTheyMust()
{
    QFETCH(QString, text);
    QFETCH(QString, room);
    QFETCH(QString, breaksAfter);
    const QFont font = QApplication::font();
    const int width = QFontMetrics(font).horizontalAdvance(room);

    const QStringList lines = wrappedLines(text, font, width);
    QVERIFY2(lines.size() > 1, qPrintable(lines.join(QLatin1Char('|'))));
    QCOMPARE(lines.join(QString()), text);
    QVERIFY2(widest(lines, font) <= width, qPrintable(lines.join(QLatin1Char('|'))));
    if (!breaksAfter.isEmpty()) {
        for (int i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(lines.at(i).endsWith(breaksAfter), qPrintable(lines.join(QLatin1Char('|'))));
    }
    // Unwrapped, each line of the text is a line.
    const QString twoLines = text + QLatin1Char('\n') + room;
    QCOMPARE(wrappedLines(twoLines, font, -1), (QStringList{text, room}));
}

void TestMessageText::aShortTextTakesAPlainLabelsSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one line") << QStringLiteral("Save changes?");
    QTest::newRow("a list") << QStringLiteral("Output items in '/tmp/sales.transform' write to these file(s):\n\n"
                                              "/tmp/pivot.csv (Write mode=Overwrite, exists)\n\nDo you wish to "
                                              "disable auto run (you can re-enable it any time)?");
}

// Where it fits unwrapped it takes the room a plain label would: a short message
// looks as it always did.
void TestMessageText::aShortTextTakesAPlainLabelsSize()
{
    QFETCH(QString, text);
    WrappingLabel wrapping(text);
    QLabel plain(text);
    QCOMPARE(wrapping.sizeHint(), plain.sizeHint());
    // Its lines wrap at its width only where they must.
    QCOMPARE(wrapping.heightForWidth(plain.sizeHint().width()), plain.sizeHint().height());
}

void TestMessageText::theAreaShowsTheWholeTextWithinItsRoom_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("depth"); // of the folder, in copies of the deep folder
    QTest::addColumn<bool>("wraps");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<bool>("dark"); // the dark appearance's style sheet frames the area and pads the label
    QTest::newRow("short") << 2 << 0 << false << false << false;
    QTest::newRow("deep paths") << 2 << 2 << true << false << false;
    QTest::newRow("deep paths, many") << 40 << 2 << true << true << false;
    QTest::newRow("short paths, many") << 60 << 0 << false << true << false;
    QTest::newRow("deep paths, dark") << 2 << 2 << true << false << true;
}

// Within the room it is given, the text shows whole: wrapped to the room's width
// where it is wider, never scrolled sideways, and scrolled up and down only where
// it is taller than the room even then.
void TestMessageText::theAreaShowsTheWholeTextWithinItsRoom()
{
    QFETCH(int, files);
    QFETCH(int, depth);
    QFETCH(bool, wraps);
    QFETCH(bool, scrolls);
    QFETCH(bool, dark);
    const AppearanceScope appearance(dark);
    QVERIFY(appearance.applied());
    QString folder = QStringLiteral("/tmp");
    for (int i = 0; i < depth; ++i)
        folder += DeepFolder;
    QStringList lines;
    for (int i = 0; i < files; ++i)
        lines.append(QStringLiteral("%1/out%2.csv (Write mode=Overwrite, exists)").arg(folder).arg(i));
    const QString text = QStringLiteral("Output items write to these file(s):\n\n%1\n\nDo you wish to disable auto run?")
                             .arg(lines.join(QLatin1Char('\n')));

    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new WrappingLabel(text);
    auto *area = new MessageTextArea(label, &dialog);
    layout->addWidget(area);
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok, &dialog));
    const QSize room(600, 400);
    area->fitToRoom(room);
    dialog.adjustSize();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QSize natural = QLabel(text).sizeHint();
    QVERIFY(area->width() <= room.width() && area->height() <= room.height());
    QCOMPARE(area->width() == room.width(), wraps || natural.width() > room.width());
    QCOMPARE(area->verticalScrollBar()->isVisible(), scrolls);
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    if (!wraps && !scrolls)
        QCOMPARE(area->size(), natural);
    // Every line is drawn within the label, and the label within what shows of it.
    const QStringList drawn = wrappedLines(text, label->font(), label->width());
    QCOMPARE(drawn.size() > text.count(QLatin1Char('\n')) + 1, wraps);
    QVERIFY(widest(drawn, label->font()) <= label->width());
    QVERIFY(label->width() <= area->viewport()->width());
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    // Unscrolled, its last line shows too.
    if (!scrolls)
        QVERIFY2(label->height() <= area->viewport()->height(),
                 qPrintable(QStringLiteral("%1 px of text in %2")
                                .arg(label->height())
                                .arg(area->viewport()->height())));
    QCOMPARE(label->text(), text);
}

QTEST_MAIN(TestMessageText)
#include "tst_messagetext.moc"
