#pragma once

#include "transforms/framework/transform.h"

// Rewrites the whole numbers of the chosen columns from one number base into
// another; the base of each column can be guessed from its values.
class TransformNumBase : public TransformOf<TransformNumBase>
{
    Q_OBJECT

public:
    TransformNumBase() : TransformOf(TransformType::NumBase) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;

    // The value in base (2 to 36), digits above 9 in lower case, no prefix. In a
    // base other than 10 a negative value is written as its unsigned 64-bit two's
    // complement.
    static QString numberInBase(qint64 value, int base);
    // 2, 8, 10 or 16: the base in which most of the first 25 values of column read,
    // the smaller on a tie; 10 when none reads.
    static int guessBase(const Dataset &data, ColumnIndex column);
};
