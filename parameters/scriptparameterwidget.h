#pragma once

#include "parameters/parameterwidget.h"
#include "parameters/scriptwidget.h"

// The editor of a script option. Script edits are stored at once but do not restart
// the processing delay: the Evaluate button turns to the warning colour instead,
// until the user evaluates or leaves the editor, which asks for processing at once.
class ScriptParameterWidget : public ScriptWidget, public ParameterWidget
{
    Q_OBJECT
public:
    ScriptParameterWidget(QWidget *parent, Parameter *parameter);

    void loadFromParameter() override;
    bool isPopupVisible() const override;
    void updateIcons() override;
    QVariant value() const override;

    // The host shows Evaluate only while automatic running is on.
    void setEvalButtonVisible(bool visible);
    // The host clears the mark when processing starts.
    void setEvalPending(bool pending);
    bool isEvalPending() const { return m_evalPending; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onColumnValueChanged();
    void onEval();
    void onScriptChange();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    bool m_evalPending = false;
};
