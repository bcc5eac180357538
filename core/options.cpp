#include "core/options.h"

#include <initializer_list>

namespace {
// The name of a value inside the list, else the text given for the outside.
QString nameOf(std::initializer_list<const char *> names, int value, const char *outside = "")
{
    if (uint(value) < uint(names.size()))
        return QString::fromUtf8(names.begin()[value]);
    return QString::fromUtf8(outside);
}

int belowOr(int stored, int count, int fallback)
{
    return uint(stored) < uint(count) ? stored : fallback;
}
}

QList<int> enumValuesBelow(int count)
{
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values.append(i);
    return values;
}

int enumOrZeroBelow2(int stored) { return belowOr(stored, 2, 0); }
int enumOrZeroBelow3(int stored) { return belowOr(stored, 3, 0); }
int enumOrZeroBelow4(int stored) { return belowOr(stored, 4, 0); }
int enumOrZeroBelow5(int stored) { return belowOr(stored, 5, 0); }
int enumFromNonZero(int stored) { return stored == 0 ? 0 : 1; }
int intIdentity(int stored) { return stored; }

QList<int> colorThemeValues()
{
    return {ColorThemeModern, ColorThemeOriginal, ColorThemeCandy, ColorThemeDark, ColorThemeVivid,
            ColorThemeTheBlues, ColorThemeHotblack, ColorThemeQuartzite, ColorThemeSapphire,
            ColorThemeObsidian, ColorThemeCustom};
}

QString colorThemeName(int theme)
{
    return nameOf({"Custom", "Modern", "Original", "Candy", "The Blues", "Vivid", "Hotblack", "Dark",
                   "Quartzite", "Obsidian", "Sapphire"},
                  theme, "Custom");
}

ColorTheme toColorTheme(int stored)
{
    return ColorTheme(belowOr(stored, ColorThemeCount, ColorThemeModern));
}

ColorTheme defaultColorTheme(bool darkMode)
{
    return darkMode ? ColorThemeDark : ColorThemeModern;
}

QList<int> clipboardFormatValues() { return enumValuesBelow(3); }

QString clipboardFormatName(int format)
{
    return nameOf({"Comma Separated Value", "Tab Separated Value", "Plain text"}, format,
                  "Comma Separated Value");
}

QList<int> toolbarIconSizeValues() { return enumValuesBelow(3); }

QString toolbarIconSizeName(int size)
{
    return nameOf({"Small", "Medium", "Large"}, size);
}

QList<int> autoRunActionValues()
{
    return {AutoRunLeaveEnabled, AutoRunPromptToDisable, AutoRunDisable, AutoRunPromptToDisableOutputs,
            AutoRunDisableOutputs};
}

QString autoRunActionName(int action)
{
    return nameOf({"Leave auto run enabled", "Prompt to disable auto run", "Prompt to disable outputs",
                   "Disable outputs", "Disable auto run"},
                  action, "Prompt to disable auto run");
}

QList<int> recentFilterValues() { return enumValuesBelow(3); }

QString recentFilterName(int filter)
{
    return nameOf({"All", "Modified in last 30 days", "Modified in last 7days"}, filter);
}

QList<int> optimizeForValues() { return enumValuesBelow(2); }

QString optimizeForName(int value)
{
    return nameOf({"Minimum memory use", "Maximum speed"}, value, "Minimum memory use");
}

QList<int> startupActionValues() { return enumValuesBelow(3); }

QString startupActionName(int action, bool inOpenRecentWindow)
{
    if (action == StartupShowOpenRecent && inOpenRecentWindow)
        return QStringLiteral("Show this window");
    return nameOf({"Don't open anything", "Open previous", "Show 'Open Recent' window"}, action);
}

QList<int> settingsStorageValues() { return enumValuesBelow(2); }

QString settingsStorageName(int storage)
{
    return nameOf({"User settings file", "portable .ini file"}, storage, "User settings file");
}

QList<int> appearanceValues() { return enumValuesBelow(3); }

QString appearanceName(int appearance)
{
    return nameOf({"Automatic", "Light", "Dark"}, appearance, "Automatic");
}

QList<int> delimiterValues(bool withAutomatic, bool withColonAndSpace, bool withCustom)
{
    QList<int> values;
    if (withAutomatic)
        values.append(DelimiterAutomatic);
    values << DelimiterComma << DelimiterSemicolon;
    if (withColonAndSpace)
        values.append(DelimiterColon);
    values << DelimiterPipe << DelimiterCaret << DelimiterTab << DelimiterUnitSeparator;
    if (withColonAndSpace)
        values.append(DelimiterSpace);
    if (withCustom)
        values.append(DelimiterCustom);
    return values;
}

QString delimiterName(int delimiter)
{
    return nameOf({"Automatic", "Comma (,)", "Semi-colon (;)", "Colon (:)", "Tab (\\t)", "Pipe (|)",
                   "Caret (^)", "Space ( )", "Custom", "Unit separator (0x1F)"},
                  delimiter, "Comma (,)");
}

QChar delimiterChar(int delimiter, QChar custom)
{
    switch (delimiter) {
    case DelimiterSemicolon:
        return QLatin1Char(';');
    case DelimiterColon:
        return QLatin1Char(':');
    case DelimiterTab:
        return QLatin1Char('\t');
    case DelimiterPipe:
        return QLatin1Char('|');
    case DelimiterCaret:
        return QLatin1Char('^');
    case DelimiterSpace:
        return QLatin1Char(' ');
    case DelimiterCustom:
        return custom;
    case DelimiterUnitSeparator:
        return QChar(0x1F);
    default:
        return QLatin1Char(',');
    }
}

Delimiter toDelimiter(int stored)
{
    return Delimiter(belowOr(stored, 10, DelimiterAutomatic));
}

QList<int> inputQuotingValues() { return enumValuesBelow(3); }

QString inputQuotingName(int quoting)
{
    return nameOf({"Automatic", "Quoted", "Unquoted"}, quoting);
}

QList<int> outputQuotingValues() { return enumValuesBelow(3); }

QString outputQuotingName(int quoting)
{
    return nameOf({"As needed", "Always", "Never"}, quoting);
}

int toQuoting(int stored) { return belowOr(stored, 3, 0); }

QList<int> lineEndingValues() { return enumValuesBelow(5); }

QString lineEndingName(int ending, bool automaticAsWindows)
{
    if (ending == LineEndingAutomatic && automaticAsWindows)
        ending = LineEndingWindows;
    return nameOf({"Automatic", "Windows (CRLF)", "Mac\\Unix (LF)", "Old Mac (CR)",
                   "Record separator (0x1E)"},
                  ending);
}

QString lineEndingText(int ending)
{
    switch (ending) {
    case LineEndingUnix:
        return QStringLiteral("\n");
    case LineEndingOldMac:
        return QStringLiteral("\r");
    case LineEndingRecordSeparator:
        return QString(QChar(0x1E));
    default:
        return QStringLiteral("\r\n");
    }
}

LineEnding toLineEnding(int stored)
{
    return LineEnding(belowOr(stored, 5, LineEndingAutomatic));
}

QList<int> mediumValues() { return enumValuesBelow(2); }

QString mediumName(int medium, bool capitalised)
{
    if (medium == MediumClipboard)
        return capitalised ? QStringLiteral("Clipboard") : QStringLiteral("clipboard");
    return capitalised ? QStringLiteral("File") : QStringLiteral("file");
}

QList<int> fixedWidthModeValues() { return enumValuesBelow(2); }

QString fixedWidthModeName(int mode)
{
    return nameOf({"Manual", "Automatic"}, mode);
}

QList<int> jsonArraysModeValues() { return enumValuesBelow(2); }

QString jsonArraysModeName(int mode)
{
    return nameOf({"Wide (more columns)", "Long (more rows)"}, mode);
}

QList<int> excelFormatValues() { return enumValuesBelow(9); }

QString excelFormatName(int format)
{
    return nameOf({"Automatic", "Boolean", "Date", "General", "Number", "Text", "Formula", "Time",
                   "Hyperlink"},
                  format, "Automatic");
}

ExcelFormat toExcelFormat(int stored)
{
    return ExcelFormat(belowOr(stored, 9, ExcelFormatAutomatic));
}

QList<int> excelFormatModeValues() { return enumValuesBelow(3); }

QString excelFormatModeName(int mode)
{
    return nameOf({"Automatic", "General", "Manual"}, mode, "Automatic");
}

QList<int> jsonValueTypeValues() { return enumValuesBelow(5); }

QString jsonValueTypeName(int type)
{
    return nameOf({"Automatic", "Boolean", "Number", "String", "Raw data"}, type, "Automatic");
}

QList<int> jsonTypesModeValues() { return enumValuesBelow(3); }

QString jsonTypesModeName(int mode)
{
    return nameOf({"Automatic", "String", "Manual"}, mode, "Automatic");
}

QList<int> metaInfoPositionValues() { return enumValuesBelow(4); }

QString metaInfoPositionName(int position)
{
    return nameOf({"Not added", "At start", "At end", "Every row"}, position, "Not added");
}

QList<int> outputFilesValues() { return enumValuesBelow(2); }

QString outputFilesName(int files)
{
    return nameOf({"Single file", "Multiple files"}, files, "Single file");
}

QList<int> writeModeValues() { return enumValuesBelow(4); }

QString writeModeName(int mode)
{
    return nameOf({"Disabled", "Overwrite", "Append", "New"}, mode, "Overwrite");
}

WriteMode toWriteMode(int stored)
{
    return WriteMode(belowOr(stored, 4, WriteModeOverwrite));
}

QString nodeStateName(int state)
{
    return nameOf({"Needs updating", "Updating", "Up to date", "Error"}, state);
}

QList<int> arrowDirectionValues() { return enumValuesBelow(5); }

QString arrowDirectionName(int direction)
{
    return nameOf({"None", "Up", "Right", "Down", "Left"}, direction, "None");
}

QString colorRoleKey(int role)
{
    return nameOf({"selection", "background", "arrow", "input_box", "input_border", "input_text",
                   "transform_box", "transform_border", "transform_text", "output_box",
                   "output_border", "output_text", "note_border", "note_text", "shadow"},
                  role);
}

QList<CharClass> charClassValues(bool withExtra)
{
    QList<CharClass> values{CharClassNull, CharClassUppercase, CharClassLowercase, CharClassDigit,
                            CharClassPunctuation};
    for (int c = CharClassDot; c <= CharClassLineFeed; ++c)
        values.append(CharClass(c));
    if (withExtra)
        values.append(CharClassAll);
    return values;
}

QString charClassName(int charClass)
{
    return nameOf({"Null", "Uppercase", "Lowercase", "Digit", "Dot", "Comma", "Semicolon", "Colon",
                   "Quote", "Apostrophe", "Dash", "Back Slash", "Forward Slash", "Currency", "Symbol",
                   "Other", "Non-ASCII", "Whitespace", "Space", "Leading Space", "Trailing Space",
                   "Double Space", "Tab", "Carriage Return", "Line Feed", "Punctuation"},
                  charClass);
}

QList<int> duplicateActionValues() { return enumValuesBelow(3); }

QString duplicateActionName(int action)
{
    return nameOf({"Remove duplicates", "Keep only duplicates", "Add duplicate information"}, action);
}

QList<int> directionValues() { return enumValuesBelow(4); }

QString directionName(int direction)
{
    return nameOf({"Down", "Right", "Up", "Left"}, direction, "Down");
}

QList<int> invalidDateActionValues() { return enumValuesBelow(3); }

QString invalidDateActionName(int action)
{
    return nameOf({"Leave", "Change to empty", "Change to user defined"}, action, "Leave");
}

QList<int> invalidNumberActionValues() { return enumValuesBelow(4); }

QString invalidNumberReplacement(int action)
{
    switch (action) {
    case InvalidNumberToZero:
        return QStringLiteral("0");
    case InvalidNumberToNaN:
        return QStringLiteral("NaN");
    default:
        return QString();
    }
}

QString invalidNumberActionName(int action)
{
    switch (action) {
    case InvalidNumberToZero:
    case InvalidNumberToNaN:
        return QStringLiteral("Change to %1").arg(invalidNumberReplacement(action));
    case InvalidNumberToEmpty:
        return QStringLiteral("Change to empty");
    default:
        return QStringLiteral("Leave");
    }
}

QList<int> rankTypeValues() { return enumValuesBelow(5); }

QString rankTypeName(int type)
{
    return nameOf({"Minimum", "Average", "Maximum", "Dense", "Cumulative"}, type, "Minimum");
}

QString rankTypeDescription(int type)
{
    return nameOf({"Minimum rank of each group.", "Average rank of each group.",
                   "Maximum rank of each group", "No gaps between groups.",
                   "Proportion of rows with the same or lower numbered rank."},
                  type, "Minimum rank of each group.");
}

QList<int> replaceMatchTypeValues() { return enumValuesBelow(11); }

QString replaceMatchTypeName(int type)
{
    return nameOf({"Text", "Exact text", "Regex", "Empty", "Letters", "Digits", "Punctuation",
                   "Symbols", "Whitespace", "Currency", "Non-ASCII"},
                  type, "Text");
}

bool replaceMatchTypeNeedsText(int type)
{
    return !(type >= ReplaceEmpty && type <= ReplaceNonAscii);
}

ReplaceMatchType toReplaceMatchType(int stored)
{
    return ReplaceMatchType(belowOr(stored, 11, ReplaceText));
}

QList<int> uniqueAggregationValues()
{
    return {UniqueKeep, UniqueKeepFirst, UniqueKeepFirstNonEmpty, UniqueKeepLast, UniqueKeepLastNonEmpty,
            UniqueSum, UniqueMaximum, UniqueMinimum, UniqueAverage, UniqueConcat, UniqueConcatUnique};
}

QString uniqueAggregationName(int aggregation)
{
    return nameOf({"Keep unique", "Keep first", "Keep last", "Sum", "Maximum", "Minimum", "Average",
                   "Concat", "Concat unique", "Keep first non-empty", "Keep last non-empty"},
                  aggregation, "Keep unique");
}

int uniqueAggregationIndex(int aggregation)
{
    return uniqueAggregationValues().indexOf(aggregation);
}

UniqueAggregation uniqueAggregationAt(int position)
{
    const QList<int> values = uniqueAggregationValues();
    if (uint(position) >= uint(values.size()))
        return UniqueKeep;
    return UniqueAggregation(values.at(position));
}
