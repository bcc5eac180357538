#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QRadioButton;

// Asked during a run in the window when the process uses more memory than the
// preference allows: raise the limit and go on, or leave the program.
class InsufficientMemoryDialog : public QDialog
{
    Q_OBJECT

public:
    InsufficientMemoryDialog(QWidget *parent, double currentGiB, double maximumGiB);

    double newMaximumMemory() const;
    bool exitChosen() const;

    // The memory guard's question: true, with the raised limit stored, to go on;
    // false to leave the program. However the dialog is closed, the choice counts.
    static bool askToContinue(double currentGiB, double maximumGiB);

private:
    QRadioButton *m_increaseMemoryRadioButton;
    QDoubleSpinBox *m_gbMemorySpinBox;
    QRadioButton *m_exitNowRadioButton;
};
