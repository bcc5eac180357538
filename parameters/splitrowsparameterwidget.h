#pragma once

#include "parameters/parameterwidget.h"
#include "parameters/splitrowswidget.h"

// The editor of a SplitRows option: the split-rows form bound to the option.
class SplitRowsParameterWidget : public SplitRowsWidget, public ParameterWidget
{
    Q_OBJECT
public:
    SplitRowsParameterWidget(QWidget *parent, Parameter *parameter);
    ~SplitRowsParameterWidget() override;

    void loadFromParameter() override;
    bool isPopupVisible() const override;
    void updateIcons() override {}
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();
};
