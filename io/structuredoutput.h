#pragma once

#include "io/writeprogress.h"

#include <QMap>
#include <QString>
#include <QStringList>

class Dataset;
class QTextStream;
struct EncodingIssues;

// What an output item hands the writers of JSON, XML, YAML and vCard, and what it
// is told back for its message lists.
struct StructuredOutput
{
    int fileType = 0;
    bool bom = false;
    QString codec;
    int lineEnding = 0;
    QString comment; // XML and YAML, variables expanded
    bool removeEmpty = true; // JSON and XML
    QString xmlAboveRoot;
    QString xmlRoot;
    QString xmlBelowRoot;
    QString xmlRow;
    QMap<int, int> jsonTypes; // JsonValueType by column, Automatic resolved
    bool jsonTypesAutomatic = false; // the infos then list the types chosen

    QStringList warnings;
    QStringList infos;
};

// JSON, XML, YAML and vCard.
bool isStructuredFileType(int fileType);

// Writes the table with the writer of output.fileType and fills output.warnings and
// output.infos with what the item shows about the write: the writer's warnings, the
// JSON values that did not fit their type, the JSON types chosen automatically and
// the names that make no valid XML tag. Characters the encoding cannot hold are
// counted in *issues.
void writeStructuredTable(QTextStream &stream, const Dataset &dataset, StructuredOutput &output,
                          const WriteProgress &progress = WriteProgress(), EncodingIssues *issues = nullptr);
