#pragma once

#include "core/ui/dialogservice.h"

#include <QAbstractButton>
#include <QDialog>
#include <QList>

#include <deque>
#include <functional>

// Installed while it lives: records every message box and dialog the code under test
// asks for, and answers from a script. A message without a scripted answer gets the
// default answer; a dialog without a scripted handler is rejected. A handler may fill
// the dialog's fields (as a user would) before answering.
class ScriptedDialogs : public DialogService
{
public:
    using DialogHandler = std::function<int(QDialog *dialog)>;

    ScriptedDialogs() : m_previous(setDialogService(this)) {}
    ~ScriptedDialogs() override { setDialogService(m_previous); }
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    void answer(QMessageBox::StandardButton button) { DialogAnswer a; a.button = button; m_answers.push_back(a); }
    void answerCustom(int index) { DialogAnswer a; a.customButton = index; m_answers.push_back(a); }
    void answer(const DialogAnswer &a) { m_answers.push_back(a); }
    void handleDialog(DialogHandler handler) { m_handlers.push_back(std::move(handler)); }
    // A handler that clicks the dialog's button of this text, as a user would.
    static DialogHandler clickButton(const QString &text)
    {
        return [text](QDialog *dialog) {
            for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
                if (button->text() == text) {
                    button->click();
                    return dialog->result();
                }
            }
            return int(QDialog::Rejected);
        };
    }

    DialogAnswer message(QWidget *, const DialogMessage &message) override
    {
        m_messages.append(message);
        if (m_answers.empty())
            return defaultAnswer(message);
        DialogAnswer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }

    int exec(QDialog *dialog, int) override
    {
        m_dialogs.append(dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                                        : dialog->objectName());
        if (m_handlers.empty())
            return QDialog::Rejected;
        DialogHandler handler = std::move(m_handlers.front());
        m_handlers.pop_front();
        const int result = handler(dialog);
        dialog->setResult(result);
        return result;
    }

    const QList<DialogMessage> &messages() const { return m_messages; }
    QStringList texts() const
    {
        QStringList all;
        for (const DialogMessage &m : m_messages)
            all.append(m.text);
        return all;
    }
    // The class names (or object names) of the dialogs run, in order.
    const QStringList &dialogs() const { return m_dialogs; }
    bool scriptUsed() const { return m_answers.empty() && m_handlers.empty(); }

private:
    DialogService *m_previous;
    std::deque<DialogAnswer> m_answers;
    std::deque<DialogHandler> m_handlers;
    QList<DialogMessage> m_messages;
    QStringList m_dialogs;
};
