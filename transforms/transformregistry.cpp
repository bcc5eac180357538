/*
 * Turns a transform type into a new object of the matching class, and builds the list with one
 * object for each catalogue type that has a class. createTransformPrototypes walks the catalogue
 * and calls createTransform for every entry, leaving out those that give null. Neither function
 * keeps state or remembers what it handed out: each call allocates anew, and the raw pointers are
 * the caller's to delete.
 */
#include "transforms/transformregistry.h"

#include "transforms/analysis/transformcorrelate.h"
#include "transforms/analysis/transformpivot.h"
#include "transforms/analysis/transformstats.h"
#include "transforms/analysis/transformcount.h"
#include "transforms/analysis/transformngram.h"
#include "transforms/analysis/transformsummary.h"
#include "transforms/analysis/transformtotal.h"
#include "transforms/analysis/transformcluster.h"
#include "transforms/column/transformcalculate.h"
#include "transforms/column/transformcompare.h"
#include "transforms/column/transformconcat.h"
#include "transforms/column/transformcopy.h"
#include "transforms/column/transformgather.h"
#include "transforms/column/transformif.h"
#include "transforms/column/transformmoving.h"
#include "transforms/column/transformnewcol.h"
#include "transforms/column/transformoffset.h"
#include "transforms/column/transformremovecols.h"
#include "transforms/column/transformrenamecols.h"
#include "transforms/column/transformreorder.h"
#include "transforms/column/transformspread.h"
#include "transforms/column/transformsplit.h"
#include "transforms/format/transformcase.h"
#include "transforms/format/transformdateformat.h"
#include "transforms/format/transformfilldown.h"
#include "transforms/format/transformnumbase.h"
#include "transforms/format/transformnumberformat.h"
#include "transforms/format/transformpad.h"
#include "transforms/format/transformreplacemulti.h"
#include "transforms/format/transformscale.h"
#include "transforms/format/transformchop.h"
#include "transforms/format/transformdecode.h"
#include "transforms/format/transformextract.h"
#include "transforms/format/transforminsert.h"
#include "transforms/format/transformslide.h"
#include "transforms/format/transformunfill.h"
#include "transforms/format/transformwhitespace.h"
#include "transforms/framework/transform.h"
#include "transforms/merge/transformintersect.h"
#include "transforms/merge/transformjoin.h"
#include "transforms/merge/transformsubtract.h"
#include "transforms/other/transformimpute.h"
#include "transforms/other/transformjavascript.h"
#include "transforms/other/transformoutliers.h"
#include "transforms/other/transformstamp.h"
#include "transforms/other/transformsubstitute.h"
#include "transforms/other/transformclone.h"
#include "transforms/other/transformhash.h"
#include "transforms/other/transformrandom.h"
#include "transforms/other/transformtranspose.h"
#include "transforms/other/transformunits.h"
#include "transforms/other/transformverify.h"
#include "transforms/row/transformconcatrows.h"
#include "transforms/row/transformdedupe.h"
#include "transforms/row/transformfilter.h"
#include "transforms/row/transformnewrows.h"
#include "transforms/row/transformsample.h"
#include "transforms/row/transformslice.h"
#include "transforms/row/transformunique.h"
#include "transforms/row/transformrownum.h"
#include "transforms/row/transformsequence.h"
#include "transforms/row/transformheader.h"
#include "transforms/row/transformsort.h"
#include "transforms/row/transformsplitrows.h"

// Each call makes a separate object, so changing one does not touch another of the same type. The
// result can be null, so a caller with an arbitrary type has to test it before use.
Transform *createTransform(TransformType type)
{
    // No default: the compiler names any type left out. A type returns null until
    // its class is written.
    switch (type) {
    // The order of the cases has no effect: each returns at once and none falls through. A new
    // class needs its header included above and its own case here.
    case TransformType::Calculate:
        return new TransformCalculate;
    case TransformType::Case:
        return new TransformCase;
    case TransformType::Chop:
        return new TransformChop;
    case TransformType::Clone:
        return new TransformClone;
    case TransformType::Cluster:
        return new TransformCluster;
    case TransformType::Compare:
        return new TransformCompare;
    case TransformType::Concat:
        return new TransformConcat;
    case TransformType::ConcatRows:
        return new TransformConcatRows;
    case TransformType::Copy:
        return new TransformCopy;
    case TransformType::Correlate:
        return new TransformCorrelate;
    case TransformType::Count:
        return new TransformCount;
    case TransformType::Cross:
        // Cross is a known type without a class, so nothing is allocated and
        // createTransformPrototypes passes over it. The case is still spelled out, or the compiler
        // would report the enumerator as unhandled.
        return nullptr;
    case TransformType::DateFormat:
        return new TransformDateFormat;
    case TransformType::Decode:
        return new TransformDecode;
    case TransformType::Dedupe:
        return new TransformDedupe;
    case TransformType::Extract:
        return new TransformExtract;
    case TransformType::FillDown:
        return new TransformFillDown;
    case TransformType::Filter:
        return new TransformFilter;
    case TransformType::Gather:
        return new TransformGather;
    case TransformType::Hash:
        return new TransformHash;
    case TransformType::Header:
        return new TransformHeader;
    case TransformType::If:
        return new TransformIf;
    case TransformType::Impute:
        return new TransformImpute;
    case TransformType::Insert:
        return new TransformInsert;
    case TransformType::Intersect:
        return new TransformIntersect;
    case TransformType::Interpolate:
        // As with Cross, the caller gets null for Interpolate, and no prototype of this type ends
        // up in the list.
        return nullptr;
    case TransformType::Javascript:
        return new TransformJavascript;
    case TransformType::Join:
        return new TransformJoin;
    case TransformType::Lookup:
        // Lookup gives null as well; once a case like this returns an object, the prototype list
        // picks it up with no change to the loop below.
        return nullptr;
    case TransformType::Moving:
        return new TransformMoving;
    case TransformType::NewCol:
        return new TransformNewCol;
    case TransformType::NewRows:
        return new TransformNewRows;
    case TransformType::Ngram:
        return new TransformNgram;
    case TransformType::NumBase:
        return new TransformNumBase;
    case TransformType::NumberFormat:
        return new TransformNumberFormat;
    case TransformType::Offset:
        return new TransformOffset;
    case TransformType::Outliers:
        return new TransformOutliers;
    case TransformType::Pad:
        return new TransformPad;
    case TransformType::Pivot:
        return new TransformPivot;
    case TransformType::Random:
        return new TransformRandom;
    case TransformType::RemoveCols:
        return new TransformRemoveCols;
    case TransformType::RenameCols:
        return new TransformRenameCols;
    case TransformType::Reorder:
        return new TransformReorder;
    case TransformType::ReplaceMulti:
        return new TransformReplaceMulti;
    case TransformType::RowNum:
        return new TransformRowNum;
    case TransformType::Sample:
        return new TransformSample;
    case TransformType::Scale:
        return new TransformScale;
    case TransformType::Sequence:
        return new TransformSequence;
    case TransformType::Slice:
        return new TransformSlice;
    case TransformType::Slide:
        return new TransformSlide;
    case TransformType::Sort:
        return new TransformSort;
    case TransformType::Split:
        return new TransformSplit;
    // The label and the class have to agree. TransformSplitRows passes TransformType::SplitRows to
    // its base by itself, so a mismatched pair would still compile but hand out an object that
    // carries a different type from the one asked for.
    case TransformType::SplitRows:
        return new TransformSplitRows;
    case TransformType::Spread:
        return new TransformSpread;
    case TransformType::Stack:
        // Stack is the last of the four types that give null, after Cross, Interpolate and Lookup.
        return nullptr;
    case TransformType::Stamp:
        return new TransformStamp;
    case TransformType::Stats:
        return new TransformStats;
    case TransformType::Substitute:
        return new TransformSubstitute;
    case TransformType::Subtract:
        return new TransformSubtract;
    case TransformType::Summary:
        return new TransformSummary;
    case TransformType::Total:
        return new TransformTotal;
    case TransformType::Transpose:
        return new TransformTranspose;
    case TransformType::Unfill:
        return new TransformUnfill;
    // The constructor takes no arguments and creates no parameters; for TransformUnique they come
    // into being in createParameters, which has to be called before the object can do its work.
    case TransformType::Unique:
        return new TransformUnique;
    case TransformType::Units:
        return new TransformUnits;
    case TransformType::Verify:
        return new TransformVerify;
    case TransformType::Whitespace:
        return new TransformWhitespace;
    }
    // Reached only when the value matches none of the cases, for instance a number cast to
    // TransformType. Placed after the switch instead of in a default branch, it leaves the
    // compiler's check for unhandled enumerators in force.
    return nullptr;
}

// The list follows the catalogue's order but can be shorter, so a position in one is not a
// position in the other. If the catalogue held Count, Cross, DateFormat at 0, 1, 2, the list would
// hold Count at 0 and DateFormat at 1.
QList<Transform *> createTransformPrototypes()
{
    QList<Transform *> prototypes;
    for (const TransformInfo &info : transformCatalogue()) {
        // Types without a class are dropped here, so the list holds no null and its users can call
        // every entry without a test.
        if (Transform *transform = createTransform(info.type))
            prototypes.append(transform);
    }
    // Copying the list copies only the pointers, and a QList of raw pointers does not delete what
    // they point to. The caller has to delete each transform exactly once, whatever copies of the
    // list exist.
    return prototypes;
}
