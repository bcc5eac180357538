#pragma once

#include <QStringList>

#include <functional>

// Paths shown one under another (a menu's entries, a table's column) within width
// pixels, as measure says a text takes them. A path that fits shows whole; a longer
// one keeps its start and its file's name and loses folders from its middle, each
// run of them shown as one ellipsis, keeping to the last the folders in which it
// differs from another path of the same name: narrower still, those show from
// where they differ and the name loses its middle, before they go too. No two
// texts read alike: a path keeps whatever would make it read as another. The texts
// come back in the order of the paths.
QStringList fittedPaths(const QStringList &paths, int width, const std::function<int(const QString &)> &measure);
