#pragma once

#include "parameters/parameterwidget.h"

#include <QWidget>

class IfTableWidget;
class QToolButton;

// The editor of an If option: IF, ELSE IF and AND conditions with their THEN=
// values and the ELSE= value, as one grid under a row of buttons. Every change is
// stored at once. Without source columns the editor is read-only, so the stored
// conditions stay as they are; it reloads when its source ends a run with other
// columns.
class IfParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT
public:
    IfParameterWidget(QWidget *parent, Parameter *parameter);
    ~IfParameterWidget() override;

    void loadFromParameter() override;
    bool isPopupVisible() const override;
    void updateIcons() override;
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();
    void onSelectionChanged();

private:
    IfTableWidget *m_table;
    QToolButton *m_elseIfButton;
    QToolButton *m_andButton;
    QToolButton *m_upButton;
    QToolButton *m_downButton;
    QToolButton *m_removeButton;
    bool m_readOnly = false;
};
