#pragma once

#include "tests/parameters/editorfixture.h"

#include "parameters/renamecolumnstablewidget.h"

// The option that the rename editor tests edit, and the new names its table shows.

inline QString renameKey()
{
    return QStringLiteral("Rename");
}

inline QList<Parameter *> renameOption(Node *source)
{
    return {new Parameter(ParameterKind::RenameColumns, renameKey(), QStringLiteral("Columns"), source)};
}

inline QStringList newNamesOf(const RenameColumnsTableWidget *table)
{
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row)
        names.append(table->newName(row));
    return names;
}
