#include "transforms/format/transformdateformat.h"

#include "core/dataset.h"
#include "core/datetext.h"
#include "graph/node.h"
#include "settings/settings.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/messageblock.h"
#include "core/options.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString inputKey = QStringLiteral("Input");
const QString outputKey = QStringLiteral("Output");
const QString nonDateKey = QStringLiteral("Non_Date");
const QString userDefinedKey = QStringLiteral("User_Defined");

const QString inputLabel = QStringLiteral("Format from");

// The input format that the first date column of data follows, and an output
// format to offer with it: the first preferred format that differs.
void guessFormats(const Dataset *data, QString &input, QString &output)
{
    if (!data || !data->hasColumns())
        return;
    const QStringList preferred = settings() ? settings()->dateFormats() : QStringList();
    const int columns = std::min(data->columnCount(), 25);
    for (int c = 0; c < columns; ++c) {
        if (!data->isDateColumn(ColumnIndex(c), preferred, &input))
            continue;
        for (const QString &format : preferred) {
            if (format != input) {
                output = format;
                break;
            }
        }
        return;
    }
}

// What a text converts to; every outcome is kept, so that a text repeated in a
// column is read once.
struct Conversion
{
    enum Outcome { Changed, Unchanged, Failed };
    Outcome outcome;
    QString text;
};
} // namespace

QSet<QString> TransformDateFormat::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("converts"), QStringLiteral("iso"),     QStringLiteral("datetimes"),
                        QStringLiteral("pm"),       QStringLiteral("am"),      QStringLiteral("milliseconds"),
                        QStringLiteral("seconds"),  QStringLiteral("minutes"), QStringLiteral("hours"),
                        QStringLiteral("times"),    QStringLiteral("ddd"),     QStringLiteral("mmm"),
                        QStringLiteral("yyyy"),     QStringLiteral("days"),    QStringLiteral("weeks"),
                        QStringLiteral("months"),   QStringLiteral("years"),   QStringLiteral("dates")};
}

void TransformDateFormat::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    Node *source = inputs.value(0);
    addParameter(newColumnsParameter(source));

    QString inputFormat = QStringLiteral("d/MM/yyyy");
    QString outputFormat = QStringLiteral("yy/MM/dd");
    guessFormats(source ? source->dataset() : nullptr, inputFormat, outputFormat);

    auto *input = new Parameter(ParameterKind::Text, inputKey, inputLabel, inputFormat, QVariant());
    input->setToolTip(QStringLiteral("The current date and/or time format, e.g. d/M/yyyy.\n\n"
                                     "Click the ? button above or press F1 for more details."));
    addParameter(input);
    auto *output = new Parameter(ParameterKind::Text, outputKey, QStringLiteral("Format to"), outputFormat,
                                 QVariant());
    output->setToolTip(QStringLiteral("The new date and/or time format, e.g. yyyy-M-d.\n\n"
                                      "Click the ? button above or press F1 for more details."));
    addParameter(output);

    QStringList actions;
    for (int action : invalidDateActionValues())
        actions.append(invalidDateActionName(action));
    auto *nonDate = new Parameter(ParameterKind::Selection, nonDateKey, QStringLiteral("Non-date"), actions.first(),
                                  actions);
    nonDate->setToolTip(QStringLiteral("What to do with values that don't match '%1'.").arg(inputLabel));
    addParameter(nonDate);
    auto *userDefined = new Parameter(ParameterKind::Text, userDefinedKey, QStringLiteral("With value"), QString(),
                                      QVariant());
    userDefined->setToolTip(QStringLiteral("The value to set for values that don't match '%1'.").arg(inputLabel));
    addParameter(userDefined);
}

Dataset TransformDateFormat::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *input = parameter(inputKey);
    const Parameter *output = parameter(outputKey);
    const Parameter *nonDate = parameter(nonDateKey);
    const Parameter *userDefined = parameter(userDefinedKey);
    if (!columns || !input || !output || !nonDate || !userDefined) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }

    result = *inputs.first()->dataset();
    const QList<ColumnIndex> chosen = chosenColumnIndexes(columns);
    const QString inputFormat = input->toString();
    if (chosen.isEmpty() || inputFormat.isEmpty()) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    const QString outputFormat = output->toString();
    const int action = selectedIndex(nonDate, InvalidDateLeave);
    const QString replacement = userDefined->toString();

    const QLocale locale;
    QHash<QString, Conversion> memo;
    MessageBlock failures;
    qint64 changed = 0;
    const int rowCount = result.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        const RowIndex row(r);
        for (const ColumnIndex column : chosen) {
            const QString &text = result.cell(row, column);
            if (text.isEmpty())
                continue;
            auto found = memo.constFind(text);
            if (found == memo.constEnd()) {
                const QDateTime dateTime = parseLocaleDateTime(text, inputFormat);
                Conversion conversion{Conversion::Failed, QString()};
                if (dateTime.isValid()) {
                    conversion.text = locale.toString(dateTime, outputFormat);
                    conversion.outcome = conversion.text == text ? Conversion::Unchanged : Conversion::Changed;
                }
                found = memo.insert(text, conversion);
            }
            const Conversion &conversion = found.value();
            if (conversion.outcome == Conversion::Changed) {
                result.setCell(row, column, conversion.text);
                ++changed;
            } else if (conversion.outcome == Conversion::Failed) {
                failures.addWith([&] {
                    return QStringLiteral("'%1' at column '%2' row %3")
                        .arg(text, result.columnName(column), QString::number(r + 1));
                });
                // A replaced value is not a conversion, so it is not counted.
                if (action == InvalidDateToEmpty)
                    result.setCell(row, column, QString());
                else if (action == InvalidDateToUserDefined)
                    result.setCell(row, column, replacement);
            }
        }
    }

    if (!failures.isEmpty()) {
        addWarnings(failures,
                    QStringLiteral("%1 %2 not converted. Unconverted values either do not match '%3'='%4' or are "
                                   "non-existent dates for your locale (e.g. 29th February 2023):")
                        .arg(QString::number(failures.count()),
                             failures.count() == 1 ? QStringLiteral("value is") : QStringLiteral("values are"),
                             inputLabel, inputFormat));
    }
    setSummary(changedCellsSummary(changed, qint64(rowCount) * chosen.size()));
    return result;
}

QString TransformDateFormat::description() const
{
    return QStringLiteral("Change the date and/or time format in the selected column(s).");
}

ParameterStates TransformDateFormat::parameterStates() const
{
    const Parameter *nonDate = parameter(nonDateKey);
    if (!nonDate)
        return {};
    return {{userDefinedKey, nonDate->currentIndex() == InvalidDateToUserDefined}};
}
