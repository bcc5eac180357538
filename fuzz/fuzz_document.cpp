// Project documents. Besides not crashing: a document that opens saves, and what
// was saved opens again and saves to the same text.
#include "standins.h"

#include "document/documentreader.h"
#include "document/documentwriter.h"
#include "graph/graphscene.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace {
QString scratchPath(const QString &name)
{
    return QDir::temp().filePath(QStringLiteral("quarrow-fuzz-%1-%2").arg(QCoreApplication::applicationPid()).arg(name));
}

QByteArray withoutSignature(QByteArray text)
{
    static const QRegularExpression signature(QStringLiteral("<last_saved_by value=\"[^\"]*\"/>"));
    return QString::fromUtf8(text).replace(signature, QString()).toUtf8();
}

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ensureApplication();
    // Preferences of their own, away from the user's.
    static Settings store(scratchPath(QStringLiteral("settings.ini")));
    registerSettings(&store);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Kept for the life of the process.
    static const QList<Transform *> &prototypes = *new QList<Transform *>(standInPrototypes());
    const QString input = scratchPath(QStringLiteral("input.transform"));
    const QString saved = scratchPath(QStringLiteral("saved.transform"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }

    GraphScene scene;
    DocumentProperties properties;
    QString error;
    if (!readDocument(&scene, input, prototypes, &properties, &error))
        return 0;
    if (!writeDocument(nullptr, scene, properties.notes, properties.batch, saved, properties.autoRunOn, &error))
        std::abort();
    const QByteArray first = withoutSignature(fileText(saved));

    GraphScene again;
    DocumentProperties reread;
    if (!readDocument(&again, saved, prototypes, &reread, &error))
        std::abort();
    if (!writeDocument(nullptr, again, reread.notes, reread.batch, saved, reread.autoRunOn, &error))
        std::abort();
    const QByteArray second = withoutSignature(fileText(saved));
    if (second != first) {
        const QList<QByteArray> a = first.split('\n');
        const QList<QByteArray> b = second.split('\n');
        for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
            if (a.value(i) != b.value(i)) {
                fprintf(stderr, "saved again differs at line %d:\n  %s\n  %s\n", i + 1, a.value(i).constData(),
                        b.value(i).constData());
                break;
            }
        }
        std::abort();
    }
    return 0;
}
