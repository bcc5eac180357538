#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSet>

class ColorButton;
class Node;
class QColor;
class QComboBox;
class QLabel;
class TableWidgetWithBorders;

// The column layouts of two or more items in one table: one row per distinct
// column name with the positions each item has it at, or one row per position
// with each item's name there, and a last row of column counts. Rows where the
// items disagree are coloured and counted; a filter shows all rows, only the
// agreeing or only the disagreeing ones. The items are only read.
class CompareHeadersDialog : public QDialog
{
    Q_OBJECT

public:
    // nodes holds two or more up-to-date items, compared in this order.
    CompareHeadersDialog(QWidget *parent, const QList<Node *> &nodes);
    ~CompareHeadersDialog() override;

    TableWidgetWithBorders *table() const { return m_tableWidget; }

protected slots:
    void onChangeCompareBy();
    void onChangeShow();
    void onChangeColor(const QColor &color);

private:
    void buildForm();
    void fitHeadings();

    QList<QPointer<Node>> m_nodes;
    QSet<int> m_differentRows;

    QComboBox *m_byCombo;
    QComboBox *m_showCombo;
    QLabel *m_sameLabel;
    TableWidgetWithBorders *m_tableWidget;
    ColorButton *m_colorButton;
};
