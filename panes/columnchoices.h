#pragma once

#include "widgets/tablewidget.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QPushButton;
class QToolButton;

// What the output pane's per-column choices (Excel cell formats, JSON value types)
// have in common: a mode chooser with an ellipsis button for Manual, a grid of one
// value combo per upstream column, and the dialog holding the grid with its quick
// "Set" row. Every value combo lists the values from 0 up, so an item's index is
// its value.

// Automatic, a blanket mode and Manual; the button shows only for Manual (2).
class ColumnChoiceModeWidget : public QWidget
{
    Q_OBJECT

public:
    ColumnChoiceModeWidget(QWidget *parent, int mode, const QStringList &modeNames, const QString &comboToolTip,
                           const QString &buttonToolTip);

    int mode() const;
    QComboBox *comboBox() const { return m_combo; }
    QToolButton *manualButton() const { return m_button; }

signals:
    void comboChanged();
    void manualEditClicked();

protected slots:
    void onComboChanged();

private:
    QComboBox *m_combo;
    QToolButton *m_button;
};

// Column 0 the column's name (read only), column 1 a combo of the values.
class ColumnChoicesTableWidget : public TableWidget
{
    Q_OBJECT

public:
    ColumnChoicesTableWidget(QWidget *parent, const QStringList &valueNames, const QString &valueHeader);

    // A missing value is 0; values beyond the names are not shown.
    void setColumns(const QStringList &names, const QList<int> &values);
    QList<int> values() const;
    void setRowValue(int row, int value);
    QStringList valueNames() const { return m_valueNames; }

private:
    QStringList m_valueNames;
};

struct ColumnChoiceDialogTexts
{
    QString objectName;
    QString title;
    QString gridToolTip;
    QString setToolTip;
    QString setValueToolTip;
    QString geometryKey;
};

class ColumnChoicesDialog : public QDialog
{
    Q_OBJECT

public:
    // Takes ownership of grid.
    ColumnChoicesDialog(QWidget *parent, ColumnChoicesTableWidget *grid, const ColumnChoiceDialogTexts &texts,
                        const QStringList &columnNames, const QList<int> &values);
    ~ColumnChoicesDialog() override;

    QList<int> values() const;
    // Every row with "All", else the selected rows.
    QList<int> columnsToSet() const;

    ColumnChoicesTableWidget *tableWidget() const { return m_tableWidget; }
    QPushButton *setButton() const { return m_setButton; }
    QComboBox *setModeCombo() const { return m_setModeCombo; }
    QComboBox *setValueCombo() const { return m_setValueCombo; }

protected slots:
    void onSetClicked();
    void onModeComboChanged();
    void onSelectionChanged();

private:
    void updateSetButton();

    QString m_geometryKey;
    ColumnChoicesTableWidget *m_tableWidget;
    QPushButton *m_setButton;
    QComboBox *m_setModeCombo;
    QComboBox *m_setValueCombo;
    QDialogButtonBox *m_buttonBox;
};
