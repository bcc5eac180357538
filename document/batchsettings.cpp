#include "document/batchsettings.h"

void BatchSettings::clear()
{
    *this = BatchSettings();
}

void BatchSettings::setValue(const BatchKey &key, const QString &location)
{
    m_values.insert(key, location);
    // A negative row from a damaged document is kept but adds no rows.
    m_rowCount = qMax(m_rowCount, key.first + 1);
}

void BatchSettings::setLogging(bool enabled, const QString &logFile, bool append)
{
    m_loggingEnabled = enabled;
    m_logFile = logFile;
    m_appendToLog = append;
}

bool operator==(const BatchSettings &a, const BatchSettings &b)
{
    return a.m_rowCount == b.m_rowCount && a.m_values == b.m_values && a.m_loggingEnabled == b.m_loggingEnabled
        && a.m_logFile == b.m_logFile && a.m_appendToLog == b.m_appendToLog;
}
