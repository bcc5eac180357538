#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Asks the user which of the offered file types files with an extension hold;
// nothing when the user declines. The dialog layer registers it at start-up; until
// then an extension without a type gets the caller's default type.
using FileTypeQuestion =
    std::function<std::optional<int>(QWidget *parent, const QString &extension, const QList<int> &types)>;
void setFileTypeQuestion(FileTypeQuestion question);

// The extensions of a comma-separated list: trimmed, lower case, without dots.
QSet<QString> extensionSet(const QString &list);
