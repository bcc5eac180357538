#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

// Every message box and modal dialog of the program goes through the one installed
// service: the window installs the one that shows them, a command-line or batch run
// one that logs the text and takes the default answer, and tests one that records
// the question and answers from a script. GUI thread only.

// A message box: its icon, title (empty: the product name), text and buttons. With
// customButtons set, the answer is the index of the one pressed instead of a
// standard button; Escape and the window's close button answer the default one.
struct DialogMessage
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QStringList customButtons;
    int defaultCustomButton = 0;
    // A check box below the text ("Don't show this again"), and its state.
    QString checkBoxText;
    bool checkBoxChecked = false;
};

struct DialogAnswer
{
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    int customButton = -1;
    bool checkBoxChecked = false;
};

class DialogService
{
public:
    virtual ~DialogService() = default;

    virtual DialogAnswer message(QWidget *parent, const DialogMessage &message) = 0;
    // Runs the modal dialog and returns its result code. unattendedResult is what a
    // run without a person answers (the dialog is not shown then).
    virtual int exec(QDialog *dialog, int unattendedResult) = 0;
};

// The installed service; without one, a service that shows the boxes when the
// platform can show them and answers unattended on the offscreen platform (a modal
// box there would never be closed).
DialogService *dialogService();
// Installs the service (not owned; null restores the default) and returns the
// previous one.
DialogService *setDialogService(DialogService *service);

// The answer a run without a person gives: the default button, else Ok, Yes or the
// first button offered (of the custom ones, the default).
DialogAnswer defaultAnswer(const DialogMessage &message);

// Shows the boxes and the dialogs.
class InteractiveDialogService : public DialogService
{
public:
    DialogAnswer message(QWidget *parent, const DialogMessage &message) override;
    int exec(QDialog *dialog, int unattendedResult) override;
};

// Never waits for a person: passes each message's text to the sink (when set) and
// takes the default answer; dialogs are answered with their unattended result.
class UnattendedDialogService : public DialogService
{
public:
    using Sink = std::function<void(QMessageBox::Icon icon, const QString &text)>;
    explicit UnattendedDialogService(Sink sink = {});

    DialogAnswer message(QWidget *parent, const DialogMessage &message) override;
    int exec(QDialog *dialog, int unattendedResult) override;

private:
    Sink m_sink;
};

// Convenience forms for the common boxes: the button pressed.
QMessageBox::StandardButton askMessage(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                       QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                       QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// Runs the dialog through the service.
int execDialog(QDialog *dialog, int unattendedResult = 0);
