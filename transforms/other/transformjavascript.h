#pragma once

#include "transforms/framework/transform.h"

#include <memory>

class QJSEngine;

// Appends a column filled row by row with the result of a script, the body of a
// function whose parameters are the row's cells that the script refers to as
// "$(name)" or "$(number)". The script is compiled once per execute and called once
// per row; a call that runs too long, or Stop, ends the execute.
class TransformJavascript : public TransformOf<TransformJavascript>
{
    Q_OBJECT

public:
    // Longest time one call of a script may run before it is interrupted, in
    // milliseconds. Process-wide.
    static int callTimeLimitMsecs;

    TransformJavascript();
    ~TransformJavascript() override;

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;

private:
    // Made by the first execute and kept, so that globals a script sets live on
    // from row to row and run to run. Never copied: a clone starts without one.
    std::unique_ptr<QJSEngine> m_engine;
};
