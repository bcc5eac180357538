#pragma once

#include <QList>
#include <QString>

// What the program knows about every transform class without creating one: id,
// names, category, number of inputs and the flags that steer the panes.

// Type ids, in (nearly) alphabetical order of the kind; 41, 44 and 64 are not
// assigned. The panes compare them, so the numbers are fixed.
enum class TransformType : int {
    Calculate = 0,
    Case = 1,
    Chop = 2,
    Clone = 3,
    Cluster = 4,
    Compare = 5,
    Concat = 6,
    ConcatRows = 7,
    Copy = 8,
    Correlate = 9,
    Count = 10,
    Cross = 11,
    DateFormat = 12,
    Decode = 13,
    Dedupe = 14,
    Extract = 15,
    FillDown = 16,
    Filter = 17,
    Gather = 18,
    Hash = 19,
    Header = 20,
    If = 21,
    Impute = 22,
    Insert = 23,
    Intersect = 24,
    Interpolate = 25,
    Javascript = 26,
    Join = 27,
    Lookup = 28,
    Moving = 29,
    NewCol = 30,
    NewRows = 31,
    Ngram = 32,
    NumBase = 33,
    NumberFormat = 34,
    Offset = 35,
    Outliers = 36,
    Pad = 37,
    Pivot = 38,
    Random = 39,
    RemoveCols = 40,
    RenameCols = 42,
    Reorder = 43,
    ReplaceMulti = 45,
    RowNum = 46,
    Sample = 47,
    Scale = 48,
    Sequence = 49,
    Slice = 50,
    Slide = 51,
    Sort = 52,
    Split = 53,
    SplitRows = 54,
    Spread = 55,
    Stack = 56,
    Stamp = 57,
    Stats = 58,
    Substitute = 59,
    Subtract = 60,
    Summary = 61,
    Total = 62,
    Transpose = 63,
    Unfill = 65,
    Unique = 66,
    Units = 67,
    Verify = 68,
    Whitespace = 69,
};

// A transform's category; AllCategories only stands for "every category" in the
// action pane's choice and is never a transform's own.
enum TransformCategory : int {
    AllCategories = 0,
    MergeCategory = 1,
    ColumnCategory = 2,
    RowCategory = 3,
    FormatCategory = 4,
    AnalysisCategory = 5,
    OtherCategory = 6,
};

// maxInputs of a transform that takes any number of inputs.
constexpr int UnlimitedInputs = 0x7fffffff;

// Flags of a catalogue entry.
enum TransformFlag : unsigned {
    NoFlags = 0,
    Advanced = 1u << 0,                // button hidden unless "show advanced" is ticked
    CompareChanges = 1u << 1,          // rewrites cells in place; changed cells can be highlighted
    Drilldown = 1u << 2,               // result cells link back to their source rows
    VerifyFails = 1u << 3,             // result carries verification failures
    DateFormats = 1u << 4,             // result depends on the preferred date formats
    ExploreKeys = 1u << 5,             // the key explorer applies
    ExploreDuplicates = 1u << 6,       // the duplicate explorer applies
    HidesDisabledParameters = 1u << 7, // disabled options are left out, not greyed
};

struct TransformInfo
{
    TransformType type;
    const char *kind;        // the class name without its "Transform" prefix
    const char *displayName; // on buttons and nodes
    const char *typeName;    // persisted in documents, finds the prototype
    TransformCategory category;
    int minInputs;
    int maxInputs;
    unsigned flags;

    int typeId() const { return static_cast<int>(type); }
    bool has(TransformFlag flag) const { return (flags & flag) != 0; }
};

// The entry of a type; every TransformType has one.
const TransformInfo &transformInfo(TransformType type);
// The entry of a type id, or null for an unassigned or out-of-range id.
const TransformInfo *transformInfoById(int typeId);
// Every entry, in type id order.
const QList<TransformInfo> &transformCatalogue();

// "Merge", "Column", ...; with a mnemonic for menus ("&Merge"). 0 is "All"; any
// value outside 1-5 names the last category, "Other".
QString transformCategoryName(int category, bool withMnemonic);
