/*
 * Checks the transform catalogue against lists spelled out here by hand, so a change in the table
 * fails a test unless the matching list changes with it. The id list gives one data row per kind,
 * and that row looks its entry up by id and compares names, category, input limits and flags with
 * what the helpers hold for the kind. The kind text is the key that joins all the lists. Further
 * tests pin the size and order of the table, the ids that must find nothing, and the category
 * names.
 */
#include "transforms/framework/transformcatalogue.h"

#include <QtTest>

namespace {

// The catalogue as the design lists it, written out independently of the table.
const char *const idList =
    "0 Calculate, 1 Case, 2 Chop, 3 Clone, 4 Cluster, 5 Compare, 6 Concat, 7 ConcatRows, 8 Copy, "
    "9 Correlate, 10 Count, 11 Cross, 12 DateFormat, 13 Decode, 14 Dedupe, 15 Extract, 16 FillDown, "
    "17 Filter, 18 Gather, 19 Hash, 20 Header, 21 If, 22 Impute, 23 Insert, 24 Intersect, "
    "25 Interpolate, 26 Javascript, 27 Join, 28 Lookup, 29 Moving, 30 NewCol, 31 NewRows, 32 Ngram, "
    "33 NumBase, 34 NumberFormat, 35 Offset, 36 Outliers, 37 Pad, 38 Pivot, 39 Random, "
    "40 RemoveCols, 42 RenameCols, 43 Reorder, 45 ReplaceMulti, 46 RowNum, 47 Sample, 48 Scale, "
    "49 Sequence, 50 Slice, 51 Slide, 52 Sort, 53 Split, 54 SplitRows, 55 Spread, 56 Stack, "
    "57 Stamp, 58 Stats, 59 Substitute, 60 Subtract, 61 Summary, 62 Total, 63 Transpose, 65 Unfill, "
    "66 Unique, 67 Units, 68 Verify, 69 Whitespace";

// Splits on a comma followed by one space, nothing else. The compiler glues adjacent literals
// together, so a list broken over several lines needs ", " at the end of each piece but the last;
// without it "Offset" and "RemoveCols" would become the single name "OffsetRemoveCols" and match
// no kind.
QStringList names(const char *list)
{
    return QString::fromLatin1(list).split(QStringLiteral(", "));
}

// The six lists hold 7, 14, 12, 15, 8 and 11 names, which makes 67, so each listed kind has its
// place in exactly one of them. A new kind has to be added here as well as to the id list.
const QHash<int, QStringList> &categories()
{
    static const QHash<int, QStringList> lists{
        {MergeCategory, names("Cross, Interpolate, Intersect, Join, Lookup, Stack, Subtract")},
        {ColumnCategory, names("Calculate, Compare, Concat, Copy, Gather, If, Moving, NewCol, Offset, "
                               "RemoveCols, RenameCols, Reorder, Split, Spread")},
        {RowCategory, names("ConcatRows, Dedupe, Filter, Header, NewRows, RowNum, Sample, Sequence, Slice, "
                            "Sort, SplitRows, Unique")},
        {FormatCategory, names("Case, Chop, DateFormat, Decode, Extract, FillDown, Insert, NumBase, "
                               "NumberFormat, Pad, ReplaceMulti, Scale, Slide, Unfill, Whitespace")},
        {AnalysisCategory, names("Cluster, Correlate, Count, Ngram, Pivot, Stats, Summary, Total")},
        {OtherCategory, names("Clone, Hash, Impute, Javascript, Outliers, Random, Stamp, Substitute, "
                              "Transpose, Units, Verify")},
    };
    return lists;
}

// Unlike the categories, these lists overlap and need not cover every kind: Verify stands in three
// of them, Copy in none. A flag that has no list here is not tested at all.
const QHash<unsigned, QStringList> &flagLists()
{
    static const QHash<unsigned, QStringList> lists{
        {Advanced, names("Clone, Cluster, Compare, ConcatRows, Correlate, Cross, Decode, Gather, Hash, "
                         "Header, If, Impute, Interpolate, Intersect, Javascript, Moving, NewRows, Ngram, "
                         "NumBase, Offset, Outliers, Pivot, Random, Scale, Sequence, Slice, Slide, "
                         "SplitRows, Spread, Stamp, Stats, Substitute, Subtract, Total, Unfill, Unique, "
                         "Units, Verify")},
        {CompareChanges, names("Case, Chop, DateFormat, Decode, Extract, FillDown, Hash, Impute, Insert, "
                               "NumBase, NumberFormat, Offset, Outliers, Pad, ReplaceMulti, Scale, Slide, "
                               "Unfill, Units, Whitespace")},
        {Drilldown, names("Count, Dedupe, Ngram, Pivot, Unique")},
        {VerifyFails, names("Verify")},
        {DateFormats, names("Calculate, Compare, Filter, If, Sort, SplitRows, Summary")},
        {ExploreKeys, names("Intersect, Join, Lookup, Subtract")},
        {ExploreDuplicates, names("Dedupe")},
        {HidesDisabledParameters,
         names("Calculate, Cluster, Compare, Concat, ConcatRows, Count, DateFormat, Dedupe, Extract, Hash, "
               "Impute, Interpolate, Join, Lookup, Moving, NewRows, NumberFormat, Offset, Outliers, Pivot, "
               "Random, Scale, Sequence, Slice, Sort, Split, Stack, Stats, Total, Units, Verify")},
    };
    return lists;
}

// kind -> {display name, persisted name} where either differs from the kind.
const QHash<QString, QPair<QString, QString>> &renamed()
{
    // Kinds whose two names both equal the kind are left out, and the lookup falls back to the
    // kind itself. Concat shows why there are two names: it is displayed as "Concat Cols" but
    // stored as "Concat".
    static const QHash<QString, QPair<QString, QString>> names{
        {"Compare", {"Compare Cols", "Compare_Cols"}},   {"Concat", {"Concat Cols", "Concat"}},
        {"ConcatRows", {"Concat Rows", "Concat_Rows"}},  {"Copy", {"Copy Cols", "Copy"}},
        {"DateFormat", {"DateTime Format", "Date_Format"}}, {"FillDown", {"Fill", "Fill"}},
        {"NewCol", {"New Col", "New_Col"}},              {"NewRows", {"New Rows", "New_Rows"}},
        {"NumBase", {"Num Base", "Num_Base"}},           {"NumberFormat", {"Num Format", "Num_Format"}},
        {"RemoveCols", {"Remove Cols", "Remove"}},       {"RenameCols", {"Rename Cols", "Rename_Cols"}},
        {"Reorder", {"Reorder Cols", "Reorder"}},        {"ReplaceMulti", {"Replace", "Replace_Multi"}},
        {"RowNum", {"Row Num", "Row_Num"}},              {"Split", {"Split Col", "Split"}},
        {"SplitRows", {"Split Rows", "Split_Rows"}},
    };
    return names;
}

} // namespace

class TestTransformCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void everyKindHasItsEntry_data();
    void everyKindHasItsEntry();
    void tableHoldsExactlyTheListedKinds();
    void unassignedAndOutOfRangeIds_data();
    void unassignedAndOutOfRangeIds();
    void categoryNames_data();
    void categoryNames();
};

void TestTransformCatalogue::everyKindHasItsEntry_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("kind");
    for (const QString &item : names(idList)) {
        // "14 Dedupe" gives the id 14 and the kind "Dedupe", which also names the row. This relies
        // on kinds having no spaces.
        const QStringList parts = item.split(QLatin1Char(' '));
        QTest::newRow(qPrintable(parts.at(1))) << parts.at(0).toInt() << parts.at(1);
    }
}

void TestTransformCatalogue::everyKindHasItsEntry()
{
    QFETCH(int, id);
    QFETCH(QString, kind);

    const TransformInfo *info = transformInfoById(id);
    // QVERIFY leaves the test function when it fails, so the lines below never dereference a null
    // entry.
    QVERIFY(info);
    QCOMPARE(info->typeId(), id);
    // Compares addresses, not contents: looking up by type and by id must lead to the same entry
    // object, not to an equal copy.
    QCOMPARE(&transformInfo(info->type), info);
    QCOMPARE(QString::fromLatin1(info->kind), kind);

    const auto shownAndStored = renamed().value(kind, qMakePair(kind, kind));
    QCOMPARE(QString::fromLatin1(info->displayName), shownAndStored.first);
    QCOMPARE(QString::fromLatin1(info->typeName), shownAndStored.second);

    // Zero means no category found yet. A second list holding the same kind therefore trips the
    // comparison inside the loop instead of silently replacing the first result.
    int category = 0;
    for (auto it = categories().cbegin(); it != categories().cend(); ++it) {
        if (it.value().contains(kind)) {
            QCOMPARE(category, 0); // in one category only
            category = it.key();
        }
    }
    QCOMPARE(int(info->category), category);

    // One input is the rule and the branches are the exceptions: Join takes exactly two, Cross two
    // or more, Stack one or more. The large number is the maximum of a 32-bit int and serves as
    // "no upper limit".
    int minInputs = 1;
    int maxInputs = 1;
    if (names("Intersect, Interpolate, Join, Lookup, Subtract").contains(kind))
        minInputs = maxInputs = 2;
    else if (kind == QLatin1String("Cross"))
        minInputs = 2, maxInputs = 2147483647;
    else if (kind == QLatin1String("Stack"))
        maxInputs = 2147483647;
    QCOMPARE(info->minInputs, minInputs);
    QCOMPARE(info->maxInputs, maxInputs);

    // Equality tests both directions, so a flag that is missing from the entry fails just as one
    // that it should not have. The failure message is the number of the flag.
    for (auto it = flagLists().cbegin(); it != flagLists().cend(); ++it)
        QVERIFY2(info->has(TransformFlag(it.key())) == it.value().contains(kind), qPrintable(QString::number(it.key())));
}

void TestTransformCatalogue::tableHoldsExactlyTheListedKinds()
{
    const QList<TransformInfo> &all = transformCatalogue();
    QCOMPARE(all.size(), 67);
    // Strictly rising ids rule out duplicates as well as disorder. The size above matches the id
    // list: 0 to 69 is 70 ids, less the three gaps 41, 44 and 64.
    for (int i = 1; i < all.size(); ++i)
        QVERIFY(all.at(i - 1).typeId() < all.at(i).typeId());
}

void TestTransformCatalogue::unassignedAndOutOfRangeIds_data()
{
    QTest::addColumn<int>("id");
    // 41, 44 and 64 are gaps within the assigned range; -1 and 70 lie just outside its two ends.
    // An id that is given to a new kind has to leave this list.
    for (int id : {-1, 41, 44, 64, 70, 1000})
        QTest::newRow(qPrintable(QString::number(id))) << id;
}

void TestTransformCatalogue::unassignedAndOutOfRangeIds()
{
    QFETCH(int, id);
    QVERIFY(!transformInfoById(id));
}

void TestTransformCatalogue::categoryNames_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("withMnemonic");
    QTest::newRow("all") << 0 << "All" << "&All";
    QTest::newRow("merge") << 1 << "Merge" << "&Merge";
    QTest::newRow("column") << 2 << "Column" << "&Column";
    QTest::newRow("row") << 3 << "Row" << "&Row";
    QTest::newRow("format") << 4 << "Format" << "&Format";
    // The mnemonic sits on the y because "&All" already takes the A. The seven names use seven
    // different letters.
    QTest::newRow("analysis") << 5 << "Analysis" << "Anal&ysis";
    QTest::newRow("other") << 6 << "Other" << "&Other";
    // Numbers outside 0 to 6 are valid input and read as "Other", on both sides of the range.
    QTest::newRow("beyond the last") << 7 << "Other" << "&Other";
    QTest::newRow("negative") << -1 << "Other" << "&Other";
}

void TestTransformCatalogue::categoryNames()
{
    QFETCH(int, category);
    QFETCH(QString, plain);
    QFETCH(QString, withMnemonic);
    QCOMPARE(transformCategoryName(category, false), plain);
    QCOMPARE(transformCategoryName(category, true), withMnemonic);
}

// No application object is created, so nothing tested here may depend on one.
QTEST_APPLESS_MAIN(TestTransformCatalogue)
#include "tst_transformcatalogue.moc"
