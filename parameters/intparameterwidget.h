#pragma once

#include "parameters/parameterwidget.h"

#include <QSpinBox>

// The editor of an Int option: a spin box over the option's range, with its special
// text and suffix, framed in the warning colour at 0 when the option asks for it.
// It steps by 10 when the value it was made for is 50 or more, else by 1.
class IntParameterWidget : public QSpinBox, public ParameterWidget
{
    Q_OBJECT
public:
    IntParameterWidget(QWidget *parent, Parameter *parameter);

    void loadFromParameter() override;
    bool isPopupVisible() const override { return false; }
    void updateIcons() override {}
    QVariant value() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize narrowed(const QSize &hint) const;
};
