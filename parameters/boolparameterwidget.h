#pragma once

#include "parameters/parameterwidget.h"

#include <QCheckBox>

// The editor of a Bool option: a check box carrying the option's label. With the
// option's highlight-when-checked flag, a ticked box shows its text in the warning
// colour.
class BoolParameterWidget : public QCheckBox, public ParameterWidget
{
    Q_OBJECT
public:
    BoolParameterWidget(QWidget *parent, Parameter *parameter);

    void loadFromParameter() override;
    bool isPopupVisible() const override { return false; }
    void updateIcons() override {}
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
};
