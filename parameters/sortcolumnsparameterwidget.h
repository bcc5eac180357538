#pragma once

#include "parameters/parameterwidget.h"
#include "parameters/sourcecolumns.h"

#include <QWidget>

class QToolButton;
class SortColumnsTableWidget;

// The editor of a SortColumns option: the sort levels in a table, with buttons to
// add, move, remove and clear them. The value is one (column reference, ascending)
// pair per level, in row order.
class SortColumnsParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT
public:
    SortColumnsParameterWidget(QWidget *parent, Parameter *parameter);

    void loadFromParameter() override;
    bool isPopupVisible() const override;
    void updateIcons() override;
    QVariant value() const override;

    SortColumnsTableWidget *table() const { return m_table; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *removeButton() const { return m_remove; }
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }
    QToolButton *clearButton() const { return m_clear; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();
    void onSelectionChanged();

private:
    SortColumnsTableWidget *m_table;
    QToolButton *m_add;
    QToolButton *m_remove;
    QToolButton *m_up;
    QToolButton *m_down;
    QToolButton *m_clear;
    SourceColumns m_columns;
};
