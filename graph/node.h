#pragma once

#include "core/dataset.h"

#include <QGraphicsObject>
#include <QList>
#include <QStringList>

// Base of every item of the flow diagram. Each node owns the table it produced or
// holds; transforms read their inputs only through dataset() and its neighbours.
class Node : public QGraphicsObject
{
    Q_OBJECT

public:
    // 0 stale, 1 processing, 2 up to date, 3 error.
    enum NodeState { Stale = 0, Processing = 1, UpToDate = 2, Error = 3 };

    explicit Node(const QString &alias = QString(), const QString &comment = QString());
    ~Node() override;

    // The next id to hand out; document readers raise it past the loaded ids.
    static int nodeIdCounter;

    virtual void setId(int id);
    virtual int id() const { return m_id; }
    virtual QString comment() const { return m_comment; }
    virtual void setComment(const QString &comment) { m_comment = comment; }
    QString alias() const { return m_alias; }

    virtual int status() const { return m_status; }
    virtual bool isProcessed() const { return m_status == UpToDate || m_status == Error; }

    virtual Dataset *dataset() { return &m_dataset; }
    virtual const Dataset *dataset() const { return &m_dataset; }
    virtual QStringList columnNames() const { return m_dataset.columnNames(); }
    virtual int columnCount() const { return m_dataset.columnCount(); }
    virtual bool hasHeader() const { return m_dataset.hasHeader(); }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void processed(Node *node, double fraction);

public slots:
    virtual void onProcessed(double fractionProcessed);

protected:
    Dataset m_dataset;
    int m_status = Stale;
    QString m_alias;
    int m_id = -1;
    QString m_comment;
};
