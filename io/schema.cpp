#include "io/schema.h"

#include "core/dataset.h"
#include "io/readreport.h"

#include <QVector>

namespace {
// A column of the rebuilt table: an input column, or a missing one filled with a value.
struct NewColumn
{
    QString name;
    int inputColumn = -1;
    QString fillValue;
    QString note;
};

QString columnLine(int position, const QString &name, const QString &note)
{
    QString line = QStringLiteral("Column position=%1 name='%2'").arg(position).arg(name);
    if (!note.isEmpty())
        line += QStringLiteral(" [%1]").arg(note);
    return line;
}
}

QString schemaMissingActionName(int action)
{
    return action == SchemaMissingAdd ? QStringLiteral("Add as in schema") : QStringLiteral("Treat as an error");
}

QString schemaReorderActionName(int action)
{
    return action == SchemaReorder ? QStringLiteral("Re-order as in schema") : QStringLiteral("Treat as an error");
}

QString schemaExtraActionName(int action)
{
    switch (action) {
    case SchemaExtraAddToEnd:
        return QStringLiteral("Add to end");
    case SchemaExtraIgnore:
        return QStringLiteral("Ignore");
    default:
        return QStringLiteral("Treat as an error");
    }
}

bool Schema::operator==(const Schema &other) const
{
    return inUse == other.inUse && columnNames == other.columnNames && missingValues == other.missingValues
        && missingColumnsAction == other.missingColumnsAction
        && reorderedColumnsAction == other.reorderedColumnsAction && extraColumnsAction == other.extraColumnsAction;
}

bool checkSchema(const Schema &schema, Dataset &dataset, ReadReport &report, QStringList &inputColumnNames)
{
    const QStringList inputNames = dataset.columnNames();
    inputColumnNames = inputNames;
    if (!schema.inUse)
        return true;
    if (inputNames == schema.columnNames) {
        report.infos.append(QStringLiteral("Input matches schema."));
        return true;
    }

    const bool addMissing = schema.missingColumnsAction == SchemaMissingAdd;
    const bool reorder = schema.reorderedColumnsAction == SchemaReorder;
    const int extraAction = schema.extraColumnsAction;
    QVector<bool> used(inputNames.size(), false);
    QStringList inputNotes;
    for (int j = 0; j < inputNames.size(); ++j)
        inputNotes.append(QString());
    QList<NewColumn> columns;
    bool error = false;

    for (int i = 0; i < schema.columnNames.size(); ++i) {
        const QString &name = schema.columnNames.at(i);
        int j = 0;
        while (j < inputNames.size() && (used.at(j) || inputNames.at(j) != name))
            ++j;
        if (j == inputNames.size()) {
            const QString value = schema.missingValues.value(i);
            if (addMissing) {
                columns.append({name, -1, value, QStringLiteral("Added missing")});
                report.warnings.append(QStringLiteral("Schema change: Added missing column '%1' with values '%2' to position %3.")
                                           .arg(name, value)
                                           .arg(i + 1));
            } else {
                error = true;
                report.warnings.append(QStringLiteral("Schema error: Missing column '%1'.").arg(name));
            }
            continue;
        }
        used[j] = true;
        if (j == i) {
            columns.append({name, j, QString(), QStringLiteral("No change")});
            inputNotes[j] = QStringLiteral("No change");
        } else if (reorder) {
            columns.append({name, j, QString(), QStringLiteral("Out of order, moved from position %1").arg(j + 1)});
            inputNotes[j] = QStringLiteral("Out of order, moved to position %1").arg(i + 1);
            report.warnings.append(QStringLiteral("Schema change: Moved column '%1' from position %2 to position %3.")
                                       .arg(name)
                                       .arg(j + 1)
                                       .arg(i + 1));
        } else {
            error = true;
            inputNotes[j] = QStringLiteral("Out of order");
            report.warnings.append(QStringLiteral("Schema error: Column '%1' at position %2 when %3 expected.")
                                       .arg(name)
                                       .arg(j + 1)
                                       .arg(i + 1));
        }
    }

    for (int j = 0; j < inputNames.size(); ++j) {
        if (used.at(j))
            continue;
        const QString name = dataset.columnName(ColumnIndex(j));
        if (extraAction == SchemaExtraAddToEnd) {
            columns.append({name, j, QString(), QStringLiteral("Extra, added from position %1").arg(j + 1)});
            inputNotes[j] = QStringLiteral("Extra, added to position %1").arg(columns.size());
            report.warnings.append(QStringLiteral("Schema change: Added extra column '%1' from position %2 to position %3.")
                                       .arg(name)
                                       .arg(j + 1)
                                       .arg(columns.size()));
        } else if (extraAction == SchemaExtraIgnore) {
            inputNotes[j] = QStringLiteral("Ignored");
            report.warnings.append(QStringLiteral("Schema change: Ignored extra column '%1' at position %2.")
                                       .arg(name)
                                       .arg(j + 1));
        } else {
            error = true;
            inputNotes[j] = QStringLiteral("Extra");
            report.warnings.append(QStringLiteral("Schema error: Extra column '%1' at position %2.").arg(name).arg(j + 1));
        }
    }

    report.infos << QStringLiteral("Input does not match schema.") << QString() << QStringLiteral("Before schema:");
    for (int j = 0; j < inputNames.size(); ++j)
        report.infos.append(columnLine(j + 1, inputNames.at(j), inputNotes.at(j)));

    if (error) {
        report.fail(QStringLiteral("Schema validation failed."));
        return false;
    }

    report.infos << QString() << QStringLiteral("After schema:");
    for (int c = 0; c < columns.size(); ++c)
        report.infos.append(columnLine(c + 1, columns.at(c).name, columns.at(c).note));

    Dataset shaped;
    if (!columns.isEmpty()) {
        QStringList names;
        for (const NewColumn &column : qAsConst(columns))
            names.append(column.name);
        shaped.setColumnCount(columns.size());
        shaped.setHeader(names);
        for (int r = 0; r < dataset.rowCount(); ++r) {
            const RowView input = dataset.rowView(RowIndex(r));
            QStringList cells;
            cells.reserve(columns.size());
            for (const NewColumn &column : qAsConst(columns))
                cells.append(column.inputColumn >= 0 ? input.value(column.inputColumn) : column.fillValue);
            shaped.addParsedRow(cells, false, false, false);
        }
    }
    dataset = std::move(shaped);
    return true;
}
