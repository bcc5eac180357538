#pragma once

#include "transforms/framework/transform.h"

#include <QStringList>

// Rewrites the numbers of the chosen columns in one notation (fixed, exponent, the
// more concise of the two, or the shortest exact form) in the preferred locale,
// reading numbers written with either decimal separator.
class TransformNumberFormat : public TransformOf<TransformNumberFormat>
{
    Q_OBJECT

public:
    TransformNumberFormat();

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;

    // The number in the format letter ("e", "E", "f", "g", "G" or "s" for the
    // shortest exact form) of the default locale; a negative value that rounds to
    // zero loses its sign.
    static QString formatNumber(double value, QChar letter, int precision, bool groupSeparators);

private:
    // The decimal separator that most of the first 50 cells of column seem to
    // use, or fallback when they do not tell; reports the votes.
    QChar guessDecimalSeparator(const Dataset &data, ColumnIndex column, QChar fallback);

    // The options of "Format", and the letters their positions stand for.
    QStringList m_formatCodes;
};
