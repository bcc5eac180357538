#pragma once

class BatchSettings;
class QDomDocument;
class QDomElement;
class QStringList;

// The batch settings inside a project document: "batch_values" with one
// "batch_value" per stored location, then "batch_logging", both under root.
void appendBatchSettings(QDomDocument &document, QDomElement &root, const BatchSettings &batch);
// Clears batch, then fills it from the two elements under root; absent elements
// leave it cleared. Locations whose row cannot be a batch row are left out and
// reported in one line added to problems.
void readBatchSettings(const QDomElement &root, BatchSettings *batch, QStringList *problems = nullptr);
