#pragma once

#include "graph/node.h"

#include <QColor>

// Neutral answers to what every node kind must supply, so that a test node of any
// base states only what matters to its test.
template <class Base>
class NodeStub : public Base
{
public:
    using Base::Base;

    Node *clone() const override { return nullptr; }
    QString displayName() const override { return this->objectName(); }
    QColor borderColor(bool) const override { return Qt::black; }
    QColor boxColor(bool) const override { return Qt::white; }
    QColor textColor(bool) const override { return Qt::black; }
    int maxInputs() const override { return 0x7fffffff; }
    int maxOutputs() const override { return 0x7fffffff; }
    void process(bool, bool) override {}
    QString description() const override { return QString(); }
    QString helpTopic() const override { return QString(); }
    void prepareProcessing() override {}
    InfoRows specificInfoRows(bool, bool) const override { return {}; }
    InfoRows optionSummary() const override { return {}; }
    QString resultSummary() const override { return QString(); }
    int type() const override { return InputNodeType; }
};
