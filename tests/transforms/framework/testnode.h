#pragma once

#include "graph/node.h"

#include <QColor>
#include <QStringList>

// A node holding a table given by the test: columns named by header (no header when
// it is empty), references from node 7, and the status the test sets.
class TestNode : public Node
{
public:
    explicit TestNode(const QStringList &header, int columnCount = -1)
    {
        m_dataset.setColumnCount(columnCount < 0 ? header.size() : columnCount);
        if (columnCount < 0)
            m_dataset.setHeader(header);
        m_dataset.assignColumnRefs(7);
        m_status = UpToDate;
    }

    using Node::setStatus;
    void setStatus(int status) { Node::setStatus(status, false); }
    Dataset &data() { return m_dataset; }

    // Column references 7*1, 7*2, ... in their original order.
    static ColumnRef ref(int serial) { return ColumnRef(7, uint(serial)); }

    Node *clone() const override { return nullptr; }
    QString displayName() const override { return QStringLiteral("Test"); }
    QColor borderColor(bool) const override { return Qt::black; }
    QColor boxColor(bool) const override { return Qt::white; }
    QColor textColor(bool) const override { return Qt::black; }
    int maxInputs() const override { return 0; }
    int maxOutputs() const override { return 0x7fffffff; }
    void process(bool, bool) override {}
    QString description() const override { return QString(); }
    QString helpTopic() const override { return QString(); }
    void prepareProcessing() override {}
    InfoRows specificInfoRows(bool, bool) const override { return {}; }
    InfoRows optionSummary() const override { return {}; }
    QString resultSummary() const override { return QString(); }
    int type() const override { return InputNodeType; }
};
