/*
 * Checks the value lists, display names and number conversions that core/options.h offers for the
 * program's options. Tests are plain slots or pairs, in which a _data slot fills a table and its
 * partner runs once per row. Enum values pass through the tables as ints and naming functions as
 * std::function, so one test body serves many kinds of option. The slots share no state, so one
 * can be run alone.
 */
#include "core/options.h"

#include <QtTest>

#include <functional>

using NameFunction = std::function<QString(int)>;
// addColumn and QFETCH identify a column's type through Qt's meta-type system, so the function
// type stored in the "name" column is declared to it.
Q_DECLARE_METATYPE(NameFunction)

class TestOptions : public QObject
{
    Q_OBJECT

private slots:
    void valueOrders_data();
    void valueOrders();
    void namesRoundTrip_data();
    void namesRoundTrip();
    void conversions_data();
    void conversions();
    void specialNames();
    void lineEndingTexts();
    void delimiterChars();
    void uniqueAggregationPositions();
};

// The sequence itself is under test, since a list need not follow the numbers: the themes put 7
// and 5 before 4 and end with 0.
void TestOptions::valueOrders_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("colour themes") << colorThemeValues() << QList<int>{1, 2, 3, 7, 5, 4, 6, 8, 10, 9, 0};
    QTest::newRow("auto run") << autoRunActionValues() << QList<int>{0, 1, 4, 2, 3};
    QTest::newRow("unique aggregation")
        << uniqueAggregationValues() << QList<int>{0, 1, 9, 2, 10, 3, 4, 5, 6, 7, 8};
    // With the three flags off, 0, 3, 7 and 8 are missing. With them on, 0 comes first, 3 follows
    // 2, and 7 and 8 close the list. Setting just the last flag adds 8 alone.
    QTest::newRow("delimiters, plain") << delimiterValues(false, false, false) << QList<int>{1, 2, 5, 6, 4, 9};
    QTest::newRow("delimiters, all")
        << delimiterValues(true, true, true) << QList<int>{0, 1, 2, 3, 5, 6, 4, 9, 7, 8};
    QTest::newRow("delimiters, custom only") << delimiterValues(false, false, true) << QList<int>{1, 2, 5, 6, 4, 9, 8};
    QList<int> charClasses{0, 1, 2, 3, 25};
    for (int c = 4; c <= 24; ++c)
        charClasses.append(c);
    QTest::newRow("char classes") << enumListToIntList(charClassValues(false)) << charClasses;
    // The << 26 appends to charClasses itself, so this row has to come after the one that expects
    // the list without 26.
    QTest::newRow("char classes, extra") << enumListToIntList(charClassValues(true)) << (charClasses << 26);
    QTest::newRow("line endings") << lineEndingValues() << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("below 3") << enumValuesBelow(3) << QList<int>{0, 1, 2};
}

void TestOptions::valueOrders()
{
    QFETCH(QList<int>, values);
    QFETCH(QList<int>, expected);
    QCOMPARE(values, expected);
}

void TestOptions::namesRoundTrip_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<NameFunction>("name");
    QTest::addColumn<QString>("outside");
    // The NameFunction parameter turns a plain function or a lambda into the exact type of the
    // "name" column; streamed directly, either would have another type and not match.
    const auto row = [](const char *tag, const QList<int> &values, NameFunction name, const char *outside) {
        QTest::newRow(tag) << values << name << QString::fromUtf8(outside);
    };
    row("ColorTheme", colorThemeValues(), colorThemeName, "Custom");
    row("ClipboardFormat", clipboardFormatValues(), clipboardFormatName, "Comma Separated Value");
    row("ToolbarIconSize", toolbarIconSizeValues(), toolbarIconSizeName, "");
    row("AutoRunAction", autoRunActionValues(), autoRunActionName, "Prompt to disable auto run");
    row("RecentFilter", recentFilterValues(), recentFilterName, "");
    row("OptimizeFor", optimizeForValues(), optimizeForName, "Minimum memory use");
    // startupActionName has a second parameter, whose default does not apply in a call through a
    // function pointer, so a lambda makes the one-argument call. The same holds for lineEndingName
    // and mediumName.
    row("StartupAction", startupActionValues(), [](int v) { return startupActionName(v); }, "");
    row("SettingsStorage", settingsStorageValues(), settingsStorageName, "User settings file");
    row("Appearance", appearanceValues(), appearanceName, "Automatic");
    row("Delimiter", delimiterValues(true, true, true), delimiterName, "Comma (,)");
    row("InputQuoting", inputQuotingValues(), inputQuotingName, "");
    row("OutputQuoting", outputQuotingValues(), outputQuotingName, "");
    row("LineEnding", lineEndingValues(), [](int v) { return lineEndingName(v); }, "");
    row("Medium", mediumValues(), [](int v) { return mediumName(v); }, "File");
    row("FixedWidthMode", fixedWidthModeValues(), fixedWidthModeName, "");
    row("JsonArraysMode", jsonArraysModeValues(), jsonArraysModeName, "");
    row("ExcelFormat", excelFormatValues(), excelFormatName, "Automatic");
    row("ExcelFormatMode", excelFormatModeValues(), excelFormatModeName, "Automatic");
    row("JsonValueType", jsonValueTypeValues(), jsonValueTypeName, "Automatic");
    row("JsonTypesMode", jsonTypesModeValues(), jsonTypesModeName, "Automatic");
    row("MetaInfoPosition", metaInfoPositionValues(), metaInfoPositionName, "Not added");
    row("OutputFiles", outputFilesValues(), outputFilesName, "Single file");
    row("WriteMode", writeModeValues(), writeModeName, "Overwrite");
    row("NodeState", enumValuesBelow(4), nodeStateName, "");
    row("ArrowDirection", arrowDirectionValues(), arrowDirectionName, "None");
    row("ColorRole", enumValuesBelow(ColorRoleCount), colorRoleKey, "");
    // namesRoundTrip() refuses empty names, and specialNames() shows that CharClassAll has one, so
    // that value must not be in this list.
    row("CharClass", enumListToIntList(charClassValues(false)), charClassName, "");
    row("DuplicateAction", duplicateActionValues(), duplicateActionName, "");
    row("Direction", directionValues(), directionName, "Down");
    row("InvalidDateAction", invalidDateActionValues(), invalidDateActionName, "Leave");
    row("InvalidNumberAction", invalidNumberActionValues(), invalidNumberActionName, "Leave");
    row("RankType", rankTypeValues(), rankTypeName, "Minimum");
    row("ReplaceMatchType", replaceMatchTypeValues(), replaceMatchTypeName, "Text");
    row("UniqueAggregation", uniqueAggregationValues(), uniqueAggregationName, "Keep unique");
}

// Every listed value has its own name, so a combo box can find the value again
// from the text it shows; values outside the list get the fallback text.
void TestOptions::namesRoundTrip()
{
    QFETCH(QList<int>, values);
    QFETCH(NameFunction, name);
    QFETCH(QString, outside);
    QHash<QString, int> valueByName;
    for (const int value : values) {
        const QString text = name(value);
        // An empty or repeated name could not be traced back to one value, so the row stops and
        // shows the number or text concerned.
        QVERIFY2(!text.isEmpty(), qPrintable(QString::number(value)));
        QVERIFY2(!valueByName.contains(text), qPrintable(text));
        valueByName.insert(text, value);
    }
    for (const int value : values)
        QCOMPARE(valueByName.value(name(value)), value);
    // -1 and a number well above the list must both give the fallback: 11 themes make it 51, 26
    // character classes 66. The margin also clears numbers a list leaves out, such as 26 for the
    // character classes.
    QCOMPARE(name(-1), outside);
    QCOMPARE(name(values.size() + 40), outside);
}

void TestOptions::conversions_data()
{
    QTest::addColumn<int>("actual");
    QTest::addColumn<int>("expected");
    // The fallback for a number out of range depends on the type: theme 11 or -1 becomes 1 and
    // write mode 7 becomes 1, but delimiter 10 becomes 0. A valid 0 stays 0.
    QTest::newRow("theme 11") << int(toColorTheme(11)) << 1;
    QTest::newRow("theme -1") << int(toColorTheme(-1)) << 1;
    QTest::newRow("theme 0") << int(toColorTheme(0)) << 0;
    QTest::newRow("theme 10") << int(toColorTheme(10)) << 10;
    QTest::newRow("delimiter 10") << int(toDelimiter(10)) << 0;
    QTest::newRow("delimiter 9") << int(toDelimiter(9)) << 9;
    QTest::newRow("write mode 7") << int(toWriteMode(7)) << 1;
    QTest::newRow("write mode -3") << int(toWriteMode(-3)) << 1;
    QTest::newRow("write mode 0") << int(toWriteMode(0)) << 0;
    QTest::newRow("quoting 3") << toQuoting(3) << 0;
    QTest::newRow("quoting 2") << toQuoting(2) << 2;
    QTest::newRow("line ending 5") << int(toLineEnding(5)) << 0;
    QTest::newRow("excel format 9") << int(toExcelFormat(9)) << 0;
    QTest::newRow("excel format 8") << int(toExcelFormat(8)) << 8;
    QTest::newRow("replace match 11") << int(toReplaceMatchType(11)) << 0;
    // The number in the function's name is the first one refused: enumOrZeroBelow2 keeps 1 but
    // turns 2 into 0.
    QTest::newRow("below 2 of 2") << enumOrZeroBelow2(2) << 0;
    QTest::newRow("below 2 of 1") << enumOrZeroBelow2(1) << 1;
    QTest::newRow("below 3 of -1") << enumOrZeroBelow3(-1) << 0;
    QTest::newRow("below 4 of 3") << enumOrZeroBelow4(3) << 3;
    QTest::newRow("below 5 of 5") << enumOrZeroBelow5(5) << 0;
    QTest::newRow("non-zero -5") << enumFromNonZero(-5) << 1;
    QTest::newRow("non-zero 0") << enumFromNonZero(0) << 0;
    QTest::newRow("identity") << intIdentity(-7) << -7;
    QTest::newRow("default theme dark") << int(defaultColorTheme(true)) << 7;
    QTest::newRow("default theme light") << int(defaultColorTheme(false)) << 1;
}

void TestOptions::conversions()
{
    QFETCH(int, actual);
    QFETCH(int, expected);
    QCOMPARE(actual, expected);
}

void TestOptions::specialNames()
{
    QCOMPARE(delimiterName(DelimiterTab), QStringLiteral("Tab (\\t)"));
    QCOMPARE(lineEndingName(LineEndingUnix), QStringLiteral("Mac\\Unix (LF)"));
    // The second argument selects other texts: with true, the automatic ending is named after the
    // CR LF that lineEndingText() gives for it.
    QCOMPARE(lineEndingName(LineEndingAutomatic, true), QStringLiteral("Windows (CRLF)"));
    QCOMPARE(lineEndingName(9, true), QString());
    QCOMPARE(recentFilterName(2), QStringLiteral("Modified in last 7days"));
    QCOMPARE(startupActionName(2, true), QStringLiteral("Show this window"));
    QCOMPARE(startupActionName(1, true), QStringLiteral("Open previous"));
    QCOMPARE(mediumName(MediumClipboard, false), QStringLiteral("clipboard"));
    QCOMPARE(mediumName(5, false), QStringLiteral("file"));
    QCOMPARE(settingsStorageName(SettingsStoragePortable), QStringLiteral("portable .ini file"));
    QCOMPARE(invalidNumberActionName(InvalidNumberToNaN), QStringLiteral("Change to NaN"));
    QCOMPARE(invalidNumberActionName(InvalidNumberToZero), QStringLiteral("Change to 0"));
    // Emptying and leaving a number both give an empty replacement, so the text alone cannot tell
    // the two actions apart. QString compares null and empty as equal.
    QCOMPARE(invalidNumberReplacement(InvalidNumberToEmpty), QString());
    QCOMPARE(invalidNumberReplacement(InvalidNumberLeave), QString());
    QCOMPARE(invalidNumberReplacement(InvalidNumberToNaN), QStringLiteral("NaN"));
    QCOMPARE(rankTypeDescription(9), rankTypeDescription(RankMinimum));
    QCOMPARE(rankTypeDescription(RankDense), QStringLiteral("No gaps between groups."));
    QCOMPARE(charClassName(CharClassAll), QString());
    QCOMPARE(colorRoleKey(ColorRoleInputBox), QStringLiteral("input_box"));
    QVERIFY(replaceMatchTypeNeedsText(ReplaceRegex));
    QVERIFY(replaceMatchTypeNeedsText(11));
    QVERIFY(!replaceMatchTypeNeedsText(ReplaceEmpty));
    QVERIFY(!replaceMatchTypeNeedsText(ReplaceNonAscii));
}

void TestOptions::lineEndingTexts()
{
    QCOMPARE(lineEndingText(LineEndingAutomatic), QStringLiteral("\r\n"));
    QCOMPARE(lineEndingText(9), QStringLiteral("\r\n"));
    QCOMPARE(lineEndingText(-1), QStringLiteral("\r\n"));
    QCOMPARE(lineEndingText(LineEndingUnix), QStringLiteral("\n"));
    QCOMPARE(lineEndingText(LineEndingOldMac), QStringLiteral("\r"));
    QCOMPARE(lineEndingText(LineEndingRecordSeparator), QString(QChar(0x1E)));
}

void TestOptions::delimiterChars()
{
    const QChar custom(QLatin1Char('#'));
    // A character's position is its delimiter number: 4 gives the tab, 8 the custom character, 9
    // the control character 0x1F. 10 is the first number past the list and falls back to a comma.
    const QString expected = QStringLiteral(",,;:\t|^ #") + QChar(0x1F) + QStringLiteral(",");
    QString actual;
    for (int delimiter = 0; delimiter <= 10; ++delimiter)
        actual.append(delimiterChar(delimiter, custom));
    QCOMPARE(actual, expected);
    QCOMPARE(delimiterChar(-1, custom), QLatin1Char(','));
}

void TestOptions::uniqueAggregationPositions()
{
    // Positions follow uniqueAggregationValues(), not the numbers: the list starts 0, 1, 9, 2, so
    // value 2 is at position 3.
    QCOMPARE(uniqueAggregationIndex(UniqueKeepFirstNonEmpty), 2);
    QCOMPARE(uniqueAggregationIndex(11), -1);
    const QList<int> values = uniqueAggregationValues();
    for (int position = 0; position < values.size(); ++position)
        QCOMPARE(uniqueAggregationIndex(uniqueAggregationAt(position)), position);
    // The 11 entries have positions 0 to 10. A bad position gives UniqueKeep, whereas an unlisted
    // value gives -1 as its index.
    QCOMPARE(uniqueAggregationAt(11), UniqueKeep);
    QCOMPARE(uniqueAggregationAt(-1), UniqueKeep);
}

// Starts a QCoreApplication, so no display is needed. The .moc file included next holds the
// meta-object code of the class, which is needed here because a .cpp file defines it.
QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
