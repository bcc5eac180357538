#pragma once

#include "parameters/parameterwidget.h"

#include <QDoubleSpinBox>

// The editor of a Real option: a spin box over the option's range. It takes at
// least RealParameterWidget::MinimumDecimals decimals, and as many as the value it
// loads needs, so no stored digit is rounded away; it shows no trailing zeros.
class RealParameterWidget : public QDoubleSpinBox, public ParameterWidget
{
    Q_OBJECT
public:
    static constexpr int MinimumDecimals = 10;

    RealParameterWidget(QWidget *parent, Parameter *parameter);

    void loadFromParameter() override;
    bool isPopupVisible() const override { return false; }
    void updateIcons() override {}
    QVariant value() const override;

    QString textFromValue(double value) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();

private:
    QSize narrowed(const QSize &hint) const;
};
