#pragma once

#include "tests/graph/nodestub.h"

#include <QStringList>

// A node holding a table given by the test: columns named by header (no header when
// it is empty), references from node 7, and the status the test sets.
class TestNode : public NodeStub<Node>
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
};
