#pragma once

class Dataset;
class QString;

// Writes a whole table to path as a file of fileType (a FileType), replacing what
// is there, with the fixed settings of an export: UTF-8, CR LF, a header row, a
// byte order mark (none for JSON), every column as text, the comment of a file
// the program created. Text goes through a temporary file that takes the target's
// place only once everything was written, and a workbook is saved the same way,
// so a failed write (a full disk, a folder that cannot be written) leaves the
// previous file as it was and returns false. *warning (when given) receives what
// the user should know of a write that succeeded (values left unquoted, characters
// replaced), else it is emptied.
bool writeDataFile(const Dataset &table, const QString &path, int fileType, QString *warning = nullptr);
