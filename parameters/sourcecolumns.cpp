/*
 * Takes a snapshot of a processed source's columns as three lists in the same order, and
 * translates between 1-based numbers and column references. Number 0 and the null reference both
 * mean no column. An editor loads a snapshot and converts its edits with it, and
 * reloadOnSourceChange() has it load again when a finished run of the source offers other
 * references or names.
 */
#include "parameters/sourcecolumns.h"

#include "graph/node.h"
#include "parameters/parameterwidget.h"
#include "transforms/framework/parameter.h"

#include <QVariant>
#include <QWidget>

namespace {

const Node *processedSource(const Parameter *parameter)
{
    const Node *source = parameter ? parameter->sourceNode() : nullptr;
    return source && source->isProcessed() ? source : nullptr;
}

QList<ColumnRef> offeredRefs(const Node *source)
{
    if (!source)
        return {};
    QList<ColumnRef> refs = source->dataset()->columnRefs();
    // A table whose references were never assigned still offers its columns.
    const int count = source->columnCount();
    // With 5 columns and 3 references, two null ones are added; with 3 columns and 5 references,
    // the last two are cut below.
    while (refs.size() < count)
        refs.append(ColumnRef());
    return refs.mid(0, count);
}

} // namespace

SourceColumns::SourceColumns(const Parameter *parameter)
{
    const Node *source = processedSource(parameter);
    if (!source)
        return;
    m_names = source->columnNames();
    m_examples = source->columnExamples(3, 20);
    m_refs = offeredRefs(source);
}

ColumnRef SourceColumns::ref(int number) const
{
    return number >= 1 && number <= m_refs.size() ? m_refs.at(number - 1) : ColumnRef();
}

int SourceColumns::number(const ColumnRef &ref) const
{
    // A null reference must not match one of the null ones that pad m_refs.
    if (ref.isNull())
        return 0;
    // indexOf() gives -1 for a missing reference, which becomes 0.
    return m_refs.indexOf(ref) + 1;
}

QVariant SourceColumns::refVariant(int number) const
{
    return ref(number).toVariant();
}

QVariant SourceColumns::refsVariant(const QList<int> &numbers) const
{
    QList<ColumnRef> chosen;
    chosen.reserve(numbers.size());
    for (int n : numbers) {
        const ColumnRef r = ref(n);
        if (!r.isNull())
            chosen.append(r);
    }
    return columnRefListToVariant(chosen);
}

bool SourceColumns::differsFrom(const Parameter *parameter) const
{
    const Node *source = processedSource(parameter);
    return offeredRefs(source) != m_refs || (source && source->columnNames() != m_names);
}

void reloadOnSourceChange(ParameterWidget *editor, const SourceColumns &columns)
{
    Node *source = editor->parameter() ? editor->parameter()->sourceNode() : nullptr;
    if (!source)
        return;
    // The editor's widget is the context object, so the connection ends with it.
    QObject::connect(source, &Node::processingEnd, editor->widget(), [editor, &columns] {
        if (editor->parameter() && columns.differsFrom(editor->parameter()))
            editor->loadFromParameter();
    });
}
