#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class BatchSettings;
class GraphScene;
class IONode;
class OutputNode;

// One row of the batch table: the location typed for each alias. An output that
// writes one file per value of a column has no entry: it keeps its own location.
using BatchRow = QHash<QString, QString>;

// The table of locations a diagram makes for batch processing, as values read from
// its items: it names them only by alias, and stays sound whatever becomes of them.
struct BatchColumns
{
    // Distinct aliases, each list sorted by character code.
    QStringList inputAliases;
    QStringList outputAliases;
    // Of the first output with the alias.
    QHash<QString, int> writeModeByAlias;
    QMap<QString, bool> excelByAlias; // input aliases
    // Output aliases whose (first) output writes one file per value of a column: their
    // column holds no location, the output keeps its own.
    QSet<QString> multipleFilesAliases;
    // What row 0 shows for each alias: the location of the last input with it, else
    // the output's location with the inputs' alias variables added before its
    // extension (not for Append, which keeps writing to one file).
    QHash<QString, QString> defaultLocationByAlias;
    // "... will be ignored." for each item left out, in scene order.
    QStringList notes;

    // The columns of the batch table: the input aliases, then the output aliases.
    QStringList columnAliases() const { return inputAliases + outputAliases; }
    bool isInputAlias(const QString &alias) const { return inputAliases.contains(alias); }
    bool hasAppendOutput() const;
    bool isMultipleFiles(const QString &alias) const { return multipleFilesAliases.contains(alias); }
    QString defaultLocation(const QString &alias) const { return defaultLocationByAlias.value(alias); }
    // Whether a table made for these columns holds a location wherever the other
    // columns need one: the same aliases, on the same sides, the same of them
    // without locations.
    bool takesTheTableOf(const BatchColumns &other) const;
    // The table the batch settings describe, as the batch dialog shows it: a location
    // missing or empty in a row is that of the row above (row 0: the default).
    // Without stored rows, one row of defaults. Values of aliases that are no
    // columns are left out.
    QList<BatchRow> rowsFrom(const BatchSettings &settings) const;
};

// The items of a diagram that take part in batch processing, with the columns they
// make. The pointers are into the scene given to batchItems(), not owned: they are
// for work that ends before that scene can change (no turn of the event loop that
// could delete an item comes between).
struct BatchItems : BatchColumns
{
    // File inputs with an alias and an output downstream, in scene order; several
    // may share an alias.
    QList<const IONode *> inputs;
    // Outputs with an alias, an input upstream and a write mode other than Disabled,
    // in scene order.
    QList<const OutputNode *> outputs;
};

BatchItems batchItems(const GraphScene &scene);
// The columns alone, which may be kept.
BatchColumns batchColumns(const GraphScene &scene);

// Why the diagram cannot be batch processed, as the message to show; empty when it
// can.
QString batchProcessingProblem(const GraphScene &scene);
