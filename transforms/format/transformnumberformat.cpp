#include "transforms/format/transformnumberformat.h"

#include "transforms/format/formatoptions.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/messageblock.h"
#include "core/options.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

#include <QLocale>

#include <algorithm>

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString decimalFromKey = QStringLiteral("Decimal_From");
const QString formatKey = QStringLiteral("Format");
const QString precisionKey = QStringLiteral("Precision");
const QString groupSeparatorKey = QStringLiteral("Group_Separator");
const QString nonNumericKey = QStringLiteral("Non_Numeric");

enum DecimalFrom { DecimalAutomatic = 0, DecimalDot, DecimalComma, DecimalLocale };
constexpr int fixedFormat = 2; // "f", the default of "Format"
constexpr int maximumPrecision = 100;
const QChar dot(QLatin1Char('.'));
const QChar comma(QLatin1Char(','));
const QChar noChar;

// The text with spaces, apostrophes and whichever of '.' and ',' is not decimal
// removed, and decimal turned into the locale's decimal point.
QString cleanNumberText(const QString &text, QChar decimal, QChar outputPoint)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        const bool digit = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c.unicode() > 0x7f && c.category() == QChar::Number_DecimalDigit);
        if (c == decimal && !decimal.isNull())
            clean.append(outputPoint);
        else if (digit || !(c.isSpace() || c == dot || c == comma || c == QLatin1Char('\'')))
            clean.append(c);
    }
    return clean;
}
} // namespace

TransformNumberFormat::TransformNumberFormat()
    : TransformOf(TransformType::NumberFormat),
      m_formatCodes{QStringLiteral("e"), QStringLiteral("E"), QStringLiteral("f"),
                    QStringLiteral("g"), QStringLiteral("G"), QStringLiteral("s")}
{
}

QSet<QString> TransformNumberFormat::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("radix"),      QStringLiteral("convert"),    QStringLiteral("currency"),
                        QStringLiteral("locale"),     QStringLiteral("separators"), QStringLiteral("scientific"),
                        QStringLiteral("exponents"),  QStringLiteral("places"),     QStringLiteral("points"),
                        QStringLiteral("decimals"),   QStringLiteral("precision"),  QStringLiteral("numeric"),
                        QStringLiteral("numbers")};
}

void TransformNumberFormat::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newColumnsParameter(inputs.value(0)));

    const QStringList decimalModes{QStringLiteral("Automatic"), QStringLiteral("US/UK . (dot)"),
                                   QStringLiteral("European , (comma)"), QStringLiteral("Locale in Preferences")};
    auto *decimalFrom = new Parameter(ParameterKind::Selection, decimalFromKey, QStringLiteral("Decimal symbol from"),
                                      decimalModes.first(), decimalModes);
    decimalFrom->setToolTip(
        QStringLiteral("Whether . (Dot) or , (Comma) characters should be interpreted as the decimal separator in "
                       "the input dataset:\n\n%1: Make an intelligent guess for each column, based on the input "
                       "data.\n%2: Use . (Dot) as the decimal separator.\n%3: Use , (Comma) as the decimal "
                       "separator.\n%4: Use the decimal separator from 'Locale' in the 'Preferences' window.\n\n"
                       "The output decimal separator is always from 'Locale' in the 'Preferences' window. E.g. . "
                       "(Dot) for US or UK locale.\nClick the ? button above or press F1 for more details.")
            .arg(decimalModes.at(0), decimalModes.at(1), decimalModes.at(2), decimalModes.at(3)));
    addParameter(decimalFrom);

    auto *format = new Parameter(ParameterKind::Selection, formatKey, QStringLiteral("Format to"),
                                 m_formatCodes.at(fixedFormat), m_formatCodes);
    format->setToolTip(QStringLiteral("The new number format.\ne=exponent, e.g.: 1.230e+06\nE=exponent, e.g.: "
                                      "1.230E+06\nf=floating point, e.g.: 1230000.000\ng=most concise of e or f\n"
                                      "G=most concise of E or f\ns=shortest accurate, e.g.: 1230000\n\nClick the ? "
                                      "button above or press F1 for more details."));
    addParameter(format);

    auto *precision = new Parameter(ParameterKind::Int, precisionKey, QStringLiteral("Precision to"), 3, QVariant());
    // Every decimal is written out, so a precision of millions would fill memory
    // with zeros; beyond a hundred a double has no digits left to show.
    precision->setMaximumInt(maximumPrecision);
    precision->setToolTip(QStringLiteral("The number of digits after the decimal point.\n\n"
                                         "Click the ? button above or press F1 for more details."));
    addParameter(precision);

    const QLocale locale;
    const QString million = locale.toString(1e6, 'f', QLocale::FloatingPointShortest);
    QString millionPlain = million;
    millionPlain.remove(locale.groupSeparator());
    auto *groupSeparator = new Parameter(ParameterKind::Bool, groupSeparatorKey, QStringLiteral("use group separator"),
                                         false, QVariant());
    groupSeparator->setToolTip(
        QStringLiteral("Check to include the group separator for your locale.\nE.g. to turn '%1' into '%2'.")
            .arg(millionPlain, million));
    addParameter(groupSeparator);

    addParameter(newNonNumericParameter(
        QStringLiteral("Non-numeric"),
        QStringLiteral("What to do with non-numeric values.\nWhat is interpreted as a number may depend on your "
                       "'Locale' setting in 'Preferences'.\n(%1=not a number).")));
}

Dataset TransformNumberFormat::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *decimalFrom = parameter(decimalFromKey);
    const Parameter *format = parameter(formatKey);
    const Parameter *precisionOption = parameter(precisionKey);
    const Parameter *groupSeparator = parameter(groupSeparatorKey);
    const Parameter *nonNumeric = parameter(nonNumericKey);
    if (!columns || !decimalFrom || !format || !precisionOption || !groupSeparator || !nonNumeric)
        return result;

    result = *inputs.first()->dataset();
    const QList<ColumnIndex> chosen = chosenColumnIndexes(columns);
    // A stored text that is no entry falls back to the default, never to -1: a
    // decimal mode of -1 would strip both '.' and ','.
    const int mode = selectedIndex(decimalFrom, DecimalAutomatic);
    const QChar letter = m_formatCodes.at(selectedIndex(format, fixedFormat)).at(0);
    // The shortest form takes no precision.
    int precision = 0;
    if (letter != QLatin1Char('s')) {
        QStringList rangeWarnings;
        precision = intWithinEditorRange(precisionOption, rangeWarnings);
        for (const QString &line : qAsConst(rangeWarnings))
            addWarning(line);
    }
    const bool keepGroups = groupSeparator->toBool();
    const int action = enumOrZeroBelow4(selectedIndex(nonNumeric, InvalidNumberLeave));
    const QString replacement = invalidNumberReplacement(action);
    QChar outputPoint = QLocale().decimalPoint();
    if (outputPoint != dot && outputPoint != comma)
        outputPoint = dot;
    QChar decimal = mode == DecimalDot ? dot : mode == DecimalComma ? comma : noChar;

    if (chosen.isEmpty()) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }

    const int rowCount = result.rowCount();
    const qint64 total = qint64(rowCount) * chosen.size();
    qint64 visited = 0;
    qint64 changed = 0;
    MessageBlock failures;
    for (const ColumnIndex column : chosen) {
        if (total != 0 && visited % 1000 == 0)
            emit processed(double(visited) / total);
        if (mode == DecimalAutomatic)
            decimal = guessDecimalSeparator(result, column, outputPoint);
        for (int r = 0; r < rowCount; ++r) {
            ++visited;
            const RowIndex row(r);
            const QString &text = result.cell(row, column);
            const QString clean = mode == DecimalLocale ? text : cleanNumberText(text, decimal, outputPoint);
            bool ok = false;
            const double value = textToDouble(clean, false, true, &ok);
            if (ok) {
                const QString formatted = formatNumber(value, letter, precision, keepGroups);
                if (formatted != text) {
                    result.setCell(row, column, formatted);
                    ++changed;
                }
                continue;
            }
            failures.addWith([&] {
                return QStringLiteral("'%1' at column '%2' row %3")
                    .arg(clean, result.columnName(column), QString::number(r + 1));
            });
            if (action != InvalidNumberLeave && replacement != text) {
                result.setCell(row, column, replacement);
                ++changed;
            }
        }
    }

    addWarnings(failures, QStringLiteral("%1 non-numeric %2:")
                              .arg(QString::number(failures.count()),
                                   failures.count() == 1 ? QStringLiteral("value") : QStringLiteral("values")));
    setSummary(changedCellsSummary(changed, total));
    return result;
}

QString TransformNumberFormat::formatNumber(double value, QChar letter, int precision, bool groupSeparators)
{
    const QLocale locale;
    QString text = letter == QLatin1Char('s')
        ? locale.toString(value, 'f', QLocale::FloatingPointShortest)
        : locale.toString(value, letter.toLatin1(), precision);
    if (value < 0.0 && text.size() >= 2
        && (text.at(0) == QLatin1Char('-') || text.at(0) == locale.negativeSign())) {
        bool ok = false;
        if (textToDouble(text, false, false, &ok) == 0.0 && ok)
            text.remove(0, 1);
    }
    if (!groupSeparators)
        text.remove(locale.groupSeparator());
    return text;
}

QChar TransformNumberFormat::guessDecimalSeparator(const Dataset &data, ColumnIndex column, QChar fallback)
{
    const int checked = std::min(data.rowCount(), 50);
    int dotVotes = 0;
    int commaVotes = 0;
    for (int r = 0; r < checked; ++r) {
        const QString &text = data.cell(RowIndex(r), column);
        const int dots = text.count(dot);
        const int commas = text.count(comma);
        if (dots == 1 && commas == 1)
            ++(text.indexOf(dot) < text.indexOf(comma) ? commaVotes : dotVotes);
        else if (dots == 1)
            ++dotVotes;
        else if (commas == 1)
            ++commaVotes;
    }

    QChar chosen = fallback;
    const QString name = data.columnName(column);
    const QString number = QString::number(column.value() + 1);
    if (checked > 0) {
        if (dotVotes > commaVotes) {
            chosen = dot;
            if (commaVotes > 0) {
                addWarning(QStringLiteral("In column '%1' (%2) some numeric values may not have a . (Dot) decimal "
                                          "separator.")
                               .arg(name, number));
            }
        } else if (commaVotes > dotVotes) {
            chosen = comma;
            if (dotVotes > 0) {
                addWarning(QStringLiteral("In column '%1' (%2) some numeric values may not have a , (Comma) "
                                          "decimal separator.")
                               .arg(name, number));
            }
        }
    }
    addInfo(QStringLiteral("In column '%1' (%2) of %3 values checked:\n%4 have probable Dot decimal separator.\n"
                           "%5 have probable Comma decimal separator.")
                .arg(name, number, QString::number(checked), QString::number(dotVotes),
                     QString::number(commaVotes)));
    if (dotVotes + commaVotes > 0)
        addInfo(QStringLiteral("'%1' chosen as likely decimal separator.").arg(chosen));
    addInfo(QString());
    return chosen;
}

QString TransformNumberFormat::description() const
{
    return QStringLiteral("Change the number format in the selected column(s).");
}

ParameterStates TransformNumberFormat::parameterStates() const
{
    const Parameter *format = parameter(formatKey);
    if (!format || !parameter(precisionKey))
        return {};
    return {{precisionKey, format->toString() != QLatin1String("s")}};
}
