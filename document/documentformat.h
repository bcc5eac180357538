#pragma once

#include <QString>

// Names and numbers of the project document format shared by reader and writer.

// The format version written; documents with a lower one are upgraded when read.
constexpr int documentFormatVersion = 72;

inline const QString documentTypeName = QStringLiteral("Quarrow");
inline const QString documentRootTag = QStringLiteral("root");
