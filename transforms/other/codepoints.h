#pragma once

#include <QChar>
#include <QString>

// Calls test(uint codePoint) for each code point of text, a surrogate pair read as
// one code point and a lone surrogate as itself, until test returns false; returns
// whether every call returned true.
template <typename Test>
bool allCodePoints(const QString &text, Test test)
{
    const QChar *it = text.constData();
    const QChar *const end = it + text.size();
    while (it != end) {
        uint codePoint = it->unicode();
        if (it->isHighSurrogate() && it + 1 != end && (it + 1)->isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        ++it;
        if (!test(codePoint))
            return false;
    }
    return true;
}
