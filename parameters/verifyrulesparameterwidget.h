#pragma once

#include "parameters/parameterwidget.h"

#include <QVariantList>
#include <QWidget>

class QLabel;
class QToolButton;
class VerifyRulesWidget;

// The editor of the verification rules: a tool row (expand, collapse, uncheck all and
// the count of checked rules) over the rules tree. Every change stores the whole rule
// set at once.
//
// The rules of columns that the source no longer offers are kept in the value as they
// were stored. Without columns from its source (not run yet, or failed) the editor is
// read-only, so that the stored rules stay as they are.
class VerifyRulesParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    VerifyRulesParameterWidget(QWidget *parent, Parameter *parameter);

    void loadFromParameter() override;
    bool isPopupVisible() const override;
    void updateIcons() override;
    QVariant value() const override;

    VerifyRulesWidget *rulesWidget() const { return m_tree; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();
    void onExpandAll();
    void onCollapseAll();
    void onUncheckAll();
    void onUpdateLabel(int numChecked);

private:
    QToolButton *m_expandButton;
    QToolButton *m_collapseButton;
    QToolButton *m_uncheckButton;
    QLabel *m_countLabel;
    VerifyRulesWidget *m_tree;
    // The stored entries of the columns the tree does not show.
    QVariantList m_unshownColumns;
};
