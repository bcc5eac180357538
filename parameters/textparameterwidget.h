#pragma once

#include "parameters/parameterwidget.h"
#include "widgets/lineeditwithinsertcontrolchars.h"

// The editor of a Text option: a line edit that can insert control characters,
// framed in the warning colour while empty (unless the option says otherwise).
class TextParameterWidget : public LineEditWithInsertControlChars, public ParameterWidget
{
    Q_OBJECT
public:
    TextParameterWidget(QWidget *parent, Parameter *parameter);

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
