#include "app/autorecovery.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

QString autoRecoveryFilePath()
{
    return QDir::tempPath() + QStringLiteral("/QRWAutoRecovery.transform");
}

qint64 autoRecoveryFileAgeSecs()
{
    const QFileInfo info(autoRecoveryFilePath());
    if (!info.exists())
        return -1;
    return info.lastModified().secsTo(QDateTime::currentDateTime());
}

bool isAutoRecoveryFile(const QString &path)
{
    return QFileInfo(path).absoluteFilePath() == QFileInfo(autoRecoveryFilePath()).absoluteFilePath();
}
