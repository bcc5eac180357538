/*
 * Checks barcode numbers by their modulo-10 check digit. Both public functions hand their length
 * and weights to checkDigitCode, which gathers the digits and compares the last one with the digit
 * computed from the others.
 */
#include "transforms/other/barcodes.h"

#include "transforms/other/codepoints.h"

#include <QString>

namespace {

int checkDigitCode(const QString &text, int length, int oddWeight, int evenWeight)
{
    // One more than the length is enough to know that it is wrong.
    int digits[14];
    int count = 0;
    bool foreign = false;
    allCodePoints(text, [&](uint codePoint) {
        const int value = QChar::digitValue(codePoint);
        if (value >= 0 && QChar::category(codePoint) == QChar::Number_DecimalDigit) {
            if (count <= length)
                digits[count] = value;
            ++count;
        } else if (!QChar::isSpace(codePoint)) {
            foreign = true;
        }
        return !foreign;
    });
    // A foreign character outranks a wrong length, because gathering stops at it and the count is
    // then incomplete.
    if (foreign)
        return 3;
    if (count != length)
        return 1;
    int sum = 0;
    for (int i = 0; i < length - 1; ++i)
        sum += digits[i] * ((i % 2 == 0) ? oddWeight : evenWeight); // position i + 1
    // For 1234567890128 with weights 1 and 3 the sum is 26 + 3 * 22 = 92, giving 8. The outer % 10
    // turns a 10 into 0 when the sum ends in 0.
    const int checkDigit = (10 - sum % 10) % 10;
    return checkDigit == digits[length - 1] ? 0 : 2;
}

} // namespace

int isValidThirteenDigitCode(const QString &text)
{
    return checkDigitCode(text, 13, 1, 3);
}

int isValidTwelveDigitCode(const QString &text)
{
    return checkDigitCode(text, 12, 3, 1);
}
