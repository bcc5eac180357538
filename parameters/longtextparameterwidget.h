#pragma once

#include "parameters/parameterwidget.h"

#include <QPlainTextEdit>

// The editor of a LongText option: a plain text edit storing the whole text at every
// change, framed in the warning colour while empty (unless the option says otherwise).
class LongTextParameterWidget : public QPlainTextEdit, public ParameterWidget
{
    Q_OBJECT
public:
    LongTextParameterWidget(QWidget *parent, Parameter *parameter);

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
