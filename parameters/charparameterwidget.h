#pragma once

#include "parameters/parameterwidget.h"

#include <QWidget>

class HighlightEmptyLineEdit;
class QComboBox;

// The editor of a Char option: "Zeros", "Spaces" or "<Other>", the last with a
// one-character field beside it (framed in the warning colour while empty).
class CharParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT
public:
    CharParameterWidget(QWidget *parent, Parameter *parameter);

    void loadFromParameter() override;
    bool isPopupVisible() const override;
    void updateIcons() override {}
    QVariant value() const override;

    QComboBox *comboBox() const { return m_combo; }
    HighlightEmptyLineEdit *field() const { return m_field; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();
    void onComboChanged();

private:
    void focusFieldForOther();

    QComboBox *m_combo;
    HighlightEmptyLineEdit *m_field;
};
