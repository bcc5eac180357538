// The number, boolean, date and time texts, in a few locales. Besides not
// crashing: a text read as an integer is a number of the same value.
#include "fuzzinput.h"

#include "core/datetext.h"
#include "core/numbertext.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uchar a = input.option();
    static const char *const locales[] = {"C", "en_US", "de_DE", "fr_FR", "ar_EG", "hi_IN"};
    QLocale::setDefault(QLocale(QLatin1String(locales[a % 6])));
    const bool emptyIsZero = a & 8;
    const bool ignoreCurrency = a & 16;
    const QString text = QString::fromUtf8(input.rest());

    bool isDouble = false;
    bool isInt = false;
    bool isLong = false;
    const double number = textToDouble(text, emptyIsZero, ignoreCurrency, &isDouble);
    const int integer = textToInt(text, emptyIsZero, ignoreCurrency, &isInt);
    const qint64 longInteger = textToLongLong(text, emptyIsZero, ignoreCurrency, &isLong);
    if (isInt && (!isLong || longInteger != integer))
        std::abort();
    if (isLong && (!isDouble || number != double(longInteger)))
        std::abort();
    bool isBool = false;
    textToBool(text, a & 32, a & 64, &isBool);
    doubleToString(number, a & 1, a % 12, a & 2);
    intToString(longInteger, a & 1);

    const QStringList formats{QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy"),
                              QStringLiteral("d MMM yyyy"), QStringLiteral("M/d/yy")};
    parseDateAnyFormat(text, formats);
    parseTime(text);
    QLocale::setDefault(QLocale::c());
    return 0;
}
