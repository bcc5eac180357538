#pragma once

#include "parameters/parameterwidget.h"
#include "parameters/sourcecolumns.h"

#include <QWidget>

#include <memory>

class QToolButton;
class RenameColumnsTableWidget;
class ToolButtonRow;

// The editor of a RenameColumns option: a new name for each upstream column, with
// bulk actions (case, replace, prefix or suffix, unique names, reset, copy, paste).
// It stores (column reference, new name) for the columns whose name changes.
class RenameColumnsParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT
public:
    RenameColumnsParameterWidget(QWidget *parent, Parameter *parameter);
    ~RenameColumnsParameterWidget() override;

    void loadFromParameter() override;
    bool isPopupVisible() const override { return false; }
    void updateIcons() override;
    QVariant value() const override;

    RenameColumnsTableWidget *table() const { return m_table; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();

private:
    void updateButtons();

    RenameColumnsTableWidget *m_table;
    std::unique_ptr<ToolButtonRow> m_buttons;
    QToolButton *m_upperButton;
    QToolButton *m_lowerButton;
    QToolButton *m_titleButton;
    QToolButton *m_replaceButton;
    QToolButton *m_prefixSuffixButton;
    QToolButton *m_uniqueButton;
    QToolButton *m_resetButton;
    QToolButton *m_pasteButton;
    QToolButton *m_copyButton;
    // The columns of the rows, as taken when the editor loaded.
    SourceColumns m_columns;
};
