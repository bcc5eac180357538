#pragma once

#include <QList>
#include <QPair>
#include <QString>

// (label, value) rows of a node's information table, in display order. Values are
// HTML: escaped text, optionally coloured red.
using InfoRow = QPair<QString, QString>;
using InfoRows = QList<InfoRow>;

// With html the value is escaped and its line breaks become <br>; red then colours it.
InfoRow makeInfoRow(const QString &label, const QString &value, bool red, bool html);
