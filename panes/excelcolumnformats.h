#pragma once

#include "panes/columnchoices.h"

// The Excel cell format of each column of an output: the "Formatting:" chooser
// (Automatic, General, Manual), the grid and the dialog of the per-column formats.

class ExcelColumnFormatsWidget : public ColumnChoiceModeWidget
{
    Q_OBJECT

public:
    // mode: an ExcelFormatMode.
    ExcelColumnFormatsWidget(QWidget *parent, int mode);
};

class ExcelColumnFormatsTableWidget : public ColumnChoicesTableWidget
{
    Q_OBJECT

public:
    explicit ExcelColumnFormatsTableWidget(QWidget *parent);
};

class ExcelColumnFormatsDialog : public ColumnChoicesDialog
{
    Q_OBJECT

public:
    // values: one ExcelFormat per column.
    ExcelColumnFormatsDialog(QWidget *parent, const QStringList &columnNames, const QList<int> &values);
};
