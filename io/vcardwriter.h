#pragma once

#include "io/writeprogress.h"

class Dataset;
class QString;
class QTextStream;

// Writes the table as vCard 3.0 records, one card per row. Every column becomes a
// property named by its output column name, in column order, empty values
// included; names are not mapped to vCard's own. A value is trimmed, its line
// breaks become spaces and its colons are written "\:". Line breaks in names become
// spaces too, so that nothing can end a property line early.
void writeVcard(QTextStream &stream, const Dataset &dataset, bool bom, const QString &codec, int lineEnding,
                const WriteProgress &progress = WriteProgress());
