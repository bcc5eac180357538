#pragma once

#include "parameters/parameterwidget.h"
#include "parameters/sourcecolumns.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class UniqueTableWidget;

// The editor of a Unique option: per upstream column, whether it is a key column
// ("Keep unique") or how its values combine; a row of controls to set one option
// for all or the selected columns at once, and a line counting the key columns,
// in the warning colour while there is none.
class UniqueParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT
public:
    UniqueParameterWidget(QWidget *parent, Parameter *parameter);
    ~UniqueParameterWidget() override;

    void loadFromParameter() override;
    bool isPopupVisible() const override;
    void updateIcons() override;
    QVariant value() const override;

    UniqueTableWidget *table() const { return m_table; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();
    void onSetClicked();
    void onModeComboChanged();
    void onSelectionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<int> rowsToSet() const;
    void updateSummary();

    UniqueTableWidget *m_table;
    QPushButton *m_setButton;
    QComboBox *m_columnsCombo;
    QComboBox *m_optionCombo;
    QLabel *m_summary;
    // The columns of the rows, as taken when the editor loaded.
    SourceColumns m_columns;
};
