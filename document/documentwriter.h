#pragma once

class BatchSettings;
class GraphScene;
class QFile;
class QString;

// The project document of a diagram: every item with all its options and its
// position, the connections, the document's notes, a few settings and the batch
// settings, as XML text.

// The text of the document for scene. path is where it is to be stored (kept in
// the document so that a moved document still finds its files). The same diagram
// gives the same text, apart from the time in the signature.
QString documentText(const GraphScene &scene, const QString &notes, const BatchSettings &batch,
                     const QString &path, bool autoRunOn);

// Stores the document at path without ever damaging the one on disk (see
// saveDocumentText). openFile is the file the window keeps open on its document,
// or null for the auto-recovery document. False with the user's message on failure.
bool writeDocument(QFile *openFile, const GraphScene &scene, const QString &notes, const BatchSettings &batch,
                   const QString &path, bool autoRunOn, QString *errorMessage);

// The signature stored with every save: product, version, system, date and time
// as one word of letters, digits and underscores.
QString lastSavedByText();
