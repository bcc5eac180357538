#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class BatchSettings;
class GraphScene;
class IONode;
class OutputNode;

// One row of the batch table: the location typed for each alias. An output that
// writes one file per value of a column has no entry: it keeps its own location.
using BatchRow = QHash<QString, QString>;

// The items of a diagram that take part in batch processing, and the table columns
// they make. Pointers are into the scene given to batchItems(), not owned.
struct BatchItems
{
    // File inputs with an alias and an output downstream, in scene order; several
    // may share an alias.
    QList<const IONode *> inputs;
    // Outputs with an alias, an input upstream and a write mode other than Disabled,
    // in scene order.
    QList<const OutputNode *> outputs;
    // Distinct aliases, each list sorted by character code.
    QStringList inputAliases;
    QStringList outputAliases;
    // Of the first output with the alias.
    QHash<QString, int> writeModeByAlias;
    QMap<QString, bool> excelByAlias; // input aliases
    // "... will be ignored." for each item left out, in scene order.
    QStringList notes;

    // The columns of the batch table: the input aliases, then the output aliases.
    QStringList columnAliases() const { return inputAliases + outputAliases; }
    bool isInputAlias(const QString &alias) const { return inputAliases.contains(alias); }
    bool hasAppendOutput() const;
    // Whether the alias's output writes one file per value of a column: its column
    // holds no location.
    bool isMultipleFiles(const QString &alias) const;
    // What row 0 shows for the alias: the location of the last input with it, else
    // the output's location with the inputs' alias variables added before its
    // extension (not for Append, which keeps writing to one file).
    QString defaultLocation(const QString &alias) const;
    // The table the batch settings describe, as the batch dialog shows it: a location
    // missing or empty in a row is that of the row above (row 0: the default).
    // Without stored rows, one row of defaults. Values of aliases that are no
    // columns are left out.
    QList<BatchRow> rowsFrom(const BatchSettings &settings) const;
};

BatchItems batchItems(const GraphScene &scene);

// Why the diagram cannot be batch processed, as the message to show; empty when it
// can.
QString batchProcessingProblem(const GraphScene &scene);
