#pragma once

#include <QtGlobal>

class QDate;
class QDateTime;
class QString;
class QStringList;
class QTime;

// How dates, times and durations are written and read. Writing follows the default
// QLocale; reading takes the caller's formats (QDate::fromString patterns), never
// the preferences. Parsers trim the text and never throw.

// The date, or date and time, in the locale's long format.
QString localeDateString(const QDate &date);
QString localeDateTimeString(const QDateTime &dateTime);
// ... or in a QLocale::toString pattern.
QString localeDateStringWithFormat(const QDate &date, const QString &format);
QString localeDateTimeStringWithFormat(const QDateTime &dateTime, const QString &format);

// "1.5 second(s)"; no time at all reads "<0.001 second(s)".
QString elapsedSecondsText(qint64 milliseconds);

// The date the text holds in the format, or a null date. A format with a two-digit
// year and no four-digit one reads years 30 to 99 as 1930 to 1999 and 00 to 29 as
// 2000 to 2029, as spreadsheets do.
QDate parseDate(const QString &text, const QString &format);

// The date and time the text holds in a QLocale::toDateTime pattern, read with the
// names of the default locale; the text is not trimmed. Two-digit years are read
// as parseDate reads them. An invalid date-time when the text does not fit.
QDateTime parseLocaleDateTime(const QString &text, const QString &format);

// The date read with the first format that fits, or a null date.
QDate parseDateAnyFormat(const QString &text, const QStringList &formats);

// The form in which a new date joins cells that hold dates in format: its
// one-letter day and month sections ("d", "M") made two-digit where the cells
// write them zero-padded, so that cells such as "2012-01-07", read with
// "yyyy-M-d", are joined by "2012-01-08", not "2012-1-8". A section the cells do
// not show (no day below 10) follows the other one; when neither shows, the
// format is kept. cells: a sample of the column; its first cells that tell are read.
QString dateFormatOfCells(const QString &format, const QStringList &cells);

// A time of hours and minutes with optional seconds ("7:5" is 07:05:00); an invalid
// time when the text is not one.
QTime parseTime(const QString &text);
