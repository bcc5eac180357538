#pragma once

#include <QByteArray>
#include <QString>

// QJsonDocument holds a number as a double or a 64-bit integer, which loses the
// digits of a longer number and the form the file writes it in (2.50, 1E5). Before
// the parse, markNumberTexts turns each such number into a string that carries
// its text behind a marker; after it, unmarkJsonString tells those strings from
// the file's own.

// Marks the numbers of the JSON text in place; false, with json untouched, when
// none needs it. Whether the text parses is left as it was: only a number that
// stands as a value inside an array or object and parses as a number is marked.
bool markNumberTexts(QByteArray &json);

// For a string value of a marked document: true when it carries a number, text
// then being the number as the file writes it; otherwise false, text being the
// file's own string.
bool unmarkJsonString(QString &text);
