#pragma once

#include "panes/columnchoices.h"

// The JSON value type of each column of an output: the "Value types:" chooser
// (Automatic, String, Manual), the grid and the dialog of the per-column types.

class JsonColumnTypesWidget : public ColumnChoiceModeWidget
{
    Q_OBJECT

public:
    // mode: a JsonTypesMode.
    JsonColumnTypesWidget(QWidget *parent, int mode);
};

class JsonColumnTypesTableWidget : public ColumnChoicesTableWidget
{
    Q_OBJECT

public:
    explicit JsonColumnTypesTableWidget(QWidget *parent);
};

class JsonColumnTypesDialog : public ColumnChoicesDialog
{
    Q_OBJECT

public:
    // values: one JsonValueType per column.
    JsonColumnTypesDialog(QWidget *parent, const QStringList &columnNames, const QList<int> &values);
};
