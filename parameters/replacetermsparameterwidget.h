#pragma once

#include "parameters/parameterwidget.h"

#include <QWidget>

class QToolButton;
class ReplaceTableWidget;

// The editor of a replace terms option: the ordered terms in a grid under a row of
// buttons (add, move, remove, copy, paste, clear). Every change is stored at once.
class ReplaceTermsParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT
public:
    ReplaceTermsParameterWidget(QWidget *parent, Parameter *parameter);
    ~ReplaceTermsParameterWidget() override;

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
    ReplaceTableWidget *m_table;
    QToolButton *m_addButton;
    QToolButton *m_removeButton;
    QToolButton *m_upButton;
    QToolButton *m_downButton;
    QToolButton *m_pasteButton;
    QToolButton *m_copyButton;
    QToolButton *m_clearButton;
};
