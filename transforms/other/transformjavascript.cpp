/*
 * Compiles the user's script into one Javascript function and calls it for the input's rows in
 * turn, writing each result as text into a column appended to a copy of the input. References to
 * columns become function parameters, so cell contents travel as arguments and are never pasted
 * into the script source. Each column's argument type is settled once before the loop, and a
 * ScriptWatchdog brackets both the compile and each call. Errors confined to a row are collected
 * and the loop goes on, while a failed compile, a timeout or a stop request fills one interruption
 * text that ends the run and sets the failed flag.
 */
#include "transforms/other/transformjavascript.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"
#include "transforms/other/columntemplate.h"
#include "transforms/other/scriptwatchdog.h"

#include <QElapsedTimer>
#include <QJSEngine>
#include <QVector>

#include <cmath>

int TransformJavascript::callTimeLimitMsecs = 10000;

namespace {
// execute looks the parameters up by these keys. The name parameter comes from a helper that is
// not handed newNameKey, so the two must agree, otherwise execute returns the input without a new
// column.
const QString newNameKey = QStringLiteral("New_Name");
const QString typeAsKey = QStringLiteral("Type_As");
const QString scriptKey = QStringLiteral("Script");

constexpr int MaxListedErrors = 5;
// Slow scripts still report this often, so that Stop and the memory guard are heard.
constexpr qint64 ProgressIntervalMsecs = 250;

// Chosen per column in execute, then applied to each cell of that column by argumentOf. Both
// switches over it treat a value they do not list as String.
enum ArgumentType { StringArgument = 0, NumberArgument = 1, BooleanArgument = 2 };

QString argumentTypeName(int type)
{
    switch (type) {
    case NumberArgument:
        return QStringLiteral("Number");
    case BooleanArgument:
        return QStringLiteral("Boolean");
    default:
        return QStringLiteral("String");
    }
}

// The first errors of a kind, listed; the rest only counted.
struct ListedErrors
{
    QStringList lines;
    int count = 0;

    // Takes a callable instead of a finished text, so that a column with a million bad cells
    // builds five messages and only increments the counter for the others.
    template <typename MakeLine>
    void add(MakeLine makeLine)
    {
        if (lines.size() < MaxListedErrors)
            lines.append(makeLine());
        ++count;
    }
    // Seven errors give five lines and "...", while exactly five give the five lines alone.
    QStringList withOverflow() const
    {
        return count > lines.size() ? lines + QStringList{QStringLiteral("...")} : lines;
    }
};

// The cell as the script receives it; undefined when it does not convert. Numbers
// and booleans read as the column test reads them (locale numbers, booleans in any
// case), so a column that passed the test converts.
QJSValue argumentOf(const QString &cell, int type, bool *ok)
{
    *ok = true;
    switch (type) {
    case NumberArgument: {
        const double number = textToDouble(cell, false, false, ok);
        if (*ok)
            return QJSValue(number);
        // The column test lets "nan" pass, so it is a number here too.
        if (cell.trimmed().compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0) {
            *ok = true;
            return QJSValue(std::nan(""));
        }
        // The caller records the failure from *ok, and the script still runs for this row with
        // undefined in place of the cell.
        return QJSValue(QJSValue::UndefinedValue);
    }
    case BooleanArgument: {
        const bool value = textToBool(cell, false, false, ok);
        return *ok ? QJSValue(value) : QJSValue(QJSValue::UndefinedValue);
    }
    default:
        return QJSValue(cell);
    }
}

// Divides by 1000.0, not 1000, so that a limit of 2500 milliseconds reads as 2.5 seconds and not
// as 2.
QString secondsText(int msecs)
{
    return doubleToString(msecs / 1000.0, false, 3, true);
}
} // namespace

TransformJavascript::TransformJavascript() : TransformOf(TransformType::Javascript)
{
}

// Defined here, where QJSEngine is a complete type. The header only declares that class, and the
// unique_ptr could not delete the engine from there.
TransformJavascript::~TransformJavascript() = default;

QSet<QString> TransformJavascript::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("scripting"), QStringLiteral("arithmetic"), QStringLiteral("calculates"),
                        QStringLiteral("maths"),     QStringLiteral("formulas"),   QStringLiteral("equations"),
                        QStringLiteral("expressions"), QStringLiteral("numberic"), QStringLiteral("numbers"),
                        QStringLiteral("dates"),     QStringLiteral("text"),       QStringLiteral("strings"),
                        QStringLiteral("program"),   QStringLiteral("custom"),     QStringLiteral("coding"),
                        QStringLiteral("code"),      QStringLiteral("ecma"),       QStringLiteral("javascript")};
}

void TransformJavascript::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newNewNameParameter(QStringLiteral("Javascript")));

    const QString numberBooleanString = QStringLiteral("Number/Boolean/String");
    auto *typeAs = new Parameter(ParameterKind::Selection, typeAsKey, QStringLiteral("Type columns as"),
                                 numberBooleanString, QStringList{numberBooleanString, QStringLiteral("String")});
    typeAs->setToolTip(QStringLiteral("Whether to type values as Number/Boolean/String (according to column "
                                      "contents) or all as String."));
    addParameter(typeAs);

    auto *script = new Parameter(ParameterKind::Script, scriptKey, QStringLiteral("Javascript"),
                                 inputs.isEmpty() ? nullptr : inputs.first());
    script->setValue(QStringLiteral("// see help (? button top right) for details\nreturn \"Hello world!\";"));
    addParameter(script);
}

Dataset TransformJavascript::execute(const QList<Node *> &inputs, bool *failed)
{
    Dataset result;
    // Returns an empty table and leaves *failed as the caller set it.
    if (inputs.size() != 1)
        return result;
    // The script's column names and cells are read from the input and only the result is written,
    // so the new column is not among the columns a script can refer to.
    const Dataset &input = *inputs.first()->dataset();
    result = input;
    const Parameter *newName = parameter(newNameKey);
    const Parameter *script = parameter(scriptKey);
    const Parameter *typeAs = parameter(typeAsKey);
    if (!newName || !script || !typeAs)
        return result;
    result.addColumn();
    const ColumnIndex newColumn = result.lastColumnIndex();

    if (!m_engine)
        m_engine = std::make_unique<QJSEngine>();
    // An earlier execute may have been interrupted.
    m_engine->setInterrupted(false);

    // References become the function's parameters, one per column referred to.
    const QStringList names = input.columnNames();
    const ColumnTemplate body(script->toString(), names);
    const QList<ColumnIndex> &used = body.usedColumns();
    // parameterNames follows the order of the used columns and forms the function's signature.
    // parameterByColumn has an entry for every input column, so that a column index finds its name
    // directly; unused columns keep an empty string.
    QStringList parameterNames;
    QStringList parameterByColumn;
    parameterByColumn.reserve(names.size());
    for (int c = 0; c < names.size(); ++c)
        parameterByColumn.append(QString());
    // Column names may hold spaces or signs that Javascript does not accept in an identifier, so
    // names are built from the position: the column at index 1 becomes col_2_var.
    for (ColumnIndex column : used) {
        const QString name = QStringLiteral("col_%1_var").arg(column.value() + 1);
        parameterNames.append(name);
        parameterByColumn[column.value()] = name;
    }

    // Index 0 is the Number/Boolean/String entry added in createParameters. With any other index
    // the tests below are skipped and every column is passed as String.
    const bool byContents = selectedIndex(typeAs, 1) == 0;
    QVector<int> types;
    for (ColumnIndex column : used) {
        int type = StringArgument;
        // The number test comes first, so a column that passes both tests is passed as Number.
        if (byContents && input.isNumberColumn(column, false))
            type = NumberArgument;
        else if (byContents && input.isBoolColumn(column))
            type = BooleanArgument;
        types.append(type);
        addInfo(QStringLiteral("Column '%1' passed as Javascript %2 type")
                    .arg(names.at(column.value()), argumentTypeName(type)));
    }

    // The script starts on the first line, so the engine's line numbers are the
    // script's; the closing brace on a line of its own survives a trailing comment.
    const QString wrapper = QStringLiteral("(function( ") + parameterNames.join(QStringLiteral(", "))
        + QStringLiteral(" ) { ") + body.filledIn(parameterByColumn) + QStringLiteral("\n})");

    ScriptWatchdog watchdog(m_engine.get(), callTimeLimitMsecs);
    ListedErrors scriptErrors;
    ListedErrors typeErrors;
    QString interruption;
    int evaluated = 0;
    const int rowCount = input.rowCount();

    // Evaluating the wrapper yields the function without calling it, but it is timed like a call.
    // hasFired is asked before isError because an interrupted evaluation also comes back as an
    // error value and would otherwise be reported as a compile error.
    watchdog.callStarts();
    QJSValue function = m_engine->evaluate(wrapper, QString(), 1);
    watchdog.callEnds();
    if (watchdog.hasFired()) {
        interruption = QStringLiteral("Error: Script ran longer than %1 seconds and was stopped before the first row")
                           .arg(secondsText(callTimeLimitMsecs));
    } else if (function.isError() || !function.isCallable()) {
        // A script that does not compile runs on no row.
        const int line = function.property(QStringLiteral("lineNumber")).toInt();
        interruption = QStringLiteral("Error: %1 at script line %2").arg(function.toString(), QString::number(line));
    }

    // One slot per used column, in the order of parameterNames. The slots are overwritten for each
    // row, so the list is built only once.
    QJSValueList arguments;
    for (int i = 0; i < used.size(); ++i)
        arguments.append(QJSValue(QJSValue::UndefinedValue));
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    // An interruption set by the compile step means that no row runs, and one set by a timeout
    // ends the loop after that row.
    for (int r = 0; interruption.isEmpty() && r < rowCount; ++r) {
        // Row 0 always passes this test, so a stop requested early is noticed before the first
        // call. The row count serves fast scripts and the timer slow ones.
        if (r % 1000 == 0 || sinceProgress.hasExpired(ProgressIntervalMsecs)) {
            emit processed(double(r) / rowCount);
            sinceProgress.restart();
            // Row r has not run yet, so it counts as not evaluated: stopping at r = 2000 of 5000
            // reports row 2001 and 3000 rows left.
            if (stopProcessingRequested) {
                interruption = QStringLiteral("Error: Stopped by user before dataset row %1; %2 row(s) not evaluated")
                                   .arg(r + 1)
                                   .arg(rowCount - r);
                break;
            }
        }

        const RowView cells = input.rowView(RowIndex(r));
        for (int i = 0; i < used.size(); ++i) {
            const QString &cell = cells.at(used.at(i).value());
            bool ok = true;
            arguments[i] = argumentOf(cell, types.at(i), &ok);
            if (!ok) {
                typeErrors.add([&] {
                    return QStringLiteral("Cannot convert value '%1' in column '%2' row %3 to %4")
                        .arg(cell, names.at(used.at(i).value()), QString::number(r + 1), argumentTypeName(types.at(i)));
                });
            }
        }

        watchdog.callStarts();
        const QJSValue value = function.call(arguments);
        watchdog.callEnds();
        // Written before the result is examined, so a row whose script throws holds the error's
        // text in the new column, and a script that returns nothing leaves "undefined".
        result.setCell(RowIndex(r), newColumn, value.toString());
        // Tested before isError, since the interrupted call returns an error value too and would
        // be counted twice. This row did run, so it is left out of the remainder: r = 4 of 10
        // reports row 5 and 5 rows not evaluated.
        if (watchdog.hasFired()) {
            interruption = QStringLiteral("Error: Script ran longer than %1 seconds and was stopped at dataset row "
                                          "%2; %3 row(s) not evaluated")
                               .arg(secondsText(callTimeLimitMsecs), QString::number(r + 1),
                                    QString::number(rowCount - r - 1));
        } else if (value.isError()) {
            scriptErrors.add([&] {
                return QStringLiteral("Error: %1 at script line %2 for dataset row %3.")
                    .arg(value.toString(), QString::number(value.property(QStringLiteral("lineNumber")).toInt()),
                         QString::number(r + 1));
            });
        } else {
            ++evaluated;
        }
    }

    // An interruption counts as one error however many rows it left out. Errors in single rows
    // alone give warnings but do not set *failed.
    const int errorCount = scriptErrors.count + (interruption.isEmpty() ? 0 : 1);
    if (errorCount > 0) {
        addWarning(QStringLiteral("%1 Javascript error(s).").arg(errorCount));
        for (const QString &line : scriptErrors.withOverflow())
            addWarning(line);
        if (!interruption.isEmpty()) {
            // A script that could not run over the whole table fails its item, so
            // that no partial column travels on as if it were complete.
            addWarning(interruption);
            *failed = true;
        }
    }
    if (typeErrors.count > 0) {
        addWarning(QStringLiteral("%1 type error(s):").arg(typeErrors.count));
        for (const QString &line : typeErrors.withOverflow())
            addWarning(line);
    }
    if (!body.ambiguityWarning().isEmpty())
        addWarning(body.ambiguityWarning());

    // With an empty name the column keeps the one it got when it was added.
    const QString name = newName->toString();
    if (!name.isEmpty())
        result.setColumnName(newColumn, name);
    setSummary(QStringLiteral("%1 evaluated, %2 Javascript errors")
                   .arg(intToString(evaluated, true), intToString(errorCount, true)));
    return result;
}

QString TransformJavascript::description() const
{
    return QStringLiteral("Script your own custom transform in Javascript.");
}
