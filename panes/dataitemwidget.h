#pragma once

#include "panes/itemwidget.h"

// The pane of an input or output item while it has no option editors of its own:
// the header, description and tabs, the Run button and the data tools.
class DataItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    DataItemWidget(QWidget *parent, Node *node);

    void nodeUpdated(Node *) override {}
    void updateToolTips() override;

public slots:
    void onProcessChanges() override;

protected slots:
    void onProcessSelected() override;

protected:
    void optionChanged(bool startTimer) override;
    void updateButtons() override;
};
