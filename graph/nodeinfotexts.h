#pragma once

#include <QtGlobal>

class QString;

// Texts about diagram items shared beyond the nodes' own information tables.

// The value shortened by powers of base with a suffix k, m or g, at most one
// decimal and at most four characters before the suffix when a decimal is shown:
// with base 1000, 1500 gives "1.5k" and 123456 gives "123k". Values below base are
// the locale's whole number. A base below 2 shortens nothing.
QString compactNumber(qint64 value, int base);

// "Input", "Transform", "Output" or "Note" for the item types of the node kinds,
// empty for any other; withAccelerator puts "&" in front (menu texts).
QString itemTypeName(int itemType, bool withAccelerator);

// "File created by Quarrow v2.0.0 at 2024-05-01 10:00:00.": the
// comment line that exported data carries.
QString fileCreatedComment();
