/*
 * Supplies the Excel names and texts for the general column choice classes, which do all the work.
 */
#include "panes/excelcolumnformats.h"

#include "core/options.h"

namespace {
// Keeps the order of values, so the name at position 1 belongs to the second value. The combos
// report positions, so the lists passed in must run 0, 1, 2 and so on without gaps.
QStringList names(const QList<int> &values, QString (*name)(int))
{
    QStringList list;
    for (int value : values)
        list.append(name(value));
    return list;
}
} // namespace

ExcelColumnFormatsWidget::ExcelColumnFormatsWidget(QWidget *parent, int mode)
    : ColumnChoiceModeWidget(parent, mode, names(QList<int>{0, 1, 2}, excelFormatModeName),
                             tr("Choose whether to set Excel cell formats automatically (based on column contents), "
                                "to 'General' format or choose by column."),
                             tr("Set the Excel cell formats by column."))
{
}

ExcelColumnFormatsTableWidget::ExcelColumnFormatsTableWidget(QWidget *parent)
    : ColumnChoicesTableWidget(parent, names(excelFormatValues(), excelFormatName), tr("Excel Format"))
{
}

// The grid is created without a parent because the dialog is not yet constructed here; the base
// constructor adopts it. The texts are matched to the struct's fields by order alone, and all are
// strings, so swapping two would still compile.
ExcelColumnFormatsDialog::ExcelColumnFormatsDialog(QWidget *parent, const QStringList &columnNames,
                                                   const QList<int> &values)
    : ColumnChoicesDialog(parent, new ExcelColumnFormatsTableWidget(nullptr),
                          {QStringLiteral("ExcelColumnFormatsDialog"), tr("Excel Column Formats"),
                           tr("Set the Excel cell format for each column.\nFormula values should start with =."),
                           tr("Quickly set Excel cell formats for multiple columns."), tr("Excel cell format to set."),
                           QStringLiteral("excel_col_formats_window_geometry")},
                          columnNames, values)
{
}
