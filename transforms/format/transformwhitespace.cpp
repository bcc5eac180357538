#include "transforms/format/transformwhitespace.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"

namespace {
const QString columnsKey = QStringLiteral("Columns");

// The clean-ups in the order they apply, each one Bool option.
struct CleanUp
{
    const char *key;
    const char *label;
    const char *toolTip;
};
const CleanUp cleanUps[] = {
    {"Trim", "trim leading and trailing whitespace", "Check to trim leading and trailing whitespace."},
    {"Line_Feed", "replace Line Feeds with Spaces", "Check to replace Line Feeds with Spaces."},
    {"Tab", "replace Tabs with Spaces", "Check to replace Tabs with Spaces."},
    {"Non_Standard_Spaces", "replace non-standard Spaces with Spaces",
     "Check to replace non-standard Spaces (non-breaking Space, Thin Space etc) with Spaces."},
    {"Carriage_Return", "remove Carriage Returns", "Check to remove Carriage Returns."},
    {"Consecutive_Spaces", "convert consecutive Spaces to one Space",
     "Check to convert multiple consecutive Spaces into a single Space."},
    {"Non_Printable", "remove non-printable characters",
     "Remove non-printable characters such as Tab, Line Feed, Carriage Return, Bell and Backspace.\n"
     "Non-printable characters are of Unicode type Other_* and include ASCII codes 0 to 31."},
};
constexpr int CleanUpCount = int(sizeof(cleanUps) / sizeof(cleanUps[0]));

struct Options
{
    bool trim = false;
    bool lineFeed = false;
    bool tab = false;
    bool otherSpaces = false;
    bool carriageReturn = false;
    bool consecutiveSpaces = false;
    bool nonPrintable = false;
};

const QChar space(QLatin1Char(' '));

// The character after the first three clean-ups of one line; null when the
// carriage return clean-up drops it.
inline QChar mapped(QChar c, const Options &o)
{
    switch (c.unicode()) {
    case '\n':
        return o.lineFeed ? space : c;
    case '\t':
        return o.tab ? space : c;
    case '\r':
        return o.carriageReturn ? QChar() : c;
    case ' ':
        return c;
    default:
        return o.otherSpaces && c.isSpace() ? space : c;
    }
}

inline bool isPrintable(char32_t codePoint)
{
    if (codePoint < 0x80)
        return codePoint >= 0x20 && codePoint < 0x7F;
    return QChar::isPrint(codePoint);
}

// Every clean-up that is on, in one pass after the trim: the per-character steps
// first, then runs of spaces as those steps left them, then what does not print,
// tested by code point so that characters beyond U+FFFF survive and only lone
// surrogates and true non-printables go. Returns text itself when nothing changes.
QString cleaned(const QString &text, const Options &o)
{
    const QChar *in = text.constData();
    int begin = 0;
    int end = text.size();
    if (o.trim) {
        while (begin < end && in[begin].isSpace())
            ++begin;
        while (end > begin && in[end - 1].isSpace())
            --end;
    }
    QString out;
    QChar *write = nullptr; // set at the first character that differs from text
    const auto diverge = [&](int i) {
        out.resize(end - begin);
        write = out.data();
        for (int k = begin; k < i; ++k)
            *write++ = in[k];
    };
    if (begin > 0)
        diverge(begin);
    QChar previous; // the last character before the non-printable step
    for (int i = begin; i < end; ++i) {
        const QChar c = mapped(in[i], o);
        if (c.isNull() && !in[i].isNull()) {
            if (!write)
                diverge(i);
            continue;
        }
        if (o.consecutiveSpaces && c == space && previous == space) {
            if (!write)
                diverge(i);
            continue;
        }
        previous = c;
        int units = 1;
        if (o.nonPrintable) {
            char32_t codePoint = c.unicode();
            if (c.isHighSurrogate() && i + 1 < end && in[i + 1].isLowSurrogate()) {
                codePoint = QChar::surrogateToUcs4(c, in[i + 1]);
                units = 2;
            }
            if (!isPrintable(codePoint)) {
                if (!write)
                    diverge(i);
                i += units - 1;
                continue;
            }
        }
        if (write) {
            *write++ = c;
            if (units == 2)
                *write++ = in[i + 1];
        } else if (c != in[i]) {
            diverge(i);
            *write++ = c;
        }
        i += units - 1;
    }
    if (!write)
        return end - begin == text.size() ? text : text.mid(begin, end - begin);
    out.truncate(int(write - out.constData()));
    return out;
}
} // namespace

QSet<QString> TransformWhitespace::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("cleanse"),     QStringLiteral("spaces"),   QStringLiteral("breaks"),
                        QStringLiteral("nbsp"),        QStringLiteral("printable"), QStringLiteral("consecutive"),
                        QStringLiteral("replaces"),    QStringLiteral("trailing"), QStringLiteral("leading"),
                        QStringLiteral("trims"),       QStringLiteral("returns"),  QStringLiteral("carriage"),
                        QStringLiteral("feeds"),       QStringLiteral("line"),     QStringLiteral("lf"),
                        QStringLiteral("cr"),          QStringLiteral("tabs"),     QStringLiteral("whitespaces")};
}

void TransformWhitespace::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newColumnsParameter(inputs.value(0)));
    for (const CleanUp &cleanUp : cleanUps) {
        auto *p = new Parameter(ParameterKind::Bool, QString::fromLatin1(cleanUp.key),
                                QString::fromLatin1(cleanUp.label), true, QVariant());
        p->setToolTip(QString::fromLatin1(cleanUp.toolTip));
        addParameter(p);
    }
}

Dataset TransformWhitespace::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    bool on[CleanUpCount];
    for (int i = 0; i < CleanUpCount; ++i) {
        const Parameter *p = parameter(QString::fromLatin1(cleanUps[i].key));
        if (!columns || !p)
            return result;
        on[i] = p->toBool();
    }
    const Options options{on[0], on[1], on[2], on[3], on[4], on[5], on[6]};
    result = *inputs.first()->dataset();
    const QList<ColumnIndex> chosen = chosenColumnIndexes(columns);
    setSummary(editCells(
        result, chosen, [&options](RowIndex, const QString &text) { return cleaned(text, options); }, true));
    return result;
}

QString TransformWhitespace::description() const
{
    return QStringLiteral("Tidy whitespace (Spaces, Tabs, Carriage Returns etc) in the selected column(s).");
}
