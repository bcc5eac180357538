// What the golden cases of Case, Pad, Whitespace and Replace cannot reach: early
// returns, progress, padding that the memory guard stops, texts a CSV file cannot
// hold (lone surrogates), and the examples of the case tooltip.
#include "tests/transforms/memoryguardrun.h"
#include "tests/transforms/transformedgerun.h"

#include "core/options.h"
#include "core/orderedwork.h"
#include "transforms/format/transformpad.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/replaceterms.h"

// Lets lists of terms travel through QVariant, which is how Qt Test hands them from the data
// function to QFETCH. The macro specialises a Qt template, so it stays at global scope and ahead
// of its first use.
Q_DECLARE_METATYPE(ReplaceTerm)

class TestCellEdits : public QObject
{
    Q_OBJECT

private slots:
    void earlyReturns_data();
    void earlyReturns();
    void progress_data();
    void progress();
    void padStopsAtTheGuard();
    void nonPrintableByCodePoint_data();
    void nonPrintableByCodePoint();
    void caseToolTipShowsEveryMode();
    void replaceTermsWithoutEffect_data();
    void replaceTermsWithoutEffect();
};

void TestCellEdits::earlyReturns_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("summary");
    QTest::newRow("case") << TransformType::Case << "Case" << "No changes";
    QTest::newRow("pad") << TransformType::Pad << "Pad_With" << "No changes";
    QTest::newRow("whitespace") << TransformType::Whitespace << "Non_Printable" << QString();
    QTest::newRow("replace") << TransformType::ReplaceMulti << "Case_Sensitive" << QString();
}

void TestCellEdits::earlyReturns()
{
    verifyEarlyReturnsOnChosenColumns();
}

void TestCellEdits::progress_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<double>>("fractions");
    // Rows 0, 1000 and 2000 out of 2500.
    const QList<double> perThousandRows{0.0, 0.4, 0.8};
    // Before every thousandth row, whether or not cells change; nothing without rows.
    for (const auto &[name, type] : {std::pair{"case", TransformType::Case}, std::pair{"pad", TransformType::Pad},
                                     std::pair{"whitespace", TransformType::Whitespace},
                                     std::pair{"replace", TransformType::ReplaceMulti}}) {
        QTest::newRow(name) << type << 2500 << perThousandRows;
        // The joined tag is a temporary that lives to the end of this statement; that is enough,
        // because newRow() keeps its own copy.
        QTest::newRow((QByteArray(name) + ", no rows").constData()) << type << 0 << QList<double>();
    }
}

void TestCellEdits::progress()
{
    QFETCH(TransformType, type);
    QFETCH(int, rows);
    QFETCH(QList<double>, fractions);
    const auto input = tableNode({"a", "b"}, rows);
    const auto transform = madeFor(type, input.get());
    transform->parameter("Columns")->setValue(refsOf({1, 2}));
    // The lookup gives null for a transform without this option. Replace needs a term of its own
    // because its default terms count as having no effect, as replaceTermsWithoutEffect() shows.
    // The cells hold column name plus row number, so "a0" becomes "a#".
    if (Parameter *terms = transform->parameter("Replace"))
        terms->setValue(replaceTermsToVariant({ReplaceTerm{ReplaceDigits, QString(), QStringLiteral("#")}}));
    // The same on one thread and in blocks on three.
    for (const auto &[threads, blockRows] : {std::pair<int, int>{1, 0}, {3, 300}}) {
        // The limits hold while this object lives, so it has to be a named variable that spans the
        // run. Blocks of 300 split 2500 rows into nine, and row 1000 falls inside the block from
        // 900 to 1199: the reports must not shift to block borders.
        const RowBlockLimitsScope blocks(threads, blockRows);
        QCOMPARE(progressOf(*transform, input.get()), fractions);
        QVERIFY(transform->warnings().isEmpty());
    }
}

// A length of a hundred million over a thousand rows would need 200 GB: the run
// reports as the cells grow, so the guard ends it long before.
void TestCellEdits::padStopsAtTheGuard()
{
    // The node leaves its unique_ptr because input and transform are both handed on as raw
    // pointers; nothing in this function may delete them.
    TestNode *input = tableNode({"a"}, 1000).release();
    auto *pad = new TransformPad;
    pad->createParameters({input}, true);
    pad->parameter("Columns")->setValue(refsOf({1}));
    // One padded cell takes 100,000,000 characters of two bytes, or 200 MB, so a few cells already
    // use a gigabyte.
    pad->parameter("Length")->setValue(100000000);
    verifyStopsAtMemoryGuard(pad, input);
}

void TestCellEdits::nonPrintableByCodePoint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Together the two halves encode U+1F600: 0x10000 + (0x3D << 10) + 0x200.
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    const QString smile = QString(high) + low;
    // The outer QString() makes the concatenation match the column's type even where + yields a
    // lazy string builder instead of a string.
    QTest::newRow("pair kept") << QString(QLatin1Char('a') + smile) << QString(QLatin1Char('a') + smile);
    QTest::newRow("lone high") << QString(QStringLiteral("a") + high + QStringLiteral("b")) << QStringLiteral("ab");
    QTest::newRow("lone low") << QString(QStringLiteral("a") + low + QStringLiteral("b")) << QStringLiteral("ab");
    // Both halves are present but in the wrong order, so neither completes a pair and nothing is
    // left.
    QTest::newRow("reversed pair") << QString(QString(low) + high) << QString();
    // The last character has no successor, so looking for its other half must stop at the end of
    // the text; the complete pair before it stays.
    QTest::newRow("high at the end") << QString(smile + high) << smile;
    // The NUL is added as a QChar because a string literal converted by its terminator would end
    // there.
    QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << QStringLiteral("ab");
    // The control character stops the trim and goes last.
    QTest::newRow("pair after control") << QString(QStringLiteral(" \x01 ") + smile + QStringLiteral(" "))
                                        << QString(QStringLiteral(" ") + smile);
}

// Only lone surrogates and characters that do not print go; a pair is one
// character beyond U+FFFF and stays when it prints.
void TestCellEdits::nonPrintableByCodePoint()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const auto input = tableNode({"a"}, 0);
    input->data().appendRow({text}, false);
    // Only Columns is set below. Non_Printable keeps its default, under which these characters are
    // removed.
    const auto transform = madeFor(TransformType::Whitespace, input.get());
    transform->parameter("Columns")->setValue(refsOf({1}));
    // In "pair after control" the outer spaces go first and U+0001 afterwards, so the space that
    // stood behind it survives at the front.
    QCOMPARE(runOn(*transform, {input.get()}).cell(RowIndex(0), ColumnIndex(0)), expected);
}

void TestCellEdits::caseToolTipShowsEveryMode()
{
    const auto input = tableNode({"a"}, 0);
    const auto transform = madeFor(TransformType::Case, input.get());
    const QString toolTip = transform->parameter("Case")->toolTip();
    // Each fragment includes its line break, so an example with extra text at its end does not
    // match. The first also fixes which mode opens the list, and the last that a blank line and
    // the closing hint follow Inverted case.
    for (const char *line : {"E.g:\nLower case -> lower case\n", "Title case -> Title Case\n",
                             "Lower camel case -> lowerCamelCase\n", "Upper camel case -> UpperCamelCase\n",
                             "Kebab case -> Kebab-case\n", "Snake case -> Snake_case\n",
                             "Inverted case -> iNVERTED CASE\n\nClick"})
        QVERIFY2(toolTip.contains(QLatin1String(line)), line);
    QVERIFY(toolTip.startsWith(QLatin1String("Select the new case.\n\nE.g:")));
}

void TestCellEdits::replaceTermsWithoutEffect_data()
{
    QTest::addColumn<QList<ReplaceTerm>>("terms");
    QTest::addColumn<bool>("noEffect");
    const auto term = [](int type, const char *find, const char *with) {
        return ReplaceTerm{type, QString::fromUtf8(find), QString::fromUtf8(with)};
    };
    // An empty list has no effect because it holds no term that could change a cell.
    QTest::newRow("no terms") << QList<ReplaceTerm>() << true;
    QTest::newRow("default") << defaultReplaceTerms() << true;
    // Three ways to do nothing: for both text types the replacement equals the text sought, and an
    // empty pattern is ignored whatever its replacement.
    QTest::newRow("same text, exact text, empty regex")
        << QList<ReplaceTerm>{term(ReplaceText, "a", "a"), term(ReplaceExactText, "b", "b"), term(ReplaceRegex, "", "x")}
        << true;
    // The comparison of the two texts is exact: a difference in case alone is a change.
    QTest::newRow("same text but case") << QList<ReplaceTerm>{term(ReplaceText, "a", "A")} << false;
    // A pattern is not compared with its replacement as text terms are, so equal strings still
    // count as an effect.
    QTest::newRow("regex to itself") << QList<ReplaceTerm>{term(ReplaceRegex, "a", "a")} << false;
    // An empty search text makes a Text term idle, but not this type or the digit class below,
    // which do not depend on it.
    QTest::newRow("empty term") << QList<ReplaceTerm>{term(ReplaceEmpty, "", "")} << false;
    // One effective term is enough, wherever it stands: the idle first term must not end the check
    // early.
    QTest::newRow("class after no-op") << QList<ReplaceTerm>{term(ReplaceText, "", "x"), term(ReplaceDigits, "", "")}
                                       << false;
    // Type 42 is judged by the rule for Text, where replacing "a" with "a" does nothing.
    QTest::newRow("unknown type reads as Text") << QList<ReplaceTerm>{term(42, "a", "a")} << true;
}

void TestCellEdits::replaceTermsWithoutEffect()
{
    QFETCH(QList<ReplaceTerm>, terms);
    QFETCH(bool, noEffect);
    // The answer depends on the terms alone; no transform, table or other option takes part.
    QCOMPARE(replaceTermsHaveNoEffect(terms), noEffect);
}

QTEST_MAIN(TestCellEdits)
#include "tst_celledits.moc"
