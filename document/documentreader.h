#pragma once

#include "document/batchsettings.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QString>

#include <functional>

class GraphScene;
class Transform;

// What a project document holds besides its diagram.
struct DocumentProperties
{
    QString notes;
    BatchSettings batch;
    bool autoRunOn = true;
    // The name of the locale the document was saved under; empty when not stored.
    QString locale;
    // The format version of the document; above documentFormatVersion when a newer
    // program wrote it.
    int version = 0;
    bool newerVersion = false;
    // What the user should know about the read: transforms of retired or unknown
    // types, and items and connections that could not be used as stored. Empty when
    // none.
    QString warnings;
    // The items of the document that could not be made: transforms of retired or
    // unknown types and elements without a usable id. A diagram that lacks them
    // cannot give the results the document describes.
    int itemsLeftOut = 0;
    // The items that lost an input because the transform feeding it could not be
    // made: the item's id to the stored type names of those transforms.
    QMap<int, QStringList> inputsLeftOut;
};

// Replaces the diagram of scene by the document at path, upgrading documents of
// older versions. Transform items are made from the prototypes (the application's,
// found by type name).
//
// The file is checked first (see loadDocumentDom): on failure the message is set,
// false returned and the scene left as it was. Once it has passed, resetDocument is
// called (by default the scene is cleared) and the read cannot fail: whatever the
// document holds that cannot be used is left out or repaired and listed in the
// warnings.
bool readDocument(GraphScene *scene, const QString &path, const QList<Transform *> &prototypes,
                  DocumentProperties *properties, QString *errorMessage,
                  const std::function<void()> &resetDocument = {});
