#pragma once

#include "transforms/framework/transform.h"

class QDateTime;

// Marks a table with when and where it was processed: the current date and time in
// a format that may name the document, the computer and the user, then a literal
// text; as a first row, a last row or a column.
class TransformStamp : public TransformOf<TransformStamp>
{
    Q_OBJECT

public:
    TransformStamp() : TransformOf(TransformType::Stamp) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;

    // The stamp of format at time: the part before the first "!" formatted as a date
    // and time, "$(f)", "$(c)" and "$(u)" in it replaced by the document's path,
    // the computer's name and the user's name, then the part after the "!" as written.
    static QString stampText(const QString &format, const QDateTime &time);
};
