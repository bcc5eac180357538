#pragma once

#include <QString>
#include <QStringList>

class Node;
class Parameter;

// Options that several row transforms build alike. The caller owns the option
// (usually handing it straight to Transform::addParameter).

// A Selection option holding the entry at index chosen.
Parameter *newSelectionParameter(const QString &key, const QString &label, const QStringList &entries, int chosen,
                                 const QString &toolTip);

// The display names of the match operators in value order, so that an entry's
// position is its operator; Is empty and Is not empty only when asked for.
QStringList matchOperatorNames(bool withEmptinessTests);

// The column option of a condition: "<Any>" when none is chosen, not required, and
// preset to the only column of a one-column source.
Parameter *newConditionColumnParameter(const QString &key, const QString &toolTip, Node *source);
