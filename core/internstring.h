#pragma once

#include <QSet>
#include <QString>

// Makes equal texts share one buffer: an empty text becomes the one shared empty
// string, a text already in the pool becomes the pooled copy, and a new text is
// squeezed and added. The pool only grows; its owner drops it.
void internString(QSet<QString> &pool, QString &text);
