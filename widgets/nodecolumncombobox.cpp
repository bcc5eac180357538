/*
 * Lists a none entry followed by the node's column names, with a parallel list of data in which
 * the none entry has an empty string.
 */
#include "widgets/nodecolumncombobox.h"

#include "core/ui/signalblockerlist.h"
#include "graph/node.h"

namespace {
constexpr int SampleValues = 3;
constexpr int SampleLength = 20;
}

NodeColumnComboBox::NodeColumnComboBox(QWidget *parent) : ColumnComboBox(parent)
{
    setNode(nullptr);
    setCurrentIndex(0);
}

void NodeColumnComboBox::setNode(const Node *node)
{
    SignalBlockerList blocker(this);
    // Read before the refill: with 4 entries before and 3 now, index 3 falls back to 0 while index
    // 2 stays.
    const int oldCount = count();
    int current = currentIndex();
    QStringList names{QStringLiteral("<None selected>")};
    QStringList data{QString()};
    if (node) {
        names += node->columnNames();
        data += node->columnExamples(SampleValues, SampleLength);
    }
    if (current < 0 || current >= oldCount || current >= names.size())
        current = 0;
    setItems(names, data, current);
}
