#include "io/excel/exceldates.h"

#include <QDate>

#include <cmath>

namespace excel {
namespace {
constexpr qint64 MsPerDay = 86400000;
constexpr double MaxSerial1900 = 2958466.0; // 10000-01-01

QDate epoch(bool date1904)
{
    return date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
}

bool isBuiltInDateFormat(int id)
{
    // The short date, the times and the date-times of every locale's built-ins.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}
}

bool unpackSerialDate(double serial, bool date1904, DateParts *parts)
{
    if (!std::isfinite(serial) || serial < 0.0 || serial >= MaxSerial1900)
        return false;
    // Whole milliseconds first, so that 0.99999999 of a day becomes the next day.
    const qint64 totalMs = qint64(std::llround(serial * double(MsPerDay)));
    qint64 days = totalMs / MsPerDay;
    const qint64 ms = totalMs % MsPerDay;
    QDate date;
    if (date1904) {
        date = epoch(true).addDays(days);
    } else if (days == 60) {
        return false;
    } else {
        // Before the day that never was, day 1 is 1900-01-01.
        date = days < 60 ? QDate(1899, 12, 31).addDays(days) : epoch(false).addDays(days);
    }
    if (!date.isValid() || date.year() > 9999)
        return false;
    if (parts) {
        parts->year = date.year();
        parts->month = date.month();
        parts->day = date.day();
        parts->hour = int(ms / 3600000);
        parts->minute = int(ms / 60000 % 60);
        parts->second = int(ms / 1000 % 60);
        parts->millisecond = int(ms % 1000);
    }
    return true;
}

double packSerialDate(const DateParts &parts, bool date1904)
{
    double days = 0.0;
    if (parts.year != 0 || parts.month != 0 || parts.day != 0) {
        const QDate date(parts.year, parts.month, parts.day);
        if (date.isValid()) {
            if (date1904) {
                days = double(epoch(true).daysTo(date));
            } else {
                days = double(epoch(false).daysTo(date));
                if (date < QDate(1900, 3, 1))
                    days -= 1.0;
            }
        }
    }
    const qint64 ms = qint64(parts.hour) * 3600000 + qint64(parts.minute) * 60000 + qint64(parts.second) * 1000
        + parts.millisecond;
    return days + double(ms) / double(MsPerDay);
}

bool isDateNumberFormat(int numFormatId, const QString &formatCode)
{
    if (isBuiltInDateFormat(numFormatId))
        return true;
    QString code = formatCode;
    code.remove(QLatin1String("General"), Qt::CaseInsensitive);
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
            continue;
        }
        switch (c.toLower().unicode()) {
        case '"':
            quoted = true;
            break;
        case '\\':
        case '_':
        case '*':
            ++i; // the next character is literal, or a fill or padding character
            break;
        case ';':
            return false; // only the first section, that of positive numbers, decides
        case '[': {
            const int end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                return false;
            // Elapsed time ([h], [mm], [ss]) is a time; colours and locales are not.
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            if (!inside.isEmpty() && inside.count(inside.at(0)) == inside.size()
                && QStringLiteral("hms").contains(inside.at(0)))
                return true;
            i = end;
            break;
        }
        case 'd':
        case 'm':
        case 'y':
        case 'h':
        case 's':
            return true;
        default:
            break;
        }
    }
    return false;
}

}
