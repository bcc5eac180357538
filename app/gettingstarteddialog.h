#pragma once

#include <QDialog>

class QPushButton;

// The window of the first start: watch the introduction video, read the quick
// start guide, or carry on.
class GettingStartedDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GettingStartedDialog(QWidget *parent);

private slots:
    void onVideo();
    void onQuickStart();
    void onContinue();

private:
    QPushButton *m_videoButton;
    QPushButton *m_quickStartButton;
    QPushButton *m_continueButton;
};

// At the first start only: clears the preference "show_getting_started", then runs
// the window over the parent. False when it was not due.
bool showGettingStarted(QWidget *parent);
