/*
 * Cuts the text of one column into parts, by a text delimiter, a regular expression or a list of
 * character counts, and lays the parts out as extra columns or as extra rows. execute reads the
 * options into one Splitter and calls its split method once per row; the Parts it returns hold the
 * texts and the number of empty ones around them. The Splitter also counts padded and truncated
 * values, which become warnings after the loop. Column mode extends a copy of the input, while row
 * mode fills a new table. A result that would grow too large is dropped, and the input is returned
 * instead.
 */
#include "transforms/column/transformsplit.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/condition.h"
#include "transforms/framework/parameter.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString delimiterTypeKey = QStringLiteral("Delimiter_Type");
const QString delimiterKey = QStringLiteral("Delimiter");
const QString lengthsKey = QStringLiteral("Lengths");
const QString intoKey = QStringLiteral("Into");
const QString orderKey = QStringLiteral("Order");
const QString keepEmptyKey = QStringLiteral("Keep_Empty");
const QString minKey = QStringLiteral("Min_New_Cols");
const QString maxKey = QStringLiteral("Max_New_Cols");

// Used both for the parameters and in the warnings, so that a message names a field just as the
// user sees it.
const QString minLabel = QStringLiteral("Min. values");
const QString maxLabel = QStringLiteral("Max. values");

// Each value is the position of an entry in the list createParameters passes for that choice, so
// lists and enums must keep the same order. parameterStates also depends on the order here, with
// lengths last.
enum SplitUsing : int { UsingText = 0, UsingRegex = 1, UsingLengths = 2 };
enum SplitInto : int { IntoColumns = 0, IntoRows = 1 };
enum PartOrder : int { OrderCurrent = 0, OrderAlphabetic = 1, OrderReverse = 2 };

// The most columns or rows a split may make. Lists far longer than this cannot
// grow (the process would end), while the memory guard stops a run long before.
constexpr int maxEntries = 100000000;
// Inner loops over the parts of one value report progress this often, so that the
// memory guard and Stop reach a value split into millions of parts.
constexpr int partReportStep = 1 << 12;

// Only a count of exactly 1 takes the first form; 0 takes the second.
QString plural(qint64 count, const char *one, const char *many)
{
    return QString::fromLatin1(count == 1 ? one : many);
}

// A lengths text such as "2,-1,*,3": characters taken (positive) or skipped
// (negative) from the front, then the rest kept ("*") or dropped ("-*"), then
// lengths taken from the back.
struct Lengths
{
    // 64 bits wide, so that qAbs of the most negative int still has a representable result.
    QList<qint64> front;
    QList<qint64> back; // from the end of the value inwards: the reverse of the text
    bool keepRest = false;
    bool dropRest = false;

    // dropRest is left out because skipping the rest makes no part by itself: the text "-*" alone
    // counts as empty.
    bool isEmpty() const { return front.isEmpty() && back.isEmpty() && !keepRest; }
};

// Fills front until a star piece is met and back after it. The text "2,-1,*,3,4" gives front 2,
// -1, keepRest set, and back 4, 3. A bad piece adds an entry to errors and is left out, while the
// others are still used, so the caller decides what an error means.
Lengths readLengths(const QString &text, QStringList *errors)
{
    Lengths lengths;
    for (const QString &written : text.split(QLatin1Char(','))) {
        const QString piece = written.trimmed();
        const bool star = piece == QLatin1String("*");
        if (star || piece == QLatin1String("-*")) {
            // The first star piece stands and a later one is only reported, as two open-ended
            // stretches would have no defined border between them.
            if (lengths.keepRest || lengths.dropRest)
                errors->append(QStringLiteral("Only 1 '*' or '-*' allowed"));
            else
                (star ? lengths.keepRest : lengths.dropRest) = true;
            continue;
        }
        bool ok = false;
        const int length = textToInt(piece, false, false, &ok);
        // Zero is refused along with text that is no number, as it would neither take nor skip a
        // character.
        if (!ok || length == 0)
            errors->append(QStringLiteral("unexpected token '%1'").arg(written));
        else if (lengths.keepRest || lengths.dropRest)
            lengths.back.prepend(length);
        else
            lengths.front.append(length);
    }
    return lengths;
}

// Always as many parts as the lengths ask for; characters the value lacks give
// shorter or empty parts.
QStringList splitByLengths(const QString &value, const Lengths &lengths)
{
    // Works inwards from both ends. With "2,*,-1,3", the value abcdefgh first gives ab from the
    // front, then fgh from the back, then skips e; what is left, cd, becomes the middle part. The
    // result is ab, cd, fgh.
    QStringList parts;
    // A view narrows from either end without copying characters; text is copied only for the parts
    // that are kept. It points into value, which outlives it here.
    QStringView rest(value);
    for (const qint64 length : lengths.front) {
        // Limiting the count to what is left handles short values and makes the cast to int
        // lossless. The front lengths are served first: "2,*,3" on abc gives ab, an empty part,
        // and c.
        const int count = int(qMin<qint64>(qAbs(length), rest.size()));
        if (length > 0)
            parts.append(rest.left(count).toString());
        rest = rest.mid(count);
    }
    QStringList tail;
    for (const qint64 length : lengths.back) {
        const int count = int(qMin<qint64>(qAbs(length), rest.size()));
        // The back lengths run from the end inwards, so prepending puts their parts into reading
        // order again.
        if (length > 0)
            tail.prepend(rest.right(count).toString());
        rest = rest.chopped(count);
    }
    // Has to wait until the back lengths have taken their share, as only then is rest just the
    // middle.
    if (lengths.keepRest)
        parts.append(rest.toString());
    return parts + tail;
}

// The parts of one value: the split values with empty parts added before or after
// them up to the minimum. The added parts are only counted, as a minimum may ask for
// far more than any value holds.
struct Parts
{
    QStringList values;
    // The number of empty parts in front of the values; after is the number behind them. split
    // sets at most one of the two.
    int before = 0;
    int after = 0;

    int size() const { return before + values.size() + after; }
    const QString &at(int i) const
    {
        // Static because at returns a reference, which must stay valid after the call. With before
        // at 2 and one value, at(0) and at(1) give this empty text and at(2) gives the value.
        static const QString empty;
        const int v = i - before;
        return v >= 0 && v < values.size() ? values.at(v) : empty;
    }
};

// Everything that turns one value into its parts, read once per run.
struct Splitter
{
    int mode = UsingText;
    QString delimiter;
    QRegularExpression regex;
    Lengths lengths;
    bool keepEmpty = false;
    int order = OrderCurrent;
    // Both limits must be non-negative, and minimum must not exceed maximum in the delimiter
    // modes; execute sees to this before the first split.
    int minimum = 0;
    int maximum = 0;
    // This count and truncated add up over all calls, so one Splitter serves exactly one run.
    int padded = 0;
    int truncated = 0;

    // Runs in a fixed order: cut the value, apply the limits, then order what remains. Not const,
    // because it raises the two counters.
    Parts split(const QString &value)
    {
        Parts parts;
        // For "a,,b" split at the comma, this decides between a, an empty part, b and just a, b.
        // An empty value gives one empty part when empties are kept and no part when they are
        // skipped.
        const Qt::SplitBehavior behavior = keepEmpty ? Qt::KeepEmptyParts : Qt::SkipEmptyParts;
        if (mode == UsingLengths)
            parts.values = splitByLengths(value, lengths);
        else if (mode == UsingRegex)
            parts.values = value.split(regex, behavior);
        else
            parts.values = value.split(delimiter, behavior, Qt::CaseSensitive);
        int extra = 0;
        // A lengths text already fixes the number of parts, so the limits do not apply and neither
        // counter moves.
        if (mode != UsingLengths) {
            if (parts.values.size() < minimum) {
                // Two parts with a minimum of 4 leave 2 to add. They are recorded as a count below
                // and no text is stored for them.
                extra = minimum - parts.values.size();
                ++padded;
            } else if (parts.values.size() > maximum) {
                // Cutting comes before ordering, so the parts that survive are the first in the
                // value, not the first in the alphabet. With a maximum of 2, c,b,a keeps c and b,
                // which alphabetic order then turns into b, c.
                parts.values.erase(parts.values.begin() + maximum, parts.values.end());
                ++truncated;
            }
        }
        // Empty parts sort first, and reversed they come first.
        if (order == OrderAlphabetic) {
            // QString compares by UTF-16 code units, so capitals sort before small letters and
            // "10" before "2".
            std::sort(parts.values.begin(), parts.values.end());
            parts.before = extra;
        } else if (order == OrderReverse) {
            std::reverse(parts.values.begin(), parts.values.end());
            parts.before = extra;
        } else {
            parts.after = extra;
        }
        return parts;
    }
};

// The count is the size the table would have reached, which can be beyond the range of int.
QString tooManyMessage(qint64 count, const char *what)
{
    return QStringLiteral("Split stopped: %1 %2 would be more than a table can hold (%3)")
        .arg(count)
        .arg(QString::fromLatin1(what))
        .arg(maxEntries);
}

} // namespace

QSet<QString> TransformSplit::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("unflatten"), QStringLiteral("textsplit"),  QStringLiteral("separate"),
                        QStringLiteral("multiple"),  QStringLiteral("rows"),       QStringLiteral("delimiters"),
                        QStringLiteral("into"),      QStringLiteral("splitting"), QStringLiteral("splitter"),
                        QStringLiteral("splits")};
}

void TransformSplit::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    auto *column = new Parameter(ParameterKind::SingleColumn, columnsKey, QStringLiteral("Column"), inputs.value(0));
    column->preselectOnlyColumn();
    column->setToolTip(QStringLiteral("Select the column to split."));
    addParameter(column);

    // The first entry doubles as the default, so a new transform starts with the zero value of
    // each enum. Parameters are added in the order of the calls.
    const auto selection = [this](const QString &key, const QString &label, const QStringList &entries,
                                  const QString &toolTip) {
        auto *p = new Parameter(ParameterKind::Selection, key, label, entries.first(), entries);
        p->setToolTip(toolTip);
        addParameter(p);
    };
    selection(delimiterTypeKey, QStringLiteral("Using"),
              {QStringLiteral("Text delimiter"), QStringLiteral("Regex delimiter"), QStringLiteral("Lengths")},
              QStringLiteral("Choose whether to split the selected column using a text delimiter, a regex "
                             "delimiter or lengths."));

    auto *delimiter = new Parameter(ParameterKind::Text, delimiterKey, QStringLiteral("Delimiter"), QString(),
                                    QVariant());
    delimiter->setToolTip(QStringLiteral("Choose the delimiter to split values on.\n"
                                         "This will often be a single character of text, such as a Comma or Space."));
    addParameter(delimiter);
    auto *lengths = new Parameter(ParameterKind::Text, lengthsKey, QStringLiteral("Lengths"),
                                  QStringLiteral("2,1,*"), QVariant());
    lengths->setToolTip(QStringLiteral(
        "Comma-separated numbers of characters to take from the start of each value, in order.\n"
        "A negative number skips that many characters instead of taking them.\n"
        "'*' takes the characters that remain, '-*' skips them; numbers after it are taken from the end.\n"
        "At most one '*' or '-*'.\n"
        "For example on abcdefgh: 2,1,* gives ab, c, defgh; -1,2,-*,3 gives bc, fgh; *,2 gives abcdef, gh."));
    addParameter(lengths);

    selection(intoKey, QStringLiteral("Into"), {QStringLiteral("Columns"), QStringLiteral("Rows")},
              QStringLiteral("Choose whether to split the column values into multiple columns or multiple rows."));
    selection(orderKey, QStringLiteral("Ordering"),
              {QStringLiteral("Current"), QStringLiteral("Alphabetic"), QStringLiteral("Reverse")},
              QStringLiteral("Choose how to order the values."));

    auto *keepEmpty = new Parameter(ParameterKind::Bool, keepEmptyKey, QStringLiteral("keep empty"), false, QVariant());
    keepEmpty->setToolTip(QStringLiteral("Check to keep empty values (consecutive delimiters).\n"
                                         "NB/ Values containing whitespace are not considered empty."));
    addParameter(keepEmpty);
    auto *minimum = new Parameter(ParameterKind::Int, minKey, minLabel, 0, QVariant());
    minimum->setToolTip(QStringLiteral("The minimum number of columns/rows to split each value into."));
    addParameter(minimum);
    auto *maximum = new Parameter(ParameterKind::Int, maxKey, maxLabel, 100, QVariant());
    maximum->setToolTip(QStringLiteral(
        "The maximum number of columns/rows to split each value into. Ignored if less than the minimum."));
    addParameter(maximum);
}

// Nothing partial leaves this method: it returns the finished table, an unchanged copy of the
// input, or an empty Dataset when the inputs or parameters do not fit. The failed pointer is
// written only when the size limit stops the run, and must be valid then.
Dataset TransformSplit::execute(const QList<Node *> &inputs, bool *failed)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *delimiterType = parameter(delimiterTypeKey);
    const Parameter *delimiter = parameter(delimiterKey);
    const Parameter *lengthsOption = parameter(lengthsKey);
    const Parameter *into = parameter(intoKey);
    const Parameter *order = parameter(orderKey);
    const Parameter *keepEmpty = parameter(keepEmptyKey);
    const Parameter *minimum = parameter(minKey);
    const Parameter *maximum = parameter(maxKey);
    if (!columns || !delimiterType || !delimiter || !lengthsOption || !into || !order || !keepEmpty || !minimum
        || !maximum)
        return result;
    const Dataset *input = inputs.first()->dataset();

    Splitter splitter;
    splitter.mode = selectedIndex(delimiterType, UsingText);
    splitter.delimiter = delimiter->toString();
    splitter.keepEmpty = keepEmpty->toBool();
    if (splitter.mode == UsingRegex) {
        splitter.regex.setPattern(splitter.delimiter);
        // Prepares the pattern once up front, as the same object is then applied to the value of
        // each row.
        splitter.regex.optimize();
    }
    if (splitter.mode == UsingLengths) {
        QStringList errors;
        splitter.lengths = readLengths(lengthsOption->toString(), &errors);
        // Errors only warn and do not stop the run: "2,0,*" reports the 0 and then splits as "2,*"
        // would.
        if (!errors.isEmpty()) {
            addWarning(QStringLiteral("Badly formed '%1' string: %2")
                           .arg(lengthsOption->label(), errors.join(QStringLiteral(", "))));
        }
    }

    const ColumnNumber number = columns->column();
    // Column numbers start at 1, so anything lower means that no column is chosen. The rest boils
    // down to one test per mode: with lengths, whether the lengths are empty, and otherwise
    // whether the delimiter is empty.
    const bool nothingToDo = number.value() < 1
        || ((splitter.mode == UsingLengths || splitter.delimiter.isEmpty())
            && (splitter.mode != UsingLengths || splitter.lengths.isEmpty()));
    // A pattern that does not compile would give every value no parts.
    const bool brokenPattern = !nothingToDo && splitter.mode == UsingRegex && !splitter.regex.isValid();
    if (brokenPattern)
        addWarning(invalidRegexWarning(splitter.regex));
    if (nothingToDo || brokenPattern) {
        setSummary(QStringLiteral("No changes"));
        return *input;
    }

    // Converted only after the early return, since a number below 1 has no matching index.
    const ColumnIndex column = numberToIndex(number);
    // Held to the editor's range: a hand-edited document may hold a negative count.
    splitter.minimum = qMax(0, minimum->toInt());
    splitter.maximum = qMax(0, maximum->toInt());
    splitter.order = selectedIndex(order, OrderCurrent);
    // A minimum of 5 with a maximum of 3 raises the maximum to 5, so each value then gives exactly
    // 5 parts. Lengths mode uses neither limit and gets no warning.
    if (splitter.mode != UsingLengths && splitter.maximum < splitter.minimum) {
        addWarning(QStringLiteral("'%1' is less than '%2'.").arg(maxLabel, minLabel));
        splitter.maximum = splitter.minimum;
    }

    const int rowCount = input->rowCount();
    const bool intoRows = selectedIndex(into, IntoColumns) == IntoRows;
    // Parts 4095, 8191 and so on trigger a report, so values with fewer than 4096 parts send none
    // from here. Dividing by rowCount is fine, as this is called only from inside the row loop.
    const auto partProgress = [this, rowCount](int r, int part) {
        if (part % partReportStep == partReportStep - 1)
            emit processed(double(r) / rowCount);
    };
    // Rows mode: rows made beyond the first of each value, values that gave no row,
    // and values changed in place.
    qint64 rowsAdded = 0;
    qint64 rowsRemoved = 0;
    qint64 valuesChanged = 0;
    // Serves as message and flag at once: a non-empty text means the size limit was hit and leads
    // to the failure return after both branches.
    QString stopped;
    if (intoRows) {
        // A new table: every column gets a fresh reference.
        result.setColumnCount(input->columnCount());
        for (int r = 0; r < rowCount && stopped.isEmpty(); ++r) {
            reportProgress(r, rowCount);
            const RowView row = input->rowView(RowIndex(r));
            const Parts parts = splitter.split(row.at(column.value()));
            // Includes the empty parts added for the minimum, so in rows mode these turn into real
            // rows.
            const int count = parts.size();
            // Checked before any row of this value is appended, and added up in 64 bits, because a
            // huge minimum plus the existing rows could exceed an int.
            if (qint64(result.rowCount()) + count > maxEntries) {
                stopped = tooManyMessage(qint64(result.rowCount()) + count, "rows");
                break;
            }
            // A value without parts loses its row. A single part counts as a change only if its
            // text differs, such as "a," becoming a.
            if (count == 0)
                ++rowsRemoved;
            else if (count == 1 && parts.at(0) != row.at(column.value()))
                ++valuesChanged;
            // The first part stands in for the original row, so three parts add 2 rows; qMax keeps
            // a value without parts from subtracting one.
            rowsAdded += qMax(count - 1, 0);
            for (int i = 0; i < count; ++i) {
                partProgress(r, i);
                // Each new row starts as a full copy of the source row, so the other columns
                // repeat and only the split column differs.
                QStringList copy = row.toStringList();
                copy[column.value()] = parts.at(i);
                result.appendRow(copy, false);
            }
        }
        if (input->hasHeader())
            result.setHeader(input->header());
    } else {
        result = *input;
        // Index of the first new column. Taken from the input because it has to stay fixed while
        // result grows; the split column itself remains in place.
        const int base = input->columnCount();
        for (int r = 0; r < rowCount && stopped.isEmpty(); ++r) {
            reportProgress(r, rowCount);
            const Parts parts = splitter.split(input->cell(RowIndex(r), column));
            // The table gets as wide as the row with the most parts. From 3 columns, a row with 2
            // parts widens it to 5 and one with 4 parts to 7; a later row with fewer parts changes
            // nothing.
            const qint64 needed = qint64(base) + parts.size();
            if (needed > maxEntries) {
                stopped = tooManyMessage(needed, "columns");
                break;
            }
            // Grown a block at a time, so that progress (and the memory guard) is
            // reached while a huge minimum adds its columns.
            while (result.columnCount() < needed) {
                // With 3 columns and 10003 needed, the widths are 4099, 8195 and 10003, with a
                // progress report after each of the first two.
                result.setColumnCount(int(qMin<qint64>(needed, qint64(result.columnCount()) + partReportStep)));
                if (result.columnCount() < needed)
                    emit processed(double(r) / rowCount);
            }
            // Only real values are written. Padding needs no cells set, as its columns already
            // exist; parts.before merely moves the values right, so with base 3 and 2 empty parts
            // in front the first value goes to column index 5.
            for (int i = 0; i < parts.values.size(); ++i)
                result.setCell(RowIndex(r), ColumnIndex(base + parts.before + i), parts.values.at(i));
        }
        // Done after the loop, when the final width is known. Splitting Date in a table of 3
        // columns names index 3 Date1 and index 4 Date2.
        if (stopped.isEmpty() && result.hasHeader()) {
            QStringList names = result.header();
            const QString name = input->header().value(column.value());
            for (int c = base; c < names.size(); ++c)
                names[c] = name + QString::number(c - base + 1);
            result.setHeader(names);
        }
    }
    // Whatever was built up to here is discarded, and the warning goes along with a copy of the
    // input.
    if (!stopped.isEmpty()) {
        addWarning(stopped);
        *failed = true;
        return *input;
    }

    // The two-text arg call fills %2 and %3 together, and the last one replaces both uses of %4.
    // Both counters stay at zero in lengths mode, so neither warning appears there.
    if (splitter.padded > 0) {
        addWarning(QStringLiteral("%1 %2 split into less than '%3'=%4 value(s), so padded to %4 value(s).")
                       .arg(splitter.padded)
                       .arg(plural(splitter.padded, "row", "rows"), minLabel)
                       .arg(splitter.minimum));
    }
    if (splitter.truncated > 0) {
        addWarning(QStringLiteral("%1 %2 split into more than '%3'=%4 value(s), so truncated to %4 value(s).")
                       .arg(splitter.truncated)
                       .arg(plural(splitter.truncated, "row", "rows"), maxLabel)
                       .arg(splitter.maximum));
    }

    if (intoRows) {
        // The rows a split adds or removes, rather than the columns, which it never adds.
        QStringList counts;
        // Additions and removals are listed separately and not netted: one value with three parts
        // and another with none give 2 rows added, 1 row removed.
        if (rowsAdded > 0)
            counts.append(QStringLiteral("%1 %2 added").arg(intToString(rowsAdded, true), plural(rowsAdded, "row", "rows")));
        if (rowsRemoved > 0) {
            counts.append(
                QStringLiteral("%1 %2 removed").arg(intToString(rowsRemoved, true), plural(rowsRemoved, "row", "rows")));
        }
        // Changed values are mentioned only when no row was added or removed.
        if (counts.isEmpty() && valuesChanged > 0) {
            counts.append(QStringLiteral("%1 %2 changed")
                              .arg(intToString(valuesChanged, true), plural(valuesChanged, "value", "values")));
        }
        setSummary(counts.isEmpty() ? QStringLiteral("No changes") : counts.join(QStringLiteral(", ")));
    } else {
        // Zero when no value gave any part, since the copy was then never widened.
        const int added = result.columnCount() - input->columnCount();
        setSummary(added == 0 ? QStringLiteral("No changes")
                              : QStringLiteral("%1 %2 added").arg(intToString(added, true), plural(added, "col", "cols")));
    }
    return result;
}

QString TransformSplit::description() const
{
    return QStringLiteral("Split a column into multiple new columns.");
}

ParameterStates TransformSplit::parameterStates() const
{
    const Parameter *delimiterType = parameter(delimiterTypeKey);
    if (!delimiterType)
        return {};
    // The minimum, maximum and empty-part settings follow the delimiter modes because split
    // ignores them for lengths. Comparing by order instead of equality makes an index below zero
    // count as a delimiter mode too.
    const int mode = delimiterType->currentIndex();
    const bool byDelimiter = mode < UsingLengths;
    return {{delimiterKey, byDelimiter},
            {keepEmptyKey, byDelimiter},
            {minKey, byDelimiter},
            {maxKey, byDelimiter},
            {lengthsKey, mode > UsingRegex}};
}
