/*
 * Decides which inputs and outputs of a diagram take part in batch processing, and derives the
 * columns and rows of the batch table from them. batchItems makes one pass over the inputs and
 * then one over the outputs, which needs the input aliases already gathered. The columns hold
 * plain values keyed by alias, so rowsFrom can fill a table from stored settings without the
 * scene. batchProcessingProblem is a separate and stricter check: batchItems leaves out unsuitable
 * items with a note, or silently when they lack an alias, where the check refuses the whole
 * diagram.
 */
#include "document/batchitems.h"

#include "core/options.h"
#include "document/batchsettings.h"
#include "graph/graphscene.h"
#include "io/ionode.h"
#include "io/outputnode.h"

#include <algorithm>

namespace {
QList<const OutputNode *> outputsOf(const GraphScene &scene)
{
    QList<const OutputNode *> outputs;
    for (const Node *node : scene.outputNodes(false)) {
        if (const auto *output = qobject_cast<const OutputNode *>(node))
            outputs.append(output);
    }
    return outputs;
}

// With enabledOnly false, one output node downstream is enough, even a disabled one; with true, at
// least one must have a write mode other than Disabled.
bool feedsAnOutput(const Node *input, bool enabledOnly)
{
    for (const Node *node : input->allDownstreamNodesOfType(OutputNodeType)) {
        const auto *output = qobject_cast<const OutputNode *>(node);
        if (!enabledOnly || (output && output->writeMode() != WriteModeDisabled))
            return true;
    }
    return false;
}
} // namespace

bool BatchColumns::hasAppendOutput() const
{
    return std::any_of(writeModeByAlias.cbegin(), writeModeByAlias.cend(),
                       [](int mode) { return mode == WriteModeAppend; });
}

bool BatchColumns::takesTheTableOf(const BatchColumns &other) const
{
    // The lists can be compared directly because batchItems sorts them, so moving items around in
    // the scene makes no difference. Write modes, Excel flags and default locations are not
    // compared: a change in those alone keeps the table.
    return inputAliases == other.inputAliases && outputAliases == other.outputAliases
           && multipleFilesAliases == other.multipleFilesAliases;
}

QList<BatchRow> BatchColumns::rowsFrom(const BatchSettings &settings) const
{
    const QStringList aliases = columnAliases();
    QList<BatchRow> rows;
    // Settings without rows still give one row, which the loop fills with the defaults.
    const int count = qMax(1, settings.rowCount());
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        BatchRow row;
        for (const QString &alias : aliases) {
            // The row gets no entry at all for such an alias, not an empty one.
            if (isMultipleFiles(alias))
                continue;
            QString location = settings.value(r, alias);
            // The new row is appended only after this loop, so rows.last() is still the row above,
            // with its own gaps already filled. A location therefore carries down through several
            // blanks: "a.csv", "", "" gives "a.csv" in all three rows.
            if (location.isEmpty())
                location = r == 0 ? defaultLocation(alias) : rows.last().value(alias);
            row.insert(alias, location);
        }
        rows.append(row);
    }
    return rows;
}

BatchItems batchItems(const GraphScene &scene)
{
    BatchItems items;
    for (const IONode *input : ioNodes(scene.inputNodes(false))) {
        if (!input->isFile() || input->alias().isEmpty())
            continue;
        // Disabled outputs count here, so an input that feeds only those keeps its column and gets
        // no note.
        if (!feedsAnOutput(input, false)) {
            items.notes.append(QStringLiteral("Input with alias '%1' is not connected to an output and will be ignored.")
                                   .arg(input->alias()));
            continue;
        }
        items.inputs.append(input);
        // The last input with the alias gives its default.
        items.defaultLocationByAlias.insert(input->alias(), input->location(true));
        // The Excel flag is that of the first input with the alias, unlike the default location,
        // which later inputs replace.
        if (!items.inputAliases.contains(input->alias())) {
            items.inputAliases.append(input->alias());
            items.excelByAlias.insert(input->alias(), input->isExcel());
        }
    }
    std::sort(items.inputAliases.begin(), items.inputAliases.end());

    // An output gets at most one note, as the first reason to leave it out ends its turn: one that
    // is both unconnected and disabled is reported as unconnected.
    for (const OutputNode *output : outputsOf(scene)) {
        const QString alias = output->alias();
        if (alias.isEmpty())
            continue;
        if (output->allUpstreamNodesOfType(InputNodeType).isEmpty()) {
            items.notes.append(
                QStringLiteral("Output with alias '%1' is not connected to an input and will be ignored.").arg(alias));
            continue;
        }
        if (output->writeMode() == WriteModeDisabled) {
            items.notes.append(QStringLiteral("Output with alias '%1' has 'Write mode'='%2' and will be ignored.")
                                   .arg(alias, writeModeName(WriteModeDisabled)));
            continue;
        }
        items.outputs.append(output);
        // Later outputs with the same alias still join the outputs list, but the first alone
        // settles the alias's write mode and whether its column holds locations.
        if (!items.outputAliases.contains(alias)) {
            items.outputAliases.append(alias);
            items.writeModeByAlias.insert(alias, output->writeMode());
            if (output->outputType() == OutputMultipleFiles)
                items.multipleFilesAliases.insert(alias);
        }
        // An alias that an input also uses keeps the input's location as its default. This test
        // relies on the input loop having finished.
        if (output->outputType() != OutputMultipleFiles && !items.inputAliases.contains(alias)) {
            items.defaultLocationByAlias.insert(
                alias, output->locationWithAliasVariables(true, output->writeMode() != WriteModeAppend));
        }
    }
    std::sort(items.outputAliases.begin(), items.outputAliases.end());
    return items;
}

BatchColumns batchColumns(const GraphScene &scene)
{
    // The conversion to the base type copies the columns and drops the item pointers, so the
    // result may outlive the scene.
    return batchItems(scene);
}

// The checks run in a fixed order and the first that fails gives the message, so a diagram with
// several problems shows them one at a time.
QString batchProcessingProblem(const GraphScene &scene)
{
    const QList<const OutputNode *> outputs = outputsOf(scene);
    if (outputs.isEmpty())
        return QStringLiteral("There must be at least 1 output item for batch processing.");

    const QList<IONode *> inputs = ioNodes(scene.inputNodes(false));
    bool anyFileInput = false;
    for (const IONode *input : inputs) {
        // Inputs that are not files are passed over here: they need no alias and do not count as
        // the required file input.
        if (!input->isFile())
            continue;
        if (input->alias().isEmpty())
            return QStringLiteral("All input items must have an alias for batch processing.");
        anyFileInput = true;
    }
    if (!anyFileInput)
        return QStringLiteral("There must be at least 1 file input for batch processing.");

    QStringList outputAliases;
    int enabled = 0;
    for (const OutputNode *output : outputs) {
        // Disabled outputs are only left out of this count; they must still have an alias of their
        // own, distinct from the others.
        if (output->writeMode() != WriteModeDisabled)
            ++enabled;
        const QString alias = output->alias();
        if (alias.isEmpty())
            return QStringLiteral("All output items must have an alias for batch processing.");
        if (outputAliases.contains(alias))
            return QStringLiteral("Cannot have more than 1 output item with the same alias (%1).").arg(alias);
        outputAliases.append(alias);
    }
    if (enabled == 0) {
        return QStringLiteral("There must be at least 1 output item that does not have 'Write mode'='%1'.")
            .arg(writeModeName(WriteModeDisabled));
    }

    // Inputs of every kind are compared, not just files. One without an alias cannot match, since
    // the loop above has refused empty output aliases.
    for (const IONode *input : inputs) {
        if (outputAliases.contains(input->alias())) {
            return QStringLiteral("Input and Output items cannot have the same alias for batch processing ('%1').")
                .arg(input->alias());
        }
    }

    // Having a file input and an enabled output is not enough, they must be connected: a file
    // input feeding only a disabled output fails here even if another input feeds an enabled one.
    const bool connected = std::any_of(inputs.cbegin(), inputs.cend(), [](const IONode *input) {
        return input->isFile() && feedsAnOutput(input, true);
    });
    if (!connected)
        return QStringLiteral("At least 1 file input must be connected to a non-disabled file output.");
    return QString();
}
