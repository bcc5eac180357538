#pragma once

class QChar;
class QString;

// Element and attribute names as XML 1.0 readers take them. Qt's stream reader and
// expat both hold to the character classes of XML 1.0 before its fifth edition:
// letters, digits, combining marks and extenders of the Basic Multilingual Plane,
// so newer letters (U+024D, U+06FF) and characters beyond that plane are refused.
// ':' counts as no name character, since namespace-aware readers take it for a
// prefix that must be declared.
bool isXmlNameStartChar(QChar c);
bool isXmlNameChar(QChar c);

// The text as a name every reader takes: each character that cannot stand in a
// name becomes '_' (a surrogate pair one '_'), '_' goes in front of a first
// character that may stand in a name but not start one, and an empty text gives
// "_". A valid name comes back unchanged.
QString validXmlName(const QString &text);
