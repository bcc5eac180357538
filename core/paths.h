#pragma once

class QString;
class QStringList;

// Paths as the program keeps them: native form with '/' separators. Documents
// written on Windows hold '\' separators and relative paths; both are read here.

// Location of a spreadsheet input: the file path followed by worksheet names in
// square brackets, several separated by commas ("book.xlsx[Sheet1,Sheet2]"). The
// brackets are found by their first occurrences in the whole text.
QString appendSheetName(const QString &path, const QString &sheet);
QString appendSheetNames(const QString &path, const QStringList &sheets);
QString pathWithoutSheet(const QString &location);
QString sheetNameFromPath(const QString &location);
QStringList sheetNamesFromPath(const QString &location); // empty parts kept

// A path on another computer, beginning with two separators (//host/share, \\host\share).
bool isNetworkPath(const QString &path);
// The path trimmed, with every '\' turned into '/'.
QString toWindowsPath(const QString &path);
// A relative path resolved against an absolute base folder; anything else unchanged.
QString absolutePath(const QString &path, const QString &baseDir);
// An absolute path made relative to an absolute base folder; anything else unchanged.
QString relativePath(const QString &path, const QString &baseDir);
// A path under oldBase moved to the same place under newBase. Empty bases and
// network paths (two leading separators) leave the path as it is.
QString rebasePath(const QString &path, const QString &oldBase, const QString &newBase);
void ensureTrailingSeparator(QString &path);
// The text up to and including the last separator; the whole text without one.
QString directoryPart(const QString &path);
// The suffix after the last dot of the file name, trimmed and lower-cased.
QString fileExtension(const QString &path);
bool hasWildcard(const QString &path);
bool samePath(const QString &a, const QString &b);
// A path in dir that does not exist yet: baseName.extension, else baseName1.extension,
// baseName2.extension and so on.
QString uniqueFilePath(const QString &dir, const QString &baseName, const QString &extension);

// The first of the ";;"-separated filters that offers the path's extension, any
// case; empty when none does.
QString fileFilterForPath(const QString &path, const QString &filters);
// A chosen file name without extension gets the extension of the selected filter
// ("CSV files (*.csv)"); a name with an extension, or a filter without a plain
// extension ("All files (*.*)"), leaves the name as it is.
QString withFilterExtension(const QString &fileName, const QString &selectedFilter);
