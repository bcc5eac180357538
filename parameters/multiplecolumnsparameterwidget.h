#pragma once

#include "parameters/parameterwidget.h"
#include "parameters/sourcecolumns.h"
#include "widgets/multiplecolumnswidget.h"

// The editor of a MultipleColumns or RemoveColumns option: the source item's columns
// to tick. The value is the references of the ticked columns, in column order.
class MultipleColumnsParameterWidget : public MultipleColumnsWidget, public ParameterWidget
{
    Q_OBJECT
public:
    MultipleColumnsParameterWidget(QWidget *parent, Parameter *parameter);

    void loadFromParameter() override;
    bool isPopupVisible() const override { return false; }
    void updateIcons() override { MultipleColumnsWidget::updateIcons(); }
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    // Every change of the ticks, from the user or from setCheckedColumns().
    void onChanged() override;

private:
    SourceColumns m_columns;
};
