#include "core/ui/dialogservice.h"

#include "core/ui/messagetext.h"
#include "core/ui/windowfit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

namespace {

const QString ProductName = QStringLiteral("Quarrow");

DialogService *installed = nullptr;

bool canShowWindows()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
           && QGuiApplication::platformName() != QLatin1String("offscreen")
           && QGuiApplication::platformName() != QLatin1String("minimal");
}

class DefaultDialogService : public DialogService
{
public:
    DialogAnswer message(QWidget *parent, const DialogMessage &message) override
    {
        if (canShowWindows())
            return m_interactive.message(parent, message);
        return m_unattended.message(parent, message);
    }
    int exec(QDialog *dialog, int unattendedResult) override
    {
        if (canShowWindows())
            return m_interactive.exec(dialog, unattendedResult);
        return m_unattended.exec(dialog, unattendedResult);
    }

private:
    InteractiveDialogService m_interactive;
    UnattendedDialogService m_unattended{[](QMessageBox::Icon, const QString &text) { qWarning("%s", qPrintable(text)); }};
};

// A message box that keeps within its screen. Where the size Qt gives it reaches
// beyond (a list of deep paths, wrapped at half the screen's width, at 200% on a
// small screen), its text wraps at the width the screen has room for and, taller
// still, scrolls up and down, its buttons in view. A box that fits is left as Qt
// made it. The text stays in Qt's own label, selectable and whole.
class ScreenMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QMessageBox::event(event);
        // Qt sizes the box anew at every layout request.
        if (event->type() == QEvent::LayoutRequest)
            keepWithinScreen();
        return handled;
    }

    void showEvent(QShowEvent *event) override
    {
        keepButtonTextsWhole();
        QMessageBox::showEvent(event);
        keepWithinScreen();
    }

private:
    // Qt sizes a box to at most half the screen and lets its buttons shrink to their
    // least width, which the dark appearance's style sheet sets (80) below a long
    // text's: a button's least width is its text's, so that its text shows whole.
    void keepButtonTextsWhole()
    {
        for (QAbstractButton *button : buttons()) {
            button->ensurePolished();
            button->setMinimumWidth(qMax(button->minimumWidth(), button->sizeHint().width()));
            // The box's layout holds the button row's least size until told.
            if (QWidget *row = button->parentWidget())
                row->updateGeometry();
        }
    }

    void keepWithinScreen()
    {
        if (m_fitting || !isVisible())
            return;
        const QSize most = largestWindowSize(this);
        if (most.isEmpty() || (!m_textArea && width() <= most.width() && height() <= most.height()))
            return;
        auto *grid = qobject_cast<QGridLayout *>(layout());
        auto *text = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!grid || !text)
            return;
        const QScopedValueRollback<bool> fitting(m_fitting, true);
        if (!m_textArea) {
            const int index = grid->indexOf(text);
            if (index < 0)
                return;
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            delete grid->takeAt(index);
            m_textArea = new MessageTextArea(text, this);
            grid->addWidget(m_textArea, row, column, rowSpan, columnSpan);
            m_textArea->show();
        }
        m_textArea->fitToWindowRoom();
        grid->activate();
        const int width = qMin(most.width(), grid->totalMinimumSize().width());
        const int height = grid->hasHeightForWidth() ? grid->totalHeightForWidth(width)
                                                     : grid->totalMinimumSize().height();
        const QSize fitted(width, qMin(most.height(), height));
        const bool resized = size() != fitted;
        setFixedSize(fitted);
        // Measuring asked for layout requests; the box has its size.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        // Placed by its first size, it is placed again by the one it keeps.
        if (resized && !testAttribute(Qt::WA_Moved))
            adjustPosition(parentWidget());
        fitWindowToScreen(this);
    }

    MessageTextArea *m_textArea = nullptr;
    bool m_fitting = false;
};

QMessageBox::StandardButton firstButtonOf(QMessageBox::StandardButtons buttons)
{
    for (QMessageBox::StandardButton preferred : {QMessageBox::Ok, QMessageBox::Yes}) {
        if (buttons.testFlag(preferred))
            return preferred;
    }
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (buttons.testFlag(QMessageBox::StandardButton(bit)))
            return QMessageBox::StandardButton(bit);
    }
    return QMessageBox::NoButton;
}

} // namespace

DialogService *dialogService()
{
    static DefaultDialogService fallback;
    return installed ? installed : &fallback;
}

DialogService *setDialogService(DialogService *service)
{
    DialogService *previous = installed;
    installed = service;
    return previous;
}

DialogAnswer defaultAnswer(const DialogMessage &message)
{
    DialogAnswer answer;
    answer.checkBoxChecked = message.checkBoxChecked;
    if (!message.customButtons.isEmpty()) {
        answer.customButton = qBound(0, message.defaultCustomButton, int(message.customButtons.size()) - 1);
        return answer;
    }
    answer.button = message.defaultButton != QMessageBox::NoButton ? message.defaultButton
                                                                   : firstButtonOf(message.buttons);
    return answer;
}

DialogAnswer InteractiveDialogService::message(QWidget *parent, const DialogMessage &message)
{
    ScreenMessageBox box(message.icon, message.title.isEmpty() ? ProductName : message.title, message.text,
                         message.customButtons.isEmpty() ? message.buttons : QMessageBox::NoButton, parent);
    box.setInformativeText(message.informativeText);
    QList<QPushButton *> custom;
    for (int i = 0; i < message.customButtons.size(); ++i) {
        custom.append(box.addButton(message.customButtons.at(i), QMessageBox::AcceptRole));
        if (i == message.defaultCustomButton) {
            box.setDefaultButton(custom.last());
            // Without an escape button the box ignores Escape and its close button.
            box.setEscapeButton(custom.last());
        }
    }
    if (custom.isEmpty() && message.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(message.defaultButton);
    if (!message.checkBoxText.isEmpty()) {
        auto *check = new QCheckBox(message.checkBoxText, &box);
        check->setChecked(message.checkBoxChecked);
        box.setCheckBox(check);
    }
    box.exec();
    DialogAnswer answer;
    answer.checkBoxChecked = box.checkBox() ? box.checkBox()->isChecked() : message.checkBoxChecked;
    if (!custom.isEmpty()) {
        answer.customButton = int(custom.indexOf(static_cast<QPushButton *>(box.clickedButton())));
        if (answer.customButton < 0) // closed with Escape or the title bar
            answer.customButton = qBound(0, message.defaultCustomButton, int(custom.size()) - 1);
    } else {
        answer.button = box.standardButton(box.clickedButton());
        if (answer.button == QMessageBox::NoButton)
            answer.button = box.escapeButton() ? box.standardButton(box.escapeButton()) : QMessageBox::Cancel;
    }
    return answer;
}

int InteractiveDialogService::exec(QDialog *dialog, int /*unattendedResult*/)
{
    return dialog->exec();
}

UnattendedDialogService::UnattendedDialogService(Sink sink)
    : m_sink(std::move(sink))
{
}

DialogAnswer UnattendedDialogService::message(QWidget *, const DialogMessage &message)
{
    if (m_sink) {
        QString text = message.text;
        if (!message.informativeText.isEmpty())
            text += QLatin1Char('\n') + message.informativeText;
        m_sink(message.icon, text);
    }
    return defaultAnswer(message);
}

int UnattendedDialogService::exec(QDialog *, int unattendedResult)
{
    return unattendedResult;
}

QMessageBox::StandardButton askMessage(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton)
{
    DialogMessage message;
    message.icon = icon;
    message.text = text;
    message.buttons = buttons;
    message.defaultButton = defaultButton;
    return dialogService()->message(parent, message).button;
}

int execDialog(QDialog *dialog, int unattendedResult)
{
    return dialogService()->exec(dialog, unattendedResult);
}
