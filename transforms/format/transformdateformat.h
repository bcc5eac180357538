#pragma once

#include "transforms/framework/transform.h"

// Rewrites the date and time values of the chosen columns from one QLocale
// date-time format into another, with the names of the default locale.
class TransformDateFormat : public TransformOf<TransformDateFormat>
{
    Q_OBJECT

public:
    TransformDateFormat() : TransformOf(TransformType::DateFormat) {}

    QSet<QString> keywords() const override;
    // Guesses the format the first date column of the first input follows.
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
