#pragma once

class QChar;

// The classes of one character written to classes (room for MaxClassesPerChar);
// returns how many. Lets the character analysis classify without allocating.
constexpr int MaxClassesPerChar = 8;
int charClassesOf(QChar c, int *classes);
