#pragma once

#include <QStringList>

class Dataset;
class ReadReport;

// What to do with expected columns that the input lacks. Any value but 0 acts as
// an error.
enum SchemaMissingAction : int { SchemaMissingAdd = 0, SchemaMissingError };
// What to do with expected columns found at another position. Any value but 0
// acts as an error.
enum SchemaReorderAction : int { SchemaReorder = 0, SchemaReorderError };
// What to do with input columns the schema does not list. Values above 1 act as an
// error.
enum SchemaExtraAction : int { SchemaExtraAddToEnd = 0, SchemaExtraIgnore, SchemaExtraError };

QString schemaMissingActionName(int action);
QString schemaReorderActionName(int action);
QString schemaExtraActionName(int action);

// The columns an input expects, in order, and what to do when the columns read
// differ. Names compare case-sensitively, whitespace included.
struct Schema
{
    bool inUse = false;
    QStringList columnNames;
    // Per expected column, the value of every cell when the column is missing and
    // added; positions past the end mean an empty value.
    QStringList missingValues;
    int missingColumnsAction = SchemaMissingAdd;
    int reorderedColumnsAction = SchemaReorder;
    int extraColumnsAction = SchemaExtraAddToEnd;

    bool operator==(const Schema &other) const;
    bool operator!=(const Schema &other) const { return !(*this == other); }
};

// Compares the table's column names with the schema and, unless something counts
// as an error, rebuilds the table in the schema's shape. Changes are warnings, the
// before and after reports infos. On an error the table stays as read and false is
// returned. inputColumnNames receives the names as read, whether or not the schema
// is in use.
bool checkSchema(const Schema &schema, Dataset &dataset, ReadReport &report, QStringList &inputColumnNames);
