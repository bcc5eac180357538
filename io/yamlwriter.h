#pragma once

#include "io/writeprogress.h"

class Dataset;
class QString;
struct EncodingIssues;
class QTextStream;

// Writes the table as a YAML sequence with one mapping per row, keyed by the
// output column names (a name that repeats is numbered name.1, name.2, ..., as a
// mapping holds each key once); the comment goes on "#" lines at the top. Keys and values
// that a YAML 1.1 or 1.2 reader would take for anything but the text itself are
// quoted, so every value reads back as the same string. Characters the encoding
// cannot hold are counted in *issues.
void writeYaml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &codec, int indent,
               const QString &comment, int lineEnding, const WriteProgress &progress = WriteProgress(),
               EncodingIssues *issues = nullptr);

// The text as a YAML scalar: bare when a reader takes it as this very string;
// otherwise in single quotes ("'" doubled), or in double quotes with escapes when
// it holds line breaks, tabs or other characters that only an escape can carry.
// As a key (forKey), a text holding ':' is quoted too, and always in double quotes.
QString yamlQuote(const QString &text, bool forKey = false);
