#pragma once

#include "tests/support/filedialoganswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

// Answers the modal windows the code under test opens, in order, and records the
// text of each message box. A window without an answer left is rejected.
//
// An answer runs after the answerer's timer has returned: Qt does not fire a timer
// again while its slot runs, so a window that an answer opens in turn (a question
// of Qt's own, say) would otherwise wait for ever. A window still open long after
// its answer fails the test, with its title and text, and is rejected, so that a
// test that went wrong ends with a message instead of ctest's time limit.
class ModalAnswerer : public QObject
{
public:
    using Answer = std::function<void(QDialog *)>;

    // How long a window may stay open after its answer, and how long an answer may
    // wait for a window to be ready: far beyond what a slow machine needs.
    static constexpr int PatienceMs = 30000;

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
            if (auto *files = qobject_cast<QFileDialog *>(dialog))
                chooseFileInShownDialog(files, path, PatienceMs / 2);
            else
                dialog->reject();
        };
    }

    QStringList texts;     // of the message boxes, in order
    QStringList titles;    // of every window answered, in order

private:
    void answer()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (dialog->property("answered").toBool()) {
            giveUpOnStuck(dialog);
            return;
        }
        dialog->setProperty("answered", true);
        m_answeredAt.start();
        titles.append(dialog->windowTitle());
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            texts.append(box->text());
        const Answer answer = m_answers.isEmpty() ? Answer([](QDialog *d) { d->reject(); }) : m_answers.takeFirst();
        QTimer::singleShot(0, this, [answer, window = QPointer<QDialog>(dialog)] {
            if (window)
                answer(window);
        });
    }

    void giveUpOnStuck(QDialog *dialog)
    {
        if (m_answeredAt.elapsed() < PatienceMs || dialog->property("givenUp").toBool())
            return;
        dialog->setProperty("givenUp", true);
        const auto *box = qobject_cast<QMessageBox *>(dialog);
        const QString what = QStringLiteral("The window \"%1\"%2 is still open %3 s after its answer")
                                 .arg(dialog->windowTitle(), box ? QStringLiteral(" (%1)").arg(box->text()) : QString())
                                 .arg(PatienceMs / 1000);
        QTest::qFail(qPrintable(what), __FILE__, __LINE__);
        dialog->reject();
    }

    QTimer m_timer;
    QElapsedTimer m_answeredAt; // of the last window answered
    QList<Answer> m_answers;
};
