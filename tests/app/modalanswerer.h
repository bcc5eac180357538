#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// Answers the modal windows the code under test opens, in order, and records the
// text of each message box. A window without an answer left is rejected.
class ModalAnswerer : public QObject
{
public:
    using Answer = std::function<void(QDialog *)>;

    ModalAnswerer()
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::answer);
        m_timer.start(10);
    }

    void add(const Answer &answer) { m_answers.append(answer); }

    // Clicks the button whose text, without its mnemonic, is text.
    static Answer click(const QString &text)
    {
        return [text](QDialog *dialog) {
            const QList<QAbstractButton *> buttons = dialog->findChildren<QAbstractButton *>();
            for (QAbstractButton *button : buttons) {
                if (button->text().remove(QLatin1Char('&')) == text) {
                    button->click();
                    return;
                }
            }
            dialog->reject();
        };
    }
    static Answer accept()
    {
        return [](QDialog *dialog) { dialog->accept(); };
    }
    static Answer chooseFile(const QString &path)
    {
        return [path](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (!files) {
                dialog->reject();
                return;
            }
            files->selectFile(path);
            QMetaObject::invokeMethod(files, "accept");
        };
    }

    QStringList texts;     // of the message boxes, in order
    QStringList titles;    // of every window answered, in order

private:
    void answer()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->property("answered").toBool())
            return;
        dialog->setProperty("answered", true);
        titles.append(dialog->windowTitle());
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            texts.append(box->text());
        if (m_answers.isEmpty())
            dialog->reject();
        else
            m_answers.takeFirst()(dialog);
    }

    QTimer m_timer;
    QList<Answer> m_answers;
};
