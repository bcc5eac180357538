#pragma once

#include <QString>

namespace excel {

// The fields of a date and time as a workbook stores it: a serial number of days
// since the epoch of the workbook's date system, the fraction being the time.
struct DateParts
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Splits a serial number into its fields, rounded to the millisecond. The 1900
// system counts 1900-01-01 as day 1 and keeps the day 60 (a 29 February 1900 that
// never was), which has no fields; the 1904 system counts 1904-01-01 as day 0.
// False for negative numbers, day 60 of the 1900 system and anything after
// 9999-12-31.
bool unpackSerialDate(double serial, bool date1904, DateParts *parts);
// The serial number of the fields (the inverse of unpackSerialDate). Year, month and
// day 0 stand for no date: the result is the time alone, below 1.
double packSerialDate(const DateParts &parts, bool date1904);

// True when a cell of this number format shows a date or a time: the built-in date
// and time formats, or a format code holding date or time letters outside quotes,
// escapes and brackets (elapsed-time brackets such as [h] count).
bool isDateNumberFormat(int numFormatId, const QString &formatCode);

}
