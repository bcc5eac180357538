#pragma once

#include <QList>

struct ReplaceTerm;

// The start of a ReplaceTerms option: one Text term with empty texts.
QList<ReplaceTerm> defaultReplaceTerms();

// True when no term can change a value: every term finds a text (Text or Exact
// text) that is empty or equal, case-sensitively, to its replacement, or is a
// Regex with an empty pattern. An empty list has no effect either; a term of any
// other type always may.
bool replaceTermsHaveNoEffect(const QList<ReplaceTerm> &terms);
