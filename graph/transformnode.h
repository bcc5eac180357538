#pragma once

#include "graph/node.h"

class Transform;

// The diagram item that applies one transform to the tables of its upstream nodes
// and keeps the result. Every option is a Parameter of the owned transform; the
// node's messages are its own (the input check) followed by the transform's.
class TransformNode : public Node
{
    Q_OBJECT

public:
    // The marks a node shows when its result has more or fewer columns or rows than
    // its topmost input.
    enum ChangeMark { MoreColumns, FewerColumns, MoreRows, FewerRows };

    // Both take ownership of transform, which must not be null. Without an id the
    // node takes the next id of the counter.
    TransformNode(uint id, const QString &comment, Transform *transform);
    explicit TransformNode(Transform *transform);
    ~TransformNode() override;

    Transform *transform() const { return m_transform; }
    virtual int minInputs() const;
    // Binds the column options to the upstream nodes, top to bottom.
    virtual void onInputsChanged(bool applyDefaults);

    bool supportsCompareChanges() const;
    bool supportsVerifyFails() const;
    bool usesDateFormats() const;
    // How many options refer to columns (a disconnection resets them).
    int columnParameterCount() const;
    // Hands the upstream nodes, top to bottom, to the transform; true when options
    // that depend on which input is on top changed.
    bool updateInputOrder();
    bool hasMultipleInputs() const;
    // What the box shows of the change against its topmost input: the column mark
    // first. Only for an up-to-date node with an input, when the preference
    // show_changes is on.
    QList<ChangeMark> changeMarks() const;

    Node *clone() const override;
    void shareResultOf(const Node &other) override;
    QString displayName() const override;
    // The type name stored in documents.
    QString name() const override;
    QColor borderColor(bool active) const override;
    QColor boxColor(bool active) const override;
    QColor textColor(bool active) const override;
    // Options bound to the start node of a removed input lose their source.
    void removeConnection(Connection *connection) override;
    int shapeKind() const override { return 1; }
    int maxInputs() const override;
    int maxOutputs() const override { return 0x7fffffff; }
    void process(bool processDownstream, bool batch) override;
    bool hasWarnings() const override;
    QString warningsText(bool dropEmpty) const override;
    bool hasInfo() const override;
    QString infoText(bool dropEmpty) const override;
    // The base list, then the value of every option.
    QVariantList toVariantList() const override;
    QString description() const override;
    QString helpTopic() const override;
    // Parses the option texts read from a document that were waiting for their inputs.
    void prepareProcessing() override;
    InfoRows specificInfoRows(bool brief, bool detailed) const override;
    InfoRows optionSummary() const override;
    QString resultSummary() const override;

    int type() const override { return TransformNodeType; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void compute(bool batch);
    QString tooFewInputsText() const;
    void paintChangeMarks(QPainter *painter);

    Transform *m_transform; // owned
};

// The transform nodes feeding node directly, in connection order.
QList<TransformNode *> upstreamTransformNodes(const Node *node);
// The transform nodes fed by node, in connection order; with recursive the walk
// goes on through each of them (a node reached twice is listed twice). The walk
// follows transform nodes only.
QList<TransformNode *> downstreamNodeList(const Node *node, bool recursive);
