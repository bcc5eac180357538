#pragma once

#include <QWidget>

#include <memory>

class SingleColumnFilteredWidget;
namespace Ui {
class ScriptWidget;
}

// A script area with its label, a button that lets it take the full screen height,
// a chooser of column variables and an Evaluate button.
class ScriptWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ScriptWidget(QWidget *parent);
    ~ScriptWidget() override;

    QSize sizeHint() const override;

protected slots:
    void onExpandChanged();

protected:
    std::unique_ptr<Ui::ScriptWidget> m_ui;
    // The variable chooser, between the "Insert variable:" label and Evaluate.
    SingleColumnFilteredWidget *m_columnValueComboBox;
};
