/*
 * Checks TextEditDlg through its child widgets: one test types into an editable dialog and accepts
 * it, the other types into a read-only one and expects the text unchanged.
 */
#include "tests/support/scripteddialogs.h"

#include "widgets/texteditdlg.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

class TestTextEditDlg : public QObject
{
    Q_OBJECT

private slots:
    void editable();
    void readOnly();
};

void TestTextEditDlg::editable()
{
    TextEditDlg dialog(nullptr, QStringLiteral("Notes"), QStringLiteral("first"), false);
    auto *edit = dialog.findChild<QPlainTextEdit *>(QStringLiteral("m_plainTextEdit"));
    QVERIFY(edit);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Notes"));
    QCOMPARE(edit->toolTip(), QStringLiteral("Edit the notes."));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));

    dialog.show();
    edit->setFocus();
    // The cursor goes to the end first, since the typed characters must follow "first" to give
    // "first line".
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral(" line"));
    // Tab has to leave the editor: an inserted tab character would fail the text comparison, and
    // kept focus the check after it.
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(dialog.text(), QStringLiteral("first line"));
    QVERIFY(!edit->hasFocus());

    ScriptedDialogs dialogs;
    // The handler has to be in place before execDialog runs the dialog; its click on OK gives the
    // Accepted result compared below.
    dialogs.handleDialog([](QDialog *d) {
        d->findChild<QDialogButtonBox *>(QStringLiteral("m_buttonBox"))->button(QDialogButtonBox::Ok)->click();
        return d->result();
    });
    QCOMPARE(execDialog(&dialog), int(QDialog::Accepted));
    QCOMPARE(dialogs.dialogs(), QStringList{"TextEditDlg"});
}

void TestTextEditDlg::readOnly()
{
    TextEditDlg dialog(nullptr, QStringLiteral("Output Text"), QStringLiteral("a,b\n1,2"), true);
    auto *edit = dialog.findChild<QPlainTextEdit *>(QStringLiteral("m_plainTextEdit"));
    QCOMPARE(edit->toolTip(), QStringLiteral("Output Text"));
    dialog.show();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("xyz"));
    QCOMPARE(dialog.text(), QStringLiteral("a,b\n1,2"));
}

QTEST_MAIN(TestTextEditDlg)
#include "tst_texteditdlg.moc"
