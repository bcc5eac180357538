#pragma once

#include "widgets/tablewidget.h"

#include <QMap>
#include <QStringList>

// The grid of the preferences' input and output extensions: one row per extension
// with a combo of the offered file types (sorted by name), with add, delete and
// default commands and a duplicate check. Extensions are kept without dots, in
// lower case and trimmed.
class FileExtensionsTableWidget : public TableWidget
{
    Q_OBJECT

public:
    explicit FileExtensionsTableWidget(QWidget *parent);

    // The types offered and the map the default command restores.
    void setFileTypes(const QList<int> &types, const QMap<QString, int> &defaults);
    void setExtensionTypes(const QMap<QString, int> &map);
    QMap<QString, int> extensionTypes() const;
    // False, with the message, when an extension occurs in two rows.
    bool checkDuplicates(QString *error) const;
    // The smallest combo index of the type; -1 when it is not offered.
    int indexForType(int type) const;
    QString extensionAt(int row) const;

public slots:
    void onAdd();
    void onDel();
    void onDefault();

private:
    QStringList m_typeNames;
    QMap<int, int> m_typeByIndex;
    QMap<QString, int> m_defaultTypes;
};
