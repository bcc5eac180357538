#include "core/datetext.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTime>

namespace {
// Two-digit years land in 1930-2029.
constexpr int windowStart = 1930;

// What the year and weekday sections of a date format are; quoted text is skipped.
struct FormatYears
{
    bool twoDigitYearOnly = false;
    bool hasWeekdayName = false;
};

// Calls visit(c, run, quoted) for each run of one repeated character of a date
// format; a quote mark is a run of its own and switches quoting on or off.
template <typename Visit>
void forEachRun(const QString &format, Visit visit)
{
    bool quoted = false;
    const int n = format.size();
    for (int i = 0; i < n;) {
        const QChar c = format.at(i);
        int run = 1;
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else {
            while (i + run < n && format.at(i + run) == c)
                ++run;
        }
        visit(c, run, quoted);
        i += run;
    }
}

// Runs are counted the way QDate::fromString reads them: "yyyy" is a four-digit
// year, "yy" a two-digit one, "ddd" and "dddd" weekday names.
FormatYears inspectFormat(const QString &format)
{
    bool two = false;
    bool four = false;
    bool weekday = false;
    forEachRun(format, [&](QChar c, int run, bool quoted) {
        if (quoted)
            return;
        if (c == QLatin1Char('y')) {
            four = four || run >= 4;
            two = two || run % 4 >= 2;
        } else if (c == QLatin1Char('d')) {
            weekday = weekday || run >= 3;
        }
    });
    return FormatYears{two && !four, weekday};
}

// The format with its unquoted two-digit year sections widened to four digits.
QString withFourDigitYears(const QString &format)
{
    QString result;
    result.reserve(format.size() + 2);
    forEachRun(format, [&](QChar c, int run, bool quoted) {
        const bool widen = !quoted && c == QLatin1Char('y') && run % 4 >= 2;
        result += QString(widen ? run + 2 : run, c);
    });
    return result;
}

// The format with its unquoted one-letter day and month sections ("d", "M")
// made two-digit as asked.
QString withTwoDigitFields(const QString &format, bool day, bool month)
{
    QString result;
    result.reserve(format.size() + 2);
    forEachRun(format, [&](QChar c, int run, bool quoted) {
        const bool widen =
            !quoted && run == 1 && ((day && c == QLatin1Char('d')) || (month && c == QLatin1Char('M')));
        result += QString(widen ? 2 : run, c);
    });
    return result;
}

// How the cells write one of the one-letter fields: votes of the cells whose
// text shows it (a day or month below 10).
struct FieldVotes
{
    int padded = 0;
    int plain = 0;

    bool settled() const { return padded + plain >= 25; }
    // -1 when the cells do not tell.
    int choice() const { return padded == plain ? -1 : (padded > plain ? 1 : 0); }
};

QDate dateOf(const QDate &date)
{
    return date;
}

QDate dateOf(const QDateTime &dateTime)
{
    return dateTime.date();
}

// Reads the text again with the century written in: tried at each pair of digits,
// and accepted only when the pair read there is the year. Needed where the
// century matters to the date itself: 29 February 2000 (1900 was no leap year)
// and a weekday name, which names a different day in 19xx than in 20xx.
template <typename Value, typename Read>
Value readWithCentury(const QString &text, const QString &format, Read read)
{
    const QString fullFormat = withFourDigitYears(format);
    for (int p = 0; p + 1 < text.size(); ++p) {
        const QChar high = text.at(p);
        const QChar low = text.at(p + 1);
        if (!high.isDigit() || !low.isDigit())
            continue;
        const int twoDigits = high.digitValue() * 10 + low.digitValue();
        const int century = twoDigits < windowStart % 100 ? windowStart / 100 + 1 : windowStart / 100;
        QString candidate = text;
        candidate.insert(p, QString::number(century));
        const Value value = read(candidate, fullFormat);
        if (value.isValid() && dateOf(value).year() == century * 100 + twoDigits)
            return value;
    }
    return Value();
}

// The date (or date and time) that read() finds in the text, with the years of a
// format that has only two-digit years moved into the window.
template <typename Value, typename Read>
Value readWindowed(const QString &text, const QString &format, Read read)
{
    const Value value = read(text, format);
    const FormatYears years = inspectFormat(format);
    if (!years.twoDigitYearOnly)
        return value.isValid() ? value : Value();

    if (value.isValid()) {
        if (dateOf(value).year() >= windowStart)
            return value;
        // 19xx and 20xx have the same leap days apart from 1900, which never
        // parses as 29 February; only a weekday name tells them apart.
        if (!years.hasWeekdayName)
            return value.addYears(100);
    } else if (!years.hasWeekdayName
               && !(text.contains(QLatin1String("29")) && text.contains(QLatin1String("00")))) {
        // Only 29 February 2000 fails in 1900 and parses in 2000.
        return Value();
    }
    return readWithCentury<Value>(text, format, read);
}

// The date in an already trimmed text.
QDate readDate(const QString &trimmed, const QString &format)
{
    return readWindowed<QDate>(trimmed, format, [](const QString &text, const QString &f) {
        return QDate::fromString(text, f);
    });
}
}

QString localeDateString(const QDate &date)
{
    return QLocale().toString(date, QLocale::LongFormat);
}

QString localeDateTimeString(const QDateTime &dateTime)
{
    return QLocale().toString(dateTime, QLocale::LongFormat);
}

QString localeDateStringWithFormat(const QDate &date, const QString &format)
{
    return QLocale().toString(date, format);
}

QString localeDateTimeStringWithFormat(const QDateTime &dateTime, const QString &format)
{
    return QLocale().toString(dateTime, format);
}

QString elapsedSecondsText(qint64 milliseconds)
{
    const QLocale locale;
    if (milliseconds == 0)
        return QStringLiteral("<%1 second(s)").arg(locale.toString(0.001, 'g', 6));
    return QStringLiteral("%1 second(s)").arg(locale.toString(milliseconds / 1000.0, 'g', 6));
}

QDate parseDate(const QString &text, const QString &format)
{
    return readDate(text.trimmed(), format);
}

QDateTime parseLocaleDateTime(const QString &text, const QString &format)
{
    const QLocale locale;
    return readWindowed<QDateTime>(text, format, [&locale](const QString &t, const QString &f) {
        return locale.toDateTime(t, f);
    });
}

QDate parseDateAnyFormat(const QString &text, const QStringList &formats)
{
    const QString trimmed = text.trimmed();
    for (const QString &format : formats) {
        const QDate date = readDate(trimmed, format);
        if (date.isValid())
            return date;
    }
    return QDate();
}

QString dateFormatOfCells(const QString &format, const QStringList &cells)
{
    const bool hasDay = withTwoDigitFields(format, true, false) != format;
    const bool hasMonth = withTwoDigitFields(format, false, true) != format;
    if (!hasDay && !hasMonth)
        return format;

    // Each cell is written in every form the format allows; the forms that give
    // the cell back tell how it writes its fields.
    QStringList forms;
    for (int pad = 0; pad < 4; ++pad)
        forms.append(withTwoDigitFields(format, pad & 1, pad & 2));
    FieldVotes day;
    FieldVotes month;
    for (const QString &cell : cells) {
        if ((day.settled() || !hasDay) && (month.settled() || !hasMonth))
            break;
        const QString trimmed = cell.trimmed();
        const QDate date = readDate(trimmed, format);
        if (!date.isValid())
            continue;
        int matching = 0; // bit per form
        for (int pad = 0; pad < 4; ++pad) {
            if (date.toString(forms.at(pad)) == trimmed)
                matching |= 1 << pad;
        }
        // Forms 1 and 3 pad the day, 2 and 3 the month.
        const auto vote = [matching](FieldVotes &votes, int paddedForms) {
            if ((matching & paddedForms) == 0)
                ++votes.plain;
            else if ((matching & ~paddedForms) == 0)
                ++votes.padded;
        };
        if (matching != 0) {
            vote(day, 0b1010);
            vote(month, 0b1100);
        }
    }
    int padDay = hasDay ? day.choice() : -1;
    int padMonth = hasMonth ? month.choice() : -1;
    // Cells write their dates one way: a field they do not show follows the other.
    if (padDay < 0)
        padDay = padMonth;
    if (padMonth < 0)
        padMonth = padDay;
    return withTwoDigitFields(format, padDay > 0, padMonth > 0);
}

QTime parseTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QTime withSeconds = QTime::fromString(trimmed, QStringLiteral("h:m:s"));
    if (withSeconds.isValid())
        return withSeconds;
    const QTime withoutSeconds = QTime::fromString(trimmed, QStringLiteral("h:m"));
    return withoutSeconds.isValid() ? withoutSeconds : QTime();
}
