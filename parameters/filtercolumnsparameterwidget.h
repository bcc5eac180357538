#pragma once

#include "parameters/parameterwidget.h"

#include <QWidget>

class FilterColumnsTableWidget;
class QComboBox;
class QLabel;
class QToolButton;

// The editor of a filter option: keep or remove the rows matching all or any of a
// grid of terms, with a one-line summary of the filter under the grid. Every change
// is stored at once. Without source columns the editor is read-only, so the stored
// terms stay as they are; it reloads when its source ends a run with other columns.
class FilterColumnsParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT
public:
    FilterColumnsParameterWidget(QWidget *parent, Parameter *parameter);
    ~FilterColumnsParameterWidget() override;

    void loadFromParameter() override;
    bool isPopupVisible() const override;
    void updateIcons() override;
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();
    void onSelectionChanged();

private:
    void updateButtons();
    void updateMatchTypeCombo();
    void updateSummary();

    FilterColumnsTableWidget *m_table;
    QToolButton *m_addButton;
    QToolButton *m_removeButton;
    QToolButton *m_pasteButton;
    QToolButton *m_copyButton;
    QToolButton *m_clearButton;
    QComboBox *m_keepCombo;
    QComboBox *m_matchCombo;
    QLabel *m_summaryLabel;
    bool m_readOnly = false;
};
