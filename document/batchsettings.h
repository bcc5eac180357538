#pragma once

#include <QMap>
#include <QPair>
#include <QString>

// (batch row, alias of an input or output item). Aliases compare exactly.
using BatchKey = QPair<int, QString>;

// What the batch processing dialog remembers for one document: a location per
// batch row and item alias, and the options of the batch log file. The main window
// owns one, the document reader fills it and the writer stores it.
class BatchSettings
{
public:
    // Back to the state of a new record: no rows, logging off, overwrite.
    void clear();

    // One more than the highest row ever stored since the last clear().
    int rowCount() const { return m_rowCount; }
    bool isEmpty() const { return m_rowCount == 0; }

    // Empty when the key was never stored.
    QString value(const BatchKey &key) const { return m_values.value(key); }
    QString value(int row, const QString &alias) const { return value(BatchKey(row, alias)); }
    // The batch table never has more rows: each is a row of widgets in the dialog
    // and at least one run.
    static constexpr int maxRowCount = 10000;

    // An empty location is stored as well and raises the row count like any other.
    // A row outside 0 to maxRowCount - 1 is not stored: false.
    bool setValue(const BatchKey &key, const QString &location);
    // Every stored key once, by row and then alias.
    QList<BatchKey> keys() const { return m_values.keys(); }

    void setLogging(bool enabled, const QString &logFile, bool append);
    bool isLoggingEnabled() const { return m_loggingEnabled; }
    QString logFile() const { return m_logFile; }
    // True: append to an existing log file; false: overwrite it.
    bool appendToLog() const { return m_appendToLog; }

    friend bool operator==(const BatchSettings &a, const BatchSettings &b);
    friend bool operator!=(const BatchSettings &a, const BatchSettings &b) { return !(a == b); }

private:
    int m_rowCount = 0;
    QMap<BatchKey, QString> m_values;
    bool m_loggingEnabled = false;
    QString m_logFile;
    bool m_appendToLog = false;
};
