#pragma once

#include "app/batch/batchsettings.h"
#include "document/documentwriter.h"
#include "graph/graphscene.h"

#include <QString>
#include <QtTest>

// Writes a project document of the diagram in scene to path, as the program does.
inline void writeTestDocument(const GraphScene &scene, const QString &path)
{
    QString error;
    QVERIFY2(writeDocument(nullptr, scene, QString(), BatchSettings(), path, true, &error), qPrintable(error));
}

inline void writeEmptyDocument(const QString &path)
{
    const GraphScene scene;
    writeTestDocument(scene, path);
}
