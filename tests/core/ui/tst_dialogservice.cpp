/*
 * Checks how message boxes and dialogs get their answer when nobody is there to give one: from the
 * default rule alone, on the offscreen platform, from a script and from an unattended service. One
 * test instead runs a real modal box and dismisses it from a timer. Callers reach whichever
 * service is current through dialogService() and setDialogService(), a state shared by the whole
 * program, so the tests that swap it also look at or put back the one before. Each _data function
 * supplies the rows for the test of the same name, which runs once per row.
 */
#include "core/ui/dialogservice.h"
#include "core/ui/uihelpers.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

class TestDialogService : public QObject
{
    Q_OBJECT

private slots:
    void defaultAnswers_data();
    void defaultAnswers();
    void offscreenNeverWaits();
    void escapeAndClosingGiveTheDefaultCustomButton_data();
    void escapeAndClosingGiveTheDefaultCustomButton();
    void scriptedAnswersAndRestores();
    void unattendedLogsText();
};

void TestDialogService::defaultAnswers_data()
{
    // The buttons travel as plain int and are cast back in the test; QFETCH there must name the
    // same column and type.
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("expected");
    QTest::newRow("default wins") << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Cancel)
                                  << int(QMessageBox::Cancel);
    // The offered buttons are a set of flags, so their written order carries nothing: Ok is
    // expected although Cancel is named first.
    QTest::newRow("ok before others") << int(QMessageBox::Cancel | QMessageBox::Ok) << int(QMessageBox::NoButton)
                                      << int(QMessageBox::Ok);
    QTest::newRow("yes") << int(QMessageBox::No | QMessageBox::Yes) << int(QMessageBox::NoButton)
                         << int(QMessageBox::Yes);
    // With no default and neither Ok nor Yes on offer, the answer is Save, which has the lower
    // flag value of the two.
    QTest::newRow("first offered") << int(QMessageBox::Save | QMessageBox::Discard) << int(QMessageBox::NoButton)
                                   << int(QMessageBox::Save);
}

void TestDialogService::defaultAnswers()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, expected);
    DialogMessage message;
    message.buttons = QMessageBox::StandardButtons(buttons);
    message.defaultButton = QMessageBox::StandardButton(defaultButton);
    QCOMPARE(int(defaultAnswer(message).button), expected);

    // The standard buttons stay set from above. A custom answer is reported as an index into this
    // list, so 1 means "Keep".
    message.customButtons = QStringList{QStringLiteral("Change"), QStringLiteral("Keep")};
    message.defaultCustomButton = 1;
    QCOMPARE(defaultAnswer(message).customButton, 1);
}

void TestDialogService::offscreenNeverWaits()
{
    // Without an installed service the offscreen platform answers at once.
    QCOMPARE(warningBox(nullptr, QStringLiteral("x"), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel),
             QMessageBox::Cancel);
    QDialog dialog;
    QCOMPARE(execDialog(&dialog, QDialog::Accepted), int(QDialog::Accepted));
}

void TestDialogService::escapeAndClosingGiveTheDefaultCustomButton_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("escape") << true;
    QTest::newRow("close button") << false;
}

void TestDialogService::escapeAndClosingGiveTheDefaultCustomButton()
{
    QFETCH(bool, escape);
    DialogMessage message;
    message.customButtons = QStringList{QStringLiteral("Change"), QStringLiteral("Keep")};
    message.defaultCustomButton = 1;
    bool closedByItself = false;
    // message() blocks in an event loop of its own, so the dismissal has to be queued beforehand;
    // it runs once the box is up and modal.
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        if (escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
        closedByItself = !box->isVisible();
        if (!closedByItself) // a box that ignored it would wait for ever
            static_cast<QDialog *>(box)->done(0);
    });
    InteractiveDialogService service;
    // The index alone would not prove the point, since the done(0) fallback ends the box too;
    // closedByItself tells the two apart.
    QCOMPARE(service.message(nullptr, message).customButton, 1);
    QVERIFY(closedByItself);
}

void TestDialogService::scriptedAnswersAndRestores()
{
    DialogService *before = dialogService();
    {
        // Installs itself on construction and gives way to the earlier service when the block
        // ends, which the last check relies on.
        ScriptedDialogs script;
        QCOMPARE(dialogService(), static_cast<DialogService *>(&script));
        script.answer(QMessageBox::No);
        // The handler stands in for the user: it may change the dialog, and what it returns
        // becomes the result of execDialog.
        script.handleDialog([](QDialog *dialog) {
            dialog->setWindowTitle(QStringLiteral("filled"));
            return int(QDialog::Accepted);
        });
        QCOMPARE(askMessage(nullptr, QMessageBox::Question, QStringLiteral("Save?"), QMessageBox::Yes | QMessageBox::No),
                 QMessageBox::No);
        QDialog dialog;
        QCOMPARE(execDialog(&dialog), int(QDialog::Accepted));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("filled"));
        QCOMPARE(script.texts(), QStringList{QStringLiteral("Save?")});
        QCOMPARE(script.dialogs(), QStringList{QStringLiteral("QDialog")});
        QVERIFY(script.scriptUsed());
    }
    QCOMPARE(dialogService(), before);
}

void TestDialogService::unattendedLogsText()
{
    QStringList logged;
    UnattendedDialogService service([&](QMessageBox::Icon, const QString &text) { logged.append(text); });
    DialogService *previous = setDialogService(&service);
    QCOMPARE(criticalBox(nullptr, QStringLiteral("Disk full")), QMessageBox::Ok);
    QDialog dialog;
    QCOMPARE(execDialog(&dialog, QDialog::Rejected), int(QDialog::Rejected));
    setDialogService(previous);
    // Only the message box reaches the log; the dialog answered after it adds no entry.
    QCOMPARE(logged, QStringList{QStringLiteral("Disk full")});
}

QTEST_MAIN(TestDialogService)
#include "tst_dialogservice.moc"
