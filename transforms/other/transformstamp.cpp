/*
 * Builds one text from the current time and a format, and puts it into the table as a row or a
 * column. execute makes the text once through stampText, which formats the date part, has
 * withVariables fill in the variables and then adds the literal part. Where the text goes depends
 * on the chosen position and on whether the table has rows: a column needs rows to fill, while a
 * row can also go into an empty table.
 */
#include "transforms/other/transformstamp.h"

#include "core/dataset.h"
#include "core/systeminfo.h"
#include "core/ui/uihelpers.h"
#include "graph/node.h"
#include "transforms/framework/parameter.h"

#include <QDateTime>
#include <QHostInfo>

namespace {
const QString formatKey = QStringLiteral("Format");
const QString positionKey = QStringLiteral("Position");

// The values are positions in the selection list of createParameters, so both must change
// together.
enum StampPosition { AtStart = 0, AtEnd = 1, EveryRow = 2 };

// Replaces the stamp variables in one pass: a path or name holding a variable's
// text is not read again.
QString withVariables(const QString &text)
{
    const QLatin1String open("$(");
    int at = text.indexOf(open);
    if (at < 0)
        return text;
    QString result;
    int copied = 0;
    // A variable is four characters long, and copied marks the end of the input already taken
    // over. In "a$(u)b" the match is at 1, so "a" and the user's name are added, copied becomes 5
    // and the search goes on from 5.
    for (; at >= 0; at = text.indexOf(open, at + 1)) {
        if (at + 3 >= text.size() || text.at(at + 3) != QLatin1Char(')'))
            continue;
        QString value;
        switch (text.at(at + 2).unicode()) {
        case 'f':
            value = currentDocumentPath();
            break;
        case 'c':
            value = QHostInfo::localHostName();
            break;
        case 'u':
            value = currentUserName();
            break;
        default:
            // This continues the loop, not the switch. As copied stays where it was, an unknown
            // variable such as "$(x)" goes into the result unchanged with the next piece of text.
            continue;
        }
        result += text.midRef(copied, at - copied);
        result += value;
        copied = at + 4;
        at += 3;
    }
    result += text.midRef(copied);
    return result;
}
} // namespace

QSet<QString> TransformStamp::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("created"), QStringLiteral("datestamp"), QStringLiteral("timestamp"),
                        QStringLiteral("stamps")};
}

void TransformStamp::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    auto *format = new Parameter(ParameterKind::Text, formatKey, QStringLiteral("Format"),
                                 QStringLiteral("-- d/M/yyyy HH:mm:ss --"), QVariant());
    format->setToolTip(QStringLiteral("The time/date stamp format. See help for details."));
    addParameter(format);
    auto *position = new Parameter(
        ParameterKind::Selection, positionKey, QStringLiteral("Position"), QStringLiteral("At start"),
        QStringList{QStringLiteral("At start"), QStringLiteral("At end"), QStringLiteral("Every row")});
    position->setToolTip(QStringLiteral("The position of the time/date stamp."));
    addParameter(position);
}

QString TransformStamp::stampText(const QString &format, const QDateTime &time)
{
    const int mark = format.indexOf(QLatin1Char('!'));
    const QString datePart = mark < 0 ? format : format.left(mark);
    // The date is formatted first, so that letters in a path or name are not taken for date codes;
    // the variables survive it because f, c and u are not date codes. The part after the mark is
    // added last and keeps its variables as text: "HH:mm!$(u)" at five past nine gives
    // "09:05$(u)".
    QString stamp = withVariables(time.toString(datePart));
    if (mark >= 0)
        stamp += format.midRef(mark + 1);
    return stamp;
}

Dataset TransformStamp::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    const Parameter *format = parameter(formatKey);
    const Parameter *position = parameter(positionKey);
    if (inputs.size() != 1 || !format || !position)
        return result;
    result = *inputs.first()->dataset();

    // One moment for the whole table, however long the run takes.
    const QString stamp = stampText(format->toString(), QDateTime::currentDateTime());
    const int where = selectedIndex(position, AtStart);

    if (result.hasRows()) {
        if (where == EveryRow) {
            result.addColumn();
            const ColumnIndex column = result.lastColumnIndex();
            const int rowCount = result.rowCount();
            for (int r = 0; r < rowCount; ++r) {
                reportProgress(r, rowCount);
                result.setCell(RowIndex(r), column, stamp);
            }
            result.setColumnName(column, QStringLiteral("Stamp"));
            setSummary(QStringLiteral("1 col added"));
        } else {
            // Any position other than AtEnd puts the row first.
            if (where == AtEnd)
                result.appendRow({stamp}, true);
            else
                result.prependRow({stamp}, true);
            setSummary(QStringLiteral("1 row added"));
        }
        return result;
    }

    // Without rows there is no cell for a column to fill, so the table is returned as it came.
    if (where == EveryRow) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    // A header without rows keeps its columns: the stamp goes into the first.
    if (result.hasColumns()) {
        result.appendRow({stamp}, true);
    } else {
        // A table without columns needs its single cell made before setCell can write to it.
        result.resize(1, 1);
        result.setCell(RowIndex(0), ColumnIndex(0), stamp);
    }
    setSummary(QStringLiteral("Stamp added"));
    return result;
}

QString TransformStamp::description() const
{
    return QStringLiteral("Add a stamp with processing date, time and other information.");
}
