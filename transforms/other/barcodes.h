#pragma once

class QString;

// GS1 modulo-10 check of a barcode number: 0 valid, 1 wrong number of digits,
// 2 wrong check digit, 3 a character that is neither a digit nor whitespace.
// Whitespace is skipped; a decimal digit of any script counts with its value.
int isValidThirteenDigitCode(const QString &text); // EAN-13
int isValidTwelveDigitCode(const QString &text);   // UPC-A
