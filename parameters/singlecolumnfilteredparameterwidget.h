#pragma once

#include "parameters/parameterwidget.h"
#include "parameters/sourcecolumns.h"
#include "widgets/singlecolumnfilteredwidget.h"

// The editor of a SingleColumn option: a column of the source item, or none, chosen
// from a combo box or by typing part of its name. The value is the chosen column's
// reference (invalid for none).
class SingleColumnFilteredParameterWidget : public SingleColumnFilteredWidget, public ParameterWidget
{
    Q_OBJECT
public:
    SingleColumnFilteredParameterWidget(QWidget *parent, Parameter *parameter);

    void loadFromParameter() override;
    bool isPopupVisible() const override { return SingleColumnFilteredWidget::isPopupVisible(); }
    void updateIcons() override { SingleColumnFilteredWidget::updateIcons(); }
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();

private:
    SourceColumns m_columns;
};
