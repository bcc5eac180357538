/*
 * Holds the fixed facts about the transform classes in one constant table and answers lookups in
 * it by type, by type id and as a whole list. The lookup by type goes through the lookup by id,
 * which reads an index of pointers built from the table on first use, so both hand out the same
 * entry of the table itself. The whole list is a separate copy, also made on first use. Neither
 * changes afterwards, and callers need no set-up or order of calls. Category names are not part of
 * the table; a switch on the category number chooses them.
 */
#include "transforms/framework/transformcatalogue.h"

#include <array>

namespace {

// One row per transform class, in type id order.
const TransformInfo catalogue[] = {
    {TransformType::Calculate, "Calculate", "Calculate", "Calculate", ColumnCategory, 1, 1, DateFormats | HidesDisabledParameters},
    {TransformType::Case, "Case", "Case", "Case", FormatCategory, 1, 1, CompareChanges},
    {TransformType::Chop, "Chop", "Chop", "Chop", FormatCategory, 1, 1, CompareChanges},
    {TransformType::Clone, "Clone", "Clone", "Clone", OtherCategory, 1, 1, Advanced},
    {TransformType::Cluster, "Cluster", "Cluster", "Cluster", AnalysisCategory, 1, 1, Advanced | HidesDisabledParameters},
    {TransformType::Compare, "Compare", "Compare Cols", "Compare_Cols", ColumnCategory, 1, 1, Advanced | DateFormats | HidesDisabledParameters},
    {TransformType::Concat, "Concat", "Concat Cols", "Concat", ColumnCategory, 1, 1, HidesDisabledParameters},
    {TransformType::ConcatRows, "ConcatRows", "Concat Rows", "Concat_Rows", RowCategory, 1, 1, Advanced | HidesDisabledParameters},
    {TransformType::Copy, "Copy", "Copy Cols", "Copy", ColumnCategory, 1, 1, NoFlags},
    {TransformType::Correlate, "Correlate", "Correlate", "Correlate", AnalysisCategory, 1, 1, Advanced},
    {TransformType::Count, "Count", "Count", "Count", AnalysisCategory, 1, 1, Drilldown | HidesDisabledParameters},
    {TransformType::Cross, "Cross", "Cross", "Cross", MergeCategory, 2, UnlimitedInputs, Advanced},
    {TransformType::DateFormat, "DateFormat", "DateTime Format", "Date_Format", FormatCategory, 1, 1, CompareChanges | HidesDisabledParameters},
    {TransformType::Decode, "Decode", "Decode", "Decode", FormatCategory, 1, 1, Advanced | CompareChanges},
    {TransformType::Dedupe, "Dedupe", "Dedupe", "Dedupe", RowCategory, 1, 1, Drilldown | ExploreDuplicates | HidesDisabledParameters},
    {TransformType::Extract, "Extract", "Extract", "Extract", FormatCategory, 1, 1, CompareChanges | HidesDisabledParameters},
    {TransformType::FillDown, "FillDown", "Fill", "Fill", FormatCategory, 1, 1, CompareChanges},
    {TransformType::Filter, "Filter", "Filter", "Filter", RowCategory, 1, 1, DateFormats},
    {TransformType::Gather, "Gather", "Gather", "Gather", ColumnCategory, 1, 1, Advanced},
    {TransformType::Hash, "Hash", "Hash", "Hash", OtherCategory, 1, 1, Advanced | CompareChanges | HidesDisabledParameters},
    {TransformType::Header, "Header", "Header", "Header", RowCategory, 1, 1, Advanced},
    {TransformType::If, "If", "If", "If", ColumnCategory, 1, 1, Advanced | DateFormats},
    {TransformType::Impute, "Impute", "Impute", "Impute", OtherCategory, 1, 1, Advanced | CompareChanges | HidesDisabledParameters},
    {TransformType::Insert, "Insert", "Insert", "Insert", FormatCategory, 1, 1, CompareChanges},
    {TransformType::Intersect, "Intersect", "Intersect", "Intersect", MergeCategory, 2, 2, Advanced | ExploreKeys},
    {TransformType::Interpolate, "Interpolate", "Interpolate", "Interpolate", MergeCategory, 2, 2, Advanced | HidesDisabledParameters},
    {TransformType::Javascript, "Javascript", "Javascript", "Javascript", OtherCategory, 1, 1, Advanced},
    {TransformType::Join, "Join", "Join", "Join", MergeCategory, 2, 2, ExploreKeys | HidesDisabledParameters},
    {TransformType::Lookup, "Lookup", "Lookup", "Lookup", MergeCategory, 2, 2, ExploreKeys | HidesDisabledParameters},
    {TransformType::Moving, "Moving", "Moving", "Moving", ColumnCategory, 1, 1, Advanced | HidesDisabledParameters},
    {TransformType::NewCol, "NewCol", "New Col", "New_Col", ColumnCategory, 1, 1, NoFlags},
    {TransformType::NewRows, "NewRows", "New Rows", "New_Rows", RowCategory, 1, 1, Advanced | HidesDisabledParameters},
    {TransformType::Ngram, "Ngram", "Ngram", "Ngram", AnalysisCategory, 1, 1, Advanced | Drilldown},
    {TransformType::NumBase, "NumBase", "Num Base", "Num_Base", FormatCategory, 1, 1, Advanced | CompareChanges},
    {TransformType::NumberFormat, "NumberFormat", "Num Format", "Num_Format", FormatCategory, 1, 1, CompareChanges | HidesDisabledParameters},
    {TransformType::Offset, "Offset", "Offset", "Offset", ColumnCategory, 1, 1, Advanced | CompareChanges | HidesDisabledParameters},
    {TransformType::Outliers, "Outliers", "Outliers", "Outliers", OtherCategory, 1, 1, Advanced | CompareChanges | HidesDisabledParameters},
    {TransformType::Pad, "Pad", "Pad", "Pad", FormatCategory, 1, 1, CompareChanges},
    {TransformType::Pivot, "Pivot", "Pivot", "Pivot", AnalysisCategory, 1, 1, Advanced | Drilldown | HidesDisabledParameters},
    {TransformType::Random, "Random", "Random", "Random", OtherCategory, 1, 1, Advanced | HidesDisabledParameters},
    {TransformType::RemoveCols, "RemoveCols", "Remove Cols", "Remove", ColumnCategory, 1, 1, NoFlags},
    {TransformType::RenameCols, "RenameCols", "Rename Cols", "Rename_Cols", ColumnCategory, 1, 1, NoFlags},
    {TransformType::Reorder, "Reorder", "Reorder Cols", "Reorder", ColumnCategory, 1, 1, NoFlags},
    {TransformType::ReplaceMulti, "ReplaceMulti", "Replace", "Replace_Multi", FormatCategory, 1, 1, CompareChanges},
    {TransformType::RowNum, "RowNum", "Row Num", "Row_Num", RowCategory, 1, 1, NoFlags},
    {TransformType::Sample, "Sample", "Sample", "Sample", RowCategory, 1, 1, NoFlags},
    {TransformType::Scale, "Scale", "Scale", "Scale", FormatCategory, 1, 1, Advanced | CompareChanges | HidesDisabledParameters},
    {TransformType::Sequence, "Sequence", "Sequence", "Sequence", RowCategory, 1, 1, Advanced | HidesDisabledParameters},
    {TransformType::Slice, "Slice", "Slice", "Slice", RowCategory, 1, 1, Advanced | HidesDisabledParameters},
    {TransformType::Slide, "Slide", "Slide", "Slide", FormatCategory, 1, 1, Advanced | CompareChanges},
    {TransformType::Sort, "Sort", "Sort", "Sort", RowCategory, 1, 1, DateFormats | HidesDisabledParameters},
    {TransformType::Split, "Split", "Split Col", "Split", ColumnCategory, 1, 1, HidesDisabledParameters},
    {TransformType::SplitRows, "SplitRows", "Split Rows", "Split_Rows", RowCategory, 1, 1, Advanced | DateFormats},
    {TransformType::Spread, "Spread", "Spread", "Spread", ColumnCategory, 1, 1, Advanced},
    {TransformType::Stack, "Stack", "Stack", "Stack", MergeCategory, 1, UnlimitedInputs, HidesDisabledParameters},
    {TransformType::Stamp, "Stamp", "Stamp", "Stamp", OtherCategory, 1, 1, Advanced},
    {TransformType::Stats, "Stats", "Stats", "Stats", AnalysisCategory, 1, 1, Advanced | HidesDisabledParameters},
    {TransformType::Substitute, "Substitute", "Substitute", "Substitute", OtherCategory, 1, 1, Advanced},
    {TransformType::Subtract, "Subtract", "Subtract", "Subtract", MergeCategory, 2, 2, Advanced | ExploreKeys},
    {TransformType::Summary, "Summary", "Summary", "Summary", AnalysisCategory, 1, 1, DateFormats},
    {TransformType::Total, "Total", "Total", "Total", AnalysisCategory, 1, 1, Advanced | HidesDisabledParameters},
    {TransformType::Transpose, "Transpose", "Transpose", "Transpose", OtherCategory, 1, 1, NoFlags},
    {TransformType::Unfill, "Unfill", "Unfill", "Unfill", FormatCategory, 1, 1, Advanced | CompareChanges},
    {TransformType::Unique, "Unique", "Unique", "Unique", RowCategory, 1, 1, Advanced | Drilldown},
    {TransformType::Units, "Units", "Units", "Units", OtherCategory, 1, 1, Advanced | CompareChanges | HidesDisabledParameters},
    {TransformType::Verify, "Verify", "Verify", "Verify", OtherCategory, 1, 1, Advanced | VerifyFails | HidesDisabledParameters},
    {TransformType::Whitespace, "Whitespace", "Whitespace", "Whitespace", FormatCategory, 1, 1, CompareChanges},
};

// One more than the highest id, 69, and not the number of rows: the table has 67, because three
// ids are not assigned. A type with id 70 needs this raised to 71, since the loop that fills the
// index writes at the id without a range check.
constexpr int TypeIdCount = 70;

// Spreads the gapless rows over an array whose position is the type id, so that a lookup needs no
// search. The row position cannot serve as the id: RenameCols has id 42 but is row 41 counted from
// 0, because id 41 has no row.
const std::array<const TransformInfo *, TypeIdCount> &entriesById()
{
    // Being a local static, the index is built once, by the first call, and other threads that
    // arrive meanwhile wait for it. Filling it inside a lambda lets the finished array be const.
    static const std::array<const TransformInfo *, TypeIdCount> byId = [] {
        // The empty braces set every pointer to null. Without them the slots that no row fills
        // would hold indeterminate values, and transformInfoById() could not answer null for 41,
        // 44 and 64.
        std::array<const TransformInfo *, TypeIdCount> table{};
        // The loop variable has to be a reference, because its address is kept: it must be that of
        // the table row, not of a copy that ends with each pass. If two rows had the same type,
        // the later one would win.
        for (const TransformInfo &info : catalogue)
            table[static_cast<size_t>(info.typeId())] = &info;
        return table;
    }();
    return byId;
}

} // namespace

// The type must be an enumerator that has a row. For a number that may not be one,
// transformInfoById() is the function to call, as its null can be tested.
const TransformInfo &transformInfo(TransformType type)
{
    const TransformInfo *info = transformInfoById(static_cast<int>(type));
    // In a debug build this stops at an enumerator that was added without a row. Release builds
    // normally compile the check out, so the dereference below rests on the table being complete.
    Q_ASSERT(info);
    return *info;
}

const TransformInfo *transformInfoById(int typeId)
{
    // The test is made on the signed number, before the cast below would turn a negative id into a
    // huge index. So -1 and 70 end here, while 41 passes and gets its null from the empty slot of
    // the index.
    if (typeId < 0 || typeId >= TypeIdCount)
        return nullptr;
    return entriesById()[static_cast<size_t>(typeId)];
}

const QList<TransformInfo> &transformCatalogue()
{
    // The rows are copied, so an entry of this list has a different address from the one
    // transformInfo() returns for the same type. Compare entries by type, not by pointer. The text
    // members of both still point to the same string literals.
    static const QList<TransformInfo> list(std::begin(catalogue), std::end(catalogue));
    return list;
}

// The category is a plain int, so the compiler does not point out an enumerator that has no case:
// a new category would be named "Other" until it gets one here. In the mnemonic form the & marks
// the letter that follows it as the shortcut key.
QString transformCategoryName(int category, bool withMnemonic)
{
    switch (category) {
    case AllCategories:
        return withMnemonic ? QStringLiteral("&All") : QStringLiteral("All");
    case MergeCategory:
        return withMnemonic ? QStringLiteral("&Merge") : QStringLiteral("Merge");
    case ColumnCategory:
        return withMnemonic ? QStringLiteral("&Column") : QStringLiteral("Column");
    case RowCategory:
        return withMnemonic ? QStringLiteral("&Row") : QStringLiteral("Row");
    case FormatCategory:
        return withMnemonic ? QStringLiteral("&Format") : QStringLiteral("Format");
    case AnalysisCategory:
        // The mnemonic is Y because "All" already uses A. The names take A, M, C, R, F, Y and O,
        // so no two of them compete for a key in one menu.
        return withMnemonic ? QStringLiteral("Anal&ysis") : QStringLiteral("Analysis");
    // OtherCategory, 6, has no case of its own and arrives here together with numbers outside the
    // enum, such as 7 or -1, so the result is never empty.
    default:
        return withMnemonic ? QStringLiteral("&Other") : QStringLiteral("Other");
    }
}
