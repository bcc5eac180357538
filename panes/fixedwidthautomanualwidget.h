#pragma once

#include <QWidget>

class QComboBox;
class QToolButton;

// The "Columns:" row of a fixed-width input: Automatic (the reader guesses the
// widths at each read) or Manual, with an ellipsis button that asks for the widths
// editor while Manual is chosen.
class FixedWidthAutoManualWidget : public QWidget
{
    Q_OBJECT

public:
    // mode: 0 Manual, 1 Automatic.
    FixedWidthAutoManualWidget(QWidget *parent, int mode);

    int mode() const;
    bool isAutomatic() const;
    QComboBox *comboBox() const { return m_combo; }
    QToolButton *editButton() const { return m_button; }

signals:
    void comboChanged();
    void manualEditClicked();

protected slots:
    void onComboChanged();

private:
    QComboBox *m_combo;
    QToolButton *m_button;
};
