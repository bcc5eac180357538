#include "io/jsonnumbertext.h"

#include <cstring>
#include <vector>

namespace {
// A noncharacter, which text exchanged between programs does not hold. A string
// of the file that does start with it gets a second one, so that it is never
// taken for a number.
constexpr char16_t Marker = 0xFDD0;
constexpr char MarkerUtf8[] = "\xEF\xB7\x90";
constexpr int MarkerUtf8Size = 3;

// Integers of up to this many digits are read exactly, and written back as the
// file writes them (JSON has no leading zeros).
constexpr int ExactIntegerDigits = 18;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigitOf(char c, char upper)
{
    return c == upper || c == char(upper | 0x20);
}

// The end of the number token that starts at i, as the parser reads it, which is
// more lenient than JSON (".5", "1." and "1.e5" are numbers to it); *jsonNumber
// tells whether the token is a JSON number.
int numberEnd(const char *s, int i, int n, bool *jsonNumber)
{
    const auto digits = [&]() {
        const int start = i;
        while (i < n && isDigit(s[i]))
            ++i;
        return i > start;
    };
    if (i < n && s[i] == '-')
        ++i;
    bool valid = true;
    if (i < n && s[i] == '0')
        ++i;
    else
        valid = digits();
    if (i < n && s[i] == '.') {
        ++i;
        valid = digits() && valid;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        valid = digits() && valid;
    }
    *jsonNumber = valid;
    return i;
}

// A number the parser reads exactly, and whose text the reader writes again.
bool isExactInteger(const char *s, int size)
{
    const bool negative = s[0] == '-';
    const int digits = size - (negative ? 1 : 0);
    if (digits > ExactIntegerDigits || (negative && digits == 1 && s[1] == '0'))
        return false;
    for (int i = negative ? 1 : 0; i < size; ++i) {
        if (!isDigit(s[i]))
            return false;
    }
    return true;
}

// Whether the parser takes the number: a 64-bit integer, or a finite double it can
// represent (1e400 and 1e-999 are refused).
bool parsesAsNumber(const char *s, int size)
{
    const QByteArray number = QByteArray::fromRawData(s, size);
    bool ok = false;
    number.toLongLong(&ok);
    if (!ok)
        number.toDouble(&ok);
    return ok;
}

// The string that opens at quote starts with the marker, written or escaped.
bool startsWithMarker(const char *s, int quote, int n)
{
    const int i = quote + 1;
    if (i + MarkerUtf8Size <= n && qstrncmp(s + i, MarkerUtf8, MarkerUtf8Size) == 0)
        return true;
    return i + 6 <= n && s[i] == '\\' && s[i + 1] == 'u' && isHexDigitOf(s[i + 2], 'F')
        && isHexDigitOf(s[i + 3], 'D') && isHexDigitOf(s[i + 4], 'D') && s[i + 5] == '0';
}

// The position of the quote that closes the string opening at quote; n when none
// does. A quote closes it unless an odd number of backslashes escapes it.
int stringEnd(const char *s, int quote, int n)
{
    int i = quote + 1;
    while (i < n) {
        const auto *found = static_cast<const char *>(std::memchr(s + i, '"', size_t(n - i)));
        if (!found)
            return n;
        const int end = int(found - s);
        int backslashes = 0;
        while (end - 1 - backslashes > quote && s[end - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return end;
        i = end + 1;
    }
    return n;
}
}

bool markNumberTexts(QByteArray &json)
{
    const char *s = json.constData();
    const int n = json.size();
    QByteArray marked;
    int copied = 0; // bytes of json already in marked
    bool changed = false;
    const auto copyUpTo = [&](int end) {
        if (!changed) {
            marked.reserve(n + n / 16);
            changed = true;
        }
        marked.append(s + copied, end - copied);
        copied = end;
    };

    // Where a value stands: inside an array, or after a member's name, and right
    // after the bracket, comma or colon that opens it.
    std::vector<char> open; // '{' or '['
    bool nameNext = false;
    bool tokenStart = false;
    const auto atValue = [&]() { return tokenStart && !open.empty() && !(open.back() == '{' && nameNext); };

    for (int i = 0; i < n; ++i) {
        const char c = s[i];
        switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
            continue;
        case '"':
            if (atValue() && startsWithMarker(s, i, n)) {
                copyUpTo(i + 1);
                marked.append(MarkerUtf8, MarkerUtf8Size);
            }
            i = stringEnd(s, i, n);
            nameNext = false;
            tokenStart = false;
            continue;
        case '{':
        case '[':
            open.push_back(c);
            nameNext = c == '{';
            tokenStart = true;
            continue;
        case '}':
        case ']':
            if (!open.empty())
                open.pop_back();
            nameNext = false;
            tokenStart = false;
            continue;
        case ',':
            nameNext = !open.empty() && open.back() == '{';
            tokenStart = true;
            continue;
        case ':':
            nameNext = false;
            tokenStart = true;
            continue;
        default:
            break;
        }
        if ((c == '-' || isDigit(c)) && atValue()) {
            bool jsonNumber = false;
            const int end = numberEnd(s, i, n, &jsonNumber);
            const int size = end - i;
            // A number at the very end of the text is a parse error to keep.
            if (end < n && jsonNumber && !isExactInteger(s + i, size)
                && parsesAsNumber(s + i, size)) {
                copyUpTo(i);
                marked.append('"');
                marked.append(MarkerUtf8, MarkerUtf8Size);
                marked.append(s + i, size);
                marked.append('"');
                copied = end;
            }
            i = end - 1;
        }
        tokenStart = false;
    }
    if (!changed)
        return false;
    copyUpTo(n);
    json.swap(marked);
    return true;
}

bool unmarkJsonString(QString &text)
{
    if (text.isEmpty() || text.at(0).unicode() != Marker)
        return false;
    text.remove(0, 1);
    return text.isEmpty() || text.at(0).unicode() != Marker;
}
