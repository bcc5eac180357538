#pragma once

class QDomDocument;
class QFile;
class QString;

// The file side of project documents: the checks a file must pass before it
// replaces the open diagram, and saving that never damages the document on disk.

// Opens and parses the document at path. False with the user's message when the
// file cannot be opened, is empty, is not well-formed XML, or is not a document of
// this program (document type "Quarrow", root element "root").
bool loadDocumentDom(const QString &path, QDomDocument *document, QString *errorMessage);

// Stores text (UTF-8) as the file at path. The complete text goes to a temporary
// file beside it, which then replaces the document, so a failed save leaves the
// earlier document as it was.
//
// openFile, when given, is the caller's file kept open on the document while it is
// open in the window: the text keeps its line feeds, and after the replacement
// openFile is open read-write on the new file (a failed reopen leaves it closed).
// Without it, line feeds are written as CR LF.
bool saveDocumentText(QFile *openFile, const QString &path, const QString &text, QString *errorMessage);
