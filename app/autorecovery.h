#pragma once

#include <QtGlobal>

class QString;

// The auto-recovery document: one fixed file in the temporary folder per user.
QString autoRecoveryFilePath();
// Seconds since the file was last written; -1 when there is none.
qint64 autoRecoveryFileAgeSecs();
bool isAutoRecoveryFile(const QString &path);
