#pragma once

#include "parameters/parameterwidget.h"

#include <QComboBox>

// The editor of a Selection option: a combo box of the option's texts; the value is
// the text chosen. With the option's highlight-first-item flag, the closed combo
// shows its first item in the warning colour.
class SelectionParameterWidget : public QComboBox, public ParameterWidget
{
    Q_OBJECT
public:
    SelectionParameterWidget(QWidget *parent, Parameter *parameter);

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
    void paintEvent(QPaintEvent *event) override;
};
