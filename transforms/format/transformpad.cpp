#include "transforms/format/transformpad.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"

#include <algorithm>

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString lengthKey = QStringLiteral("Length");
const QString leftRightKey = QStringLiteral("Left_Right");
const QString padWithKey = QStringLiteral("Pad_With");

enum PadEnd : int { PadLeft = 0, PadRight };
} // namespace

QSet<QString> TransformPad::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("pads"),    QStringLiteral("left"),    QStringLiteral("right"),
                        QStringLiteral("text"),    QStringLiteral("minimum"), QStringLiteral("lengths"),
                        QStringLiteral("with")};
}

void TransformPad::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newColumnsParameter(inputs.value(0)));

    auto *length = new Parameter(ParameterKind::Int, lengthKey, QStringLiteral("Minimum length"), 10, QVariant());
    length->setHighlightWhenZero(true);
    length->setToolTip(QStringLiteral(
        "Pad values shorter than this length. NB/ Use the 'Extract' transform to shorten long values."));
    addParameter(length);

    auto *end = new Parameter(ParameterKind::Selection, leftRightKey, QStringLiteral("Pad"), QStringLiteral("Left"),
                              QStringList{QStringLiteral("Left"), QStringLiteral("Right")});
    end->setToolTip(QStringLiteral("Which end to add padding."));
    addParameter(end);

    auto *with = new Parameter(ParameterKind::Char, padWithKey, QStringLiteral("Pad with"), QChar(QLatin1Char('0')),
                               QVariant());
    with->setToolTip(QStringLiteral("The character to use for padding."));
    addParameter(with);
}

Dataset TransformPad::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *length = parameter(lengthKey);
    const Parameter *end = parameter(leftRightKey);
    const Parameter *with = parameter(padWithKey);
    if (!columns || !length || !end || !with) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    result = *inputs.first()->dataset();
    const QList<ColumnIndex> chosen = chosenColumnIndexes(columns);
    const QChar padding = with->toChar();
    // A document may hold more than the editor allows; beyond that a text could not
    // be allocated at all.
    const int minimumLength = qBound(0, length->toInt(), length->maximumInt());
    // A stored end that is no entry has always padded at the right.
    const bool left = selectedIndex(end, PadRight) == PadLeft;
    // Cells padded to a great length are made on one thread, where the memory
    // guard sees each one as it comes; short ones in blocks on the worker threads.
    const bool inBlocks = minimumLength <= 4096;
    setSummary(editCells(result, chosen, [&](RowIndex, const QString &text) {
        const int missing = minimumLength - text.size();
        if (missing <= 0)
            return text;
        // One allocation of the final length: a long padding is never copied twice.
        QString padded(minimumLength, padding);
        std::copy(text.cbegin(), text.cend(), padded.begin() + (left ? missing : 0));
        return padded;
    }, inBlocks));
    return result;
}

QString TransformPad::description() const
{
    return QStringLiteral("Pad the selected column(s) to a fixed length.");
}
