#pragma once

#include "widgets/columncombobox.h"

class Node;

// A column combo box filled from a diagram item: "<None selected>" and its columns.
class NodeColumnComboBox : public ColumnComboBox
{
    Q_OBJECT
public:
    explicit NodeColumnComboBox(QWidget *parent = nullptr);

    // Refills without emitting, keeping the current index while it is still in
    // range (else the none entry). A null node leaves only the none entry.
    void setNode(const Node *node);
};
