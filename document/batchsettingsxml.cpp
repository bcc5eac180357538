/*
 * Converts batch settings to elements of a project document and back. Writing stores the locations
 * in key order, then the logging options, even when logging is off. Reading offers each location
 * to setValue(), which alone decides whether the row is acceptable, and counts the refusals. Both
 * directions share the names below, so changing one would lose that value from documents already
 * saved.
 */
#include "document/batchsettingsxml.h"

#include "document/batchsettings.h"
#include "document/documentxml.h"

#include <QStringList>

namespace {
const QString valuesTag = QStringLiteral("batch_values");
const QString valueTag = QStringLiteral("batch_value");
const QString loggingTag = QStringLiteral("batch_logging");
const QString rowAttribute = QStringLiteral("row");
const QString aliasAttribute = QStringLiteral("alias");
const QString batchValueAttribute = QStringLiteral("value");
const QString enabledAttribute = QStringLiteral("enabled");
const QString pathAttribute = QStringLiteral("path");
const QString modeAttribute = QStringLiteral("mode");

// Locations and the log file are paths; those of documents written on Windows get
// '/' separators. Nothing else changes: a location may hold path variables.
QString withSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}
} // namespace

void appendBatchSettings(QDomDocument &document, QDomElement &root, const BatchSettings &batch)
{
    QDomElement values = document.createElement(valuesTag);
    for (const BatchKey &key : batch.keys()) {
        QDomElement element = document.createElement(valueTag);
        setIntAttribute(element, rowAttribute, key.first);
        setTextAttribute(element, aliasAttribute, key.second, true, true);
        setTextAttribute(element, batchValueAttribute, batch.value(key), true, true);
        values.appendChild(element);
    }
    root.appendChild(values);

    QDomElement logging = document.createElement(loggingTag);
    setIntAttribute(logging, enabledAttribute, batch.isLoggingEnabled() ? 1 : 0);
    setTextAttribute(logging, pathAttribute, batch.logFile(), true, true);
    setIntAttribute(logging, modeAttribute, batch.appendToLog() ? 1 : 0);
    root.appendChild(logging);
}

void readBatchSettings(const QDomElement &root, BatchSettings *batch, QStringList *problems)
{
    // setValue() only adds or replaces, so rows from an earlier document would otherwise stay and
    // keep the row count up.
    batch->clear();
    int leftOut = 0;
    for (const QDomElement &element : elementsByTag(firstChildElementByTag(root, valuesTag), valueTag)) {
        // Of two elements with the same row and alias, the later one's location wins. The alias
        // keeps its backslashes, since it must match exactly.
        const BatchKey key(intAttribute(element, rowAttribute, 0), decodedAttribute(element, aliasAttribute, {}));
        if (!batch->setValue(key, withSlashes(decodedAttribute(element, batchValueAttribute, {}))))
            ++leftOut;
    }
    // Rows are stored from 0 but reported from 1: the accepted 0 to 9999 read as 1 to 10000 in the
    // message.
    if (leftOut > 0 && problems) {
        problems->append(QStringLiteral("%1 batch location(s) with a row number outside 1 to %2 were left out.")
                             .arg(leftOut)
                             .arg(BatchSettings::maxRowCount));
    }
    const QDomElement logging = firstChildElementByTag(root, loggingTag);
    batch->setLogging(intAttribute(logging, enabledAttribute, 0) != 0,
                      withSlashes(decodedAttribute(logging, pathAttribute, {})),
                      intAttribute(logging, modeAttribute, 0) != 0);
}
