#include "transforms/row/transformheader.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/parameter.h"

namespace {
const QString numRowsKey = QStringLiteral("Num_Rows");
const QString modeKey = QStringLiteral("Mode");
const QString delimiterKey = QStringLiteral("Delimiter");

enum HeaderMode : int { Overwrite = 0, Append = 1 };
}

QSet<QString> TransformHeader::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("headers"), QStringLiteral("names"), QStringLiteral("columns"),
                        QStringLiteral("moves"), QStringLiteral("overwrites"), QStringLiteral("appends")};
}

void TransformHeader::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    auto *numRows = new Parameter(ParameterKind::Int, numRowsKey, QStringLiteral("Top rows to move"), 1, QVariant());
    numRows->setMinimumInt(0);
    numRows->setHighlightWhenZero(true);
    numRows->setToolTip(QStringLiteral("Number of rows to move from the top of the dataset to the header."));
    addParameter(numRows);
    auto *mode = new Parameter(ParameterKind::Selection, modeKey, QStringLiteral("Existing header"),
                               QStringLiteral("Overwrite"), QStringList{"Overwrite", "Append"});
    mode->setToolTip(QStringLiteral("Whether to overwrite or append to the existing header."));
    addParameter(mode);
    auto *delimiter = new Parameter(ParameterKind::Text, delimiterKey, QStringLiteral("Delimiter"), QString(),
                                    QVariant());
    delimiter->setHighlightWhenEmpty(false);
    delimiter->setToolTip(
        QStringLiteral("Text to separate elements of each header if moving multiple rows or appending."));
    addParameter(delimiter);
}

Dataset TransformHeader::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *numRows = parameter(numRowsKey);
    const Parameter *mode = parameter(modeKey);
    const Parameter *delimiter = parameter(delimiterKey);
    if (!numRows || !mode || !delimiter)
        return result;
    const Dataset *input = inputs.first()->dataset();
    result = *input;

    const int moved = qMin(numRows->toInt(), input->rowCount());
    if (moved >= 1) {
        const QString separator = delimiter->toString();
        const bool append = selectedIndex(mode, Overwrite) == Append;
        QStringList names;
        names.reserve(input->columnCount());
        for (int c = 0; c < input->columnCount(); ++c) {
            QStringList parts;
            if (append) {
                const QString current = input->columnName(ColumnIndex(c));
                if (!current.isEmpty())
                    parts.append(current);
            }
            for (int r = 0; r < moved; ++r) {
                const QString &cell = input->cell(RowIndex(r), ColumnIndex(c));
                if (!cell.isEmpty())
                    parts.append(cell);
            }
            names.append(parts.join(separator));
        }
        result.setHeader(names);
        for (int r = 0; r < moved; ++r)
            result.removeRow(RowIndex(0));
    }

    QStringList messages;
    if (input->columnNames() != result.columnNames())
        messages.append(QStringLiteral("Header names updated"));
    const int removed = input->rowCount() - result.rowCount();
    if (removed > 0) {
        messages.append(QStringLiteral("%1 %2 removed")
                            .arg(intToString(removed, true), removed == 1 ? QStringLiteral("row") : QStringLiteral("rows")));
    }
    setSummary(messages.isEmpty() ? QStringLiteral("No changes") : messages.join(QStringLiteral(", ")));
    return result;
}

QString TransformHeader::description() const
{
    return QStringLiteral("Move rows to the header.");
}

ParameterStates TransformHeader::parameterStates() const
{
    const Parameter *numRows = parameter(numRowsKey);
    const Parameter *mode = parameter(modeKey);
    if (!numRows || !mode)
        return {};
    return {{delimiterKey, mode->currentIndex() >= Append || numRows->toInt() > 1}};
}
