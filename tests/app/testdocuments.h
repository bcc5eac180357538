#pragma once

#include "document/batchsettings.h"
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "core/filetype.h"
#include "io/inputnode.h"
#include "io/outputnode.h"

#include <QFile>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QtTest>

// The item of the scene shown under that name; null when there is none.
inline Node *nodeNamed(const GraphScene *scene, const QString &name)
{
    for (Node *node : scene->nodes(false)) {
        if (node->displayName() == name)
            return node;
    }
    return nullptr;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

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

// A document in which the CSV input "in" feeds one CSV output per path given, the
// outputs aliased "out", "out2", ... The input reads inputPath; each output writes
// its path in the write mode given (Overwrite unless told).
inline void writeCsvDocument(const QString &path, const QString &inputPath, const QStringList &outputPaths,
                             int writeMode = 1)
{
    GraphScene scene;
    auto *input = new InputNode(FileTypeDelimited, inputPath, QString(), QStringLiteral("in"), 0, QString());
    scene.addItem(input);
    for (int i = 0; i < outputPaths.size(); ++i) {
        const QString alias = i == 0 ? QStringLiteral("out") : QStringLiteral("out%1").arg(i + 1);
        auto *output = new OutputNode(FileTypeDelimited, outputPaths.at(i), QString(), alias);
        output->setPos(QPointF(300, 100 * i));
        output->setWriteMode(writeMode);
        scene.addItem(output);
        scene.addItem(new Connection(input, output));
    }
    writeTestDocument(scene, path);
}
