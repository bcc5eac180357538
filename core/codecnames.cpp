#include "core/codecnames.h"

#include <QSet>
#include <QTextCodec>

#include <algorithm>

QStringList availableCodecNames()
{
    static const QStringList names = [] {
        // The platform lists more names than a codec gives as aliases, so the codec
        // itself tells which are covered.
        QStringList list;
        QSet<const QTextCodec *> covered;
        const QList<QByteArray> available = QTextCodec::availableCodecs();
        for (const QByteArray &name : available) {
            const QTextCodec *codec = QTextCodec::codecForName(name);
            if (!codec || covered.contains(codec))
                continue;
            covered.insert(codec);
            list.append(QString::fromLatin1(name));
        }
        std::sort(list.begin(), list.end());
        return list;
    }();
    return names;
}
