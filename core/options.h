#pragma once

#include <QChar>
#include <QList>
#include <QString>

// Every choice the user makes from a fixed list is stored as a small int. For each
// enumeration there is a value list (the values in the order combo boxes show them),
// a name function (value to display text; a value outside the list gets the text
// noted beside it) and, where stored ints are read back, a conversion. Conversions
// compare as unsigned, so negative ints count as out of range.

// Colour theme of the diagram, preference "color_scheme". Outside: "Custom".
enum ColorTheme : int {
    ColorThemeCustom = 0,
    ColorThemeModern,
    ColorThemeOriginal,
    ColorThemeCandy,
    ColorThemeTheBlues,
    ColorThemeVivid,
    ColorThemeHotblack,
    ColorThemeDark,
    ColorThemeQuartzite,
    ColorThemeObsidian,
    ColorThemeSapphire,
};
constexpr int ColorThemeCount = 11;
QList<int> colorThemeValues();
QString colorThemeName(int theme);
ColorTheme toColorTheme(int stored); // below 11, else Modern
ColorTheme defaultColorTheme(bool darkMode);

// Text form of copied tables, preference "copy_data_as". Outside: the comma form.
enum ClipboardFormat : int { ClipboardCommaSeparated = 0, ClipboardTabSeparated, ClipboardPlainText };
QList<int> clipboardFormatValues();
QString clipboardFormatName(int format);

// Preference "toolbar_icon_size". Outside: empty.
enum ToolbarIconSize : int { ToolbarIconSmall = 0, ToolbarIconMedium, ToolbarIconLarge };
QList<int> toolbarIconSizeValues();
QString toolbarIconSizeName(int size);

// What opening a document does to automatic running, preference "open_auto_run".
// Outside: "Prompt to disable auto run".
enum AutoRunAction : int {
    AutoRunLeaveEnabled = 0,
    AutoRunPromptToDisable,
    AutoRunPromptToDisableOutputs,
    AutoRunDisableOutputs,
    AutoRunDisable,
};
QList<int> autoRunActionValues();
QString autoRunActionName(int action);

// Filter of the open-recent window, preference "open_recent_filter". Outside: empty.
enum RecentFilter : int { RecentFilterAll = 0, RecentFilterLast30Days, RecentFilterLast7Days };
QList<int> recentFilterValues();
QString recentFilterName(int filter);

// Preference "optimize_for". Outside: "Minimum memory use".
enum OptimizeFor : int { OptimizeForMemory = 0, OptimizeForSpeed };
QList<int> optimizeForValues();
QString optimizeForName(int value);

// Preference "open_previous_at_start". Outside: empty.
enum StartupAction : int { StartupOpenNothing = 0, StartupOpenPrevious, StartupShowOpenRecent };
QList<int> startupActionValues();
// Inside the open-recent window the third choice reads "Show this window".
QString startupActionName(int action, bool inOpenRecentWindow = false);

// Where the preferences live. Outside: the user's settings file.
enum SettingsStorage : int { SettingsStorageNative = 0, SettingsStoragePortable };
QList<int> settingsStorageValues();
QString settingsStorageName(int storage);

// Preference "ui_theme": follow the system, light or dark. Outside: "Automatic".
enum Appearance : int { AppearanceAutomatic = 0, AppearanceLight, AppearanceDark };
QList<int> appearanceValues();
QString appearanceName(int appearance);

// Delimiter of delimited input and output. Outside: "Comma (,)".
enum Delimiter : int {
    DelimiterAutomatic = 0,
    DelimiterComma,
    DelimiterSemicolon,
    DelimiterColon,
    DelimiterTab,
    DelimiterPipe,
    DelimiterCaret,
    DelimiterSpace,
    DelimiterCustom,
    DelimiterUnitSeparator,
};
QList<int> delimiterValues(bool withAutomatic, bool withColonAndSpace, bool withCustom);
QString delimiterName(int delimiter);
// Automatic and values outside the list give a comma; Custom gives custom.
QChar delimiterChar(int delimiter, QChar custom);
Delimiter toDelimiter(int stored); // below 10, else Automatic

// Quoting of delimited input ("quote"). Outside: empty.
enum InputQuoting : int { InputQuotingAutomatic = 0, InputQuotingQuoted, InputQuotingUnquoted };
QList<int> inputQuotingValues();
QString inputQuotingName(int quoting);

// Quoting of delimited output ("quote"). Outside: empty.
enum OutputQuoting : int { OutputQuotingAsNeeded = 0, OutputQuotingAlways, OutputQuotingNever };
QList<int> outputQuotingValues();
QString outputQuotingName(int quoting);
int toQuoting(int stored); // below 3, else 0

// Line endings of output ("line_endings"). Outside: empty.
enum LineEnding : int {
    LineEndingAutomatic = 0,
    LineEndingWindows,
    LineEndingUnix,
    LineEndingOldMac,
    LineEndingRecordSeparator,
};
QList<int> lineEndingValues();
// With automaticAsWindows, Automatic is named by the ending it stands for.
QString lineEndingName(int ending, bool automaticAsWindows = false);
// CR LF for Automatic, Windows and values outside the list.
QString lineEndingText(int ending);
LineEnding toLineEnding(int stored); // below 5, else Automatic

// Where a node's data comes from or goes to ("medium"). Outside: as File.
enum Medium : int { MediumFile = 0, MediumClipboard };
QList<int> mediumValues();
QString mediumName(int medium, bool capitalised = true);

// Input option "auto_fixed_widths". Outside: empty.
enum FixedWidthMode : int { FixedWidthManual = 0, FixedWidthAutomatic };
QList<int> fixedWidthModeValues();
QString fixedWidthModeName(int mode);

// Input option "json_arrays_as_rows". Outside: empty.
enum JsonArraysMode : int { JsonArraysWide = 0, JsonArraysLong };
QList<int> jsonArraysModeValues();
QString jsonArraysModeName(int mode);

// Excel format of an output column. Outside: "Automatic".
enum ExcelFormat : int {
    ExcelFormatAutomatic = 0,
    ExcelFormatBoolean,
    ExcelFormatDate,
    ExcelFormatGeneral,
    ExcelFormatNumber,
    ExcelFormatText,
    ExcelFormatFormula,
    ExcelFormatTime,
    ExcelFormatHyperlink,
};
QList<int> excelFormatValues();
QString excelFormatName(int format);
ExcelFormat toExcelFormat(int stored); // below 9, else Automatic

// Output option "excel_output". Outside: "Automatic".
enum ExcelFormatMode : int { ExcelFormatModeAutomatic = 0, ExcelFormatModeGeneral, ExcelFormatModeManual };
QList<int> excelFormatModeValues();
QString excelFormatModeName(int mode);

// JSON type of an output column. Outside: "Automatic".
enum JsonValueType : int {
    JsonValueAutomatic = 0,
    JsonValueBoolean,
    JsonValueNumber,
    JsonValueString,
    JsonValueRaw,
};
QList<int> jsonValueTypeValues();
QString jsonValueTypeName(int type);

// Output option "json_types". Outside: "Automatic".
enum JsonTypesMode : int { JsonTypesAutomatic = 0, JsonTypesString, JsonTypesManual };
QList<int> jsonTypesModeValues();
QString jsonTypesModeName(int mode);

// Input option "show_meta". Outside: "Not added".
enum MetaInfoPosition : int { MetaInfoNotAdded = 0, MetaInfoAtStart, MetaInfoAtEnd, MetaInfoEveryRow };
QList<int> metaInfoPositionValues();
QString metaInfoPositionName(int position);

// Output option "single_or_multi". Outside: "Single file".
enum OutputFiles : int { OutputSingleFile = 0, OutputMultipleFiles };
QList<int> outputFilesValues();
QString outputFilesName(int files);

// Output option "enable_output". Outside: "Overwrite".
enum WriteMode : int { WriteModeDisabled = 0, WriteModeOverwrite, WriteModeAppend, WriteModeNew };
QList<int> writeModeValues();
QString writeModeName(int mode);
WriteMode toWriteMode(int stored); // below 4, else Overwrite

// Status of a diagram item. Outside: empty.
enum NodeState : int { NodeNeedsUpdating = 0, NodeUpdating, NodeUpToDate, NodeError };
QString nodeStateName(int state);

// Arrow of a note. Outside: "None".
enum ArrowDirection : int { ArrowNone = 0, ArrowUp, ArrowRight, ArrowDown, ArrowLeft };
QList<int> arrowDirectionValues();
QString arrowDirectionName(int direction);

// Colour roles of a theme; the words complete the keys of custom colours.
enum ColorRole : int {
    ColorRoleSelection = 0,
    ColorRoleBackground,
    ColorRoleArrow,
    ColorRoleInputBox,
    ColorRoleInputBorder,
    ColorRoleInputText,
    ColorRoleTransformBox,
    ColorRoleTransformBorder,
    ColorRoleTransformText,
    ColorRoleOutputBox,
    ColorRoleOutputBorder,
    ColorRoleOutputText,
    ColorRoleNoteBorder,
    ColorRoleNoteText,
    ColorRoleShadow,
};
constexpr int ColorRoleCount = 15;
QString colorRoleKey(int role); // empty outside 0 to 14

// Character classes of the characters analysis. 26 is the class of every
// character and has no name.
enum CharClass : int {
    CharClassNull = 0,
    CharClassUppercase,
    CharClassLowercase,
    CharClassDigit,
    CharClassDot,
    CharClassComma,
    CharClassSemicolon,
    CharClassColon,
    CharClassQuote,
    CharClassApostrophe,
    CharClassDash,
    CharClassBackSlash,
    CharClassForwardSlash,
    CharClassCurrency,
    CharClassSymbol,
    CharClassOther,
    CharClassNonAscii,
    CharClassWhitespace,
    CharClassSpace,
    CharClassLeadingSpace,
    CharClassTrailingSpace,
    CharClassDoubleSpace,
    CharClassTab,
    CharClassCarriageReturn,
    CharClassLineFeed,
    CharClassPunctuation,
    CharClassAll,
};
// The row order of the characters table; withExtra adds the unnamed class 26.
QList<CharClass> charClassValues(bool withExtra);
QString charClassName(int charClass);

// Dedupe option "Dedupe_Mode". Outside: empty.
enum DuplicateAction : int { DuplicatesRemove = 0, DuplicatesKeepOnly, DuplicatesAddInformation };
QList<int> duplicateActionValues();
QString duplicateActionName(int action);

// Option "Direction" of FillDown, Slide and Unfill. Outside: "Down".
enum Direction : int { DirectionDown = 0, DirectionRight, DirectionUp, DirectionLeft };
QList<int> directionValues();
QString directionName(int direction);

// DateFormat option "Non_Date". Outside: "Leave".
enum InvalidDateAction : int { InvalidDateLeave = 0, InvalidDateToEmpty, InvalidDateToUserDefined };
QList<int> invalidDateActionValues();
QString invalidDateActionName(int action);

// Option "Non_Numeric" of NumBase and NumberFormat; read with enumOrZeroBelow4.
// Outside: "Leave".
enum InvalidNumberAction : int { InvalidNumberLeave = 0, InvalidNumberToZero, InvalidNumberToEmpty, InvalidNumberToNaN };
QList<int> invalidNumberActionValues();
QString invalidNumberActionName(int action);
// The text that replaces a non-number; empty for Leave (callers keep the value).
QString invalidNumberReplacement(int action);

// Sort option "Rank_Types"; read with enumOrZeroBelow5. Outside: "Minimum".
enum RankType : int { RankMinimum = 0, RankAverage, RankMaximum, RankDense, RankCumulative };
QList<int> rankTypeValues();
QString rankTypeName(int type);
QString rankTypeDescription(int type);

// Match type of a replace term. Outside: "Text".
enum ReplaceMatchType : int {
    ReplaceText = 0,
    ReplaceExactText,
    ReplaceRegex,
    ReplaceEmpty,
    ReplaceLetters,
    ReplaceDigits,
    ReplacePunctuation,
    ReplaceSymbols,
    ReplaceWhitespace,
    ReplaceCurrency,
    ReplaceNonAscii,
};
QList<int> replaceMatchTypeValues();
QString replaceMatchTypeName(int type);
// Empty and the character classes take no find text.
bool replaceMatchTypeNeedsText(int type);
ReplaceMatchType toReplaceMatchType(int stored); // below 11, else Text

// Per-column option of Unique. Outside: "Keep unique".
enum UniqueAggregation : int {
    UniqueKeep = 0,
    UniqueKeepFirst,
    UniqueKeepLast,
    UniqueSum,
    UniqueMaximum,
    UniqueMinimum,
    UniqueAverage,
    UniqueConcat,
    UniqueConcatUnique,
    UniqueKeepFirstNonEmpty,
    UniqueKeepLastNonEmpty,
};
QList<int> uniqueAggregationValues();
QString uniqueAggregationName(int aggregation);
int uniqueAggregationIndex(int aggregation); // position in the combo order, -1 when absent
// The value at a position of the combo order; Keep unique outside 0 to 10.
UniqueAggregation uniqueAggregationAt(int position);

// Conversions shared by stored options.
int enumOrZeroBelow2(int stored);
int enumOrZeroBelow3(int stored);
int enumOrZeroBelow4(int stored);
int enumOrZeroBelow5(int stored);
int enumFromNonZero(int stored); // 0 stays 0, anything else is 1
int intIdentity(int stored);

// The values 0 to count - 1, the plain value lists.
QList<int> enumValuesBelow(int count);

template<typename Enum>
QList<int> enumListToIntList(const QList<Enum> &values)
{
    QList<int> result;
    result.reserve(values.size());
    for (const Enum value : values)
        result.append(int(value));
    return result;
}
