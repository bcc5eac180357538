#include "transforms/format/transformcase.h"

#include "core/dataset.h"
#include "core/texthelpers.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString caseKey = QStringLiteral("Case");

// The entries of "Case", in the order of their positions.
enum CaseMode : int {
    LowerCase = 0,
    UpperCase,
    TitleCase,
    SentenceCase,
    LowerCamelCase,
    UpperCamelCase,
    KebabCase,
    SnakeCase,
    InvertedCase,
};

QStringList caseNames()
{
    return {QStringLiteral("Lower case"),       QStringLiteral("Upper case"),       QStringLiteral("Title case"),
            QStringLiteral("Sentence case"),    QStringLiteral("Lower camel case"), QStringLiteral("Upper camel case"),
            QStringLiteral("Kebab case"),       QStringLiteral("Snake case"),       QStringLiteral("Inverted case")};
}

QString convertCase(int mode, const QString &text)
{
    switch (mode) {
    case LowerCase:
        return text.toLower();
    case UpperCase:
        return text.toUpper();
    case TitleCase:
        return toTitleCase(text);
    case SentenceCase:
        return toSentenceCase(text);
    case LowerCamelCase:
        return toCamelCase(text);
    case UpperCamelCase:
        return toUpperCamelCase(text);
    case KebabCase:
        return whitespaceToHyphens(text);
    case SnakeCase:
        return whitespaceToUnderscores(text);
    case InvertedCase:
        return swapCase(text);
    }
    return text;
}

// Every entry converted by its own mode, so the examples always match what a run does.
QString caseToolTip(const QStringList &names)
{
    QStringList lines{QStringLiteral("E.g:")};
    for (int mode = 0; mode < names.size(); ++mode)
        lines.append(QStringLiteral("%1 -> %2").arg(names.at(mode), convertCase(mode, names.at(mode))));
    return QStringLiteral("Select the new case.\n\n%1\n\nClick the ? button above or press F1 for more details.")
        .arg(lines.join(QLatin1Char('\n')));
}
} // namespace

QSet<QString> TransformCase::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("cases"),  QStringLiteral("lower"),    QStringLiteral("upper"),
                        QStringLiteral("toupper"), QStringLiteral("tolower"), QStringLiteral("title"),
                        QStringLiteral("sentence"), QStringLiteral("camel"),  QStringLiteral("kebab"),
                        QStringLiteral("snake"),  QStringLiteral("inverted")};
}

void TransformCase::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newColumnsParameter(inputs.value(0)));
    const QStringList names = caseNames();
    auto *mode = new Parameter(ParameterKind::Selection, caseKey, QStringLiteral("Change case to"), names.first(),
                               names);
    mode->setToolTip(caseToolTip(names));
    addParameter(mode);
}

Dataset TransformCase::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *mode = parameter(caseKey);
    const Parameter *columns = parameter(columnsKey);
    if (!mode || !columns) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    result = *inputs.first()->dataset();
    const QList<ColumnIndex> chosen = chosenColumnIndexes(columns);
    // A case no entry names would empty every cell; the cells are left as they are.
    const int index = selectedIndexOrNone(mode);
    if (index < 0) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    setSummary(editCells(
        result, chosen, [index](RowIndex, const QString &text) { return convertCase(index, text); }, true));
    return result;
}

QString TransformCase::description() const
{
    return QStringLiteral("Change the case in the selected column(s).");
}
