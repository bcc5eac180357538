/*
 * Supplies the JSON wording and choice lists to three generic column-choice widgets, whose base
 * classes do the rest. The constructors turn a range of integers into display names and pass them
 * up with the captions.
 */
#include "panes/jsoncolumntypes.h"

#include "core/options.h"

namespace {
// Calls name for 0 up to count - 1, so a name's position equals its value: count 3 gives name(0),
// name(1), name(2). A value added at the end stays out of the list until the caller's count is
// raised.
QStringList typeNames(int count, QString (*name)(int))
{
    QStringList list;
    for (int value = 0; value < count; ++value)
        list.append(name(value));
    return list;
}
} // namespace

JsonColumnTypesWidget::JsonColumnTypesWidget(QWidget *parent, int mode)
    : ColumnChoiceModeWidget(parent, mode, typeNames(3, jsonTypesModeName),
                             tr("Choose whether to set JSON value types automatically (based on column contents), all "
                                "as strings or choose manually by column."),
                             tr("Set the JSON types by column."))
{
}

JsonColumnTypesTableWidget::JsonColumnTypesTableWidget(QWidget *parent)
    : ColumnChoicesTableWidget(parent, typeNames(5, jsonValueTypeName), tr("JSON Type"))
{
}

// The table gets no parent here because the dialog's own base is not yet constructed while these
// arguments are evaluated.
JsonColumnTypesDialog::JsonColumnTypesDialog(QWidget *parent, const QStringList &columnNames,
                                             const QList<int> &values)
    : ColumnChoicesDialog(parent, new JsonColumnTypesTableWidget(nullptr),
                          {QStringLiteral("JsonColumnTypesDialog"), tr("JSON Column Types"),
                           tr("Set the JSON type for each column."),
                           tr("Quickly set the JSON type for multiple columns."), tr("JSON type to set."),
                           QStringLiteral("json_col_types_window_geometry")},
                          columnNames, values)
{
}
