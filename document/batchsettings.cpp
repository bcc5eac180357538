/*
 * Holds the batch locations in a map sorted by row and alias, beside a row count that setValue()
 * only ever raises.
 */
#include "document/batchsettings.h"

void BatchSettings::clear()
{
    *this = BatchSettings();
}

bool BatchSettings::setValue(const BatchKey &key, const QString &location)
{
    if (key.first < 0 || key.first >= maxRowCount)
        return false;
    m_values.insert(key, location);
    // Storing row 4 first makes the count 5, though rows 0 to 3 hold nothing.
    m_rowCount = qMax(m_rowCount, key.first + 1);
    return true;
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
