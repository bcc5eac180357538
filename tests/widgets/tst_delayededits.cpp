/*
 * Types into edit fields that report changes after a delay, sets their text, moves the focus away
 * or destroys them, and counts the reports that follow. The delays are set through global
 * functions, not per field: init() makes both practically endless before each test, so a report
 * can be traced to a flush, a focus change or a destruction. Tests that want the delay to run out
 * switch to the short one themselves. The default delays are checked once, before init() first
 * replaces them.
 */
#include "tests/settings/testsettings.h"
#include "tests/widgets/focuswindow.h"

#include "core/options.h"
#include "widgets/delayededitlineedit.h"
#include "widgets/delayededitplaintextedit.h"
#include "widgets/delayedfilteredit.h"
#include "widgets/editdelays.h"

#include <QApplication>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Long enough that only a flush or a focus change reports within a test.
constexpr int Never = 600000;
// Tests wait three times this, 60 ms, to give an unwanted second report time to show up.
constexpr int Short = 20;

} // namespace

class TestDelayedEdits : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the first init(), the only moment when the defaults can still be
    // seen.
    void initTestCase()
    {
        QCOMPARE(delayedEditMsecs(), 1000);
        QCOMPARE(filterEditMsecs(), 400);
    }

    // Runs before every test function and every data row, so a short delay set by one test does
    // not carry over to the next.
    void init()
    {
        setDelayedEditMsecs(Never);
        setFilterEditMsecs(Never);
    }

    void lineEditReportsOncePerPause()
    {
        DelayedEditLineEdit edit;
        QSignalSpy reported(&edit, &DelayedEditLineEdit::delayedEditTextChanged);
        QTest::keyClicks(&edit, QStringLiteral("Sales"));
        QVERIFY(edit.hasPendingEdit());
        QCOMPARE(reported.count(), 0);

        // Every keystroke restarts the delay: the report follows the last one.
        setDelayedEditMsecs(Short);
        QTest::keyClicks(&edit, QStringLiteral("s"));
        QTRY_COMPARE(reported.count(), 1);
        // The first five keys were typed under the endless delay, so one report with all six
        // letters shows that the keystrokes were merged.
        QCOMPARE(reported.at(0).at(0).toString(), QStringLiteral("Saless"));
        QTest::qWait(3 * Short);
        QCOMPARE(reported.count(), 1);
        QVERIFY(!edit.hasPendingEdit());
    }

    // Text set by setText() leaves nothing pending here, so even a flush stays silent. The filter
    // field below behaves differently: there setText() counts as a change.
    void textSetByTheProgramIsNotReported()
    {
        DelayedEditLineEdit edit;
        QSignalSpy reported(&edit, &DelayedEditLineEdit::delayedEditTextChanged);
        edit.setText(QStringLiteral("alias"));
        QVERIFY(!edit.hasPendingEdit());
        edit.flush();
        QCOMPARE(reported.count(), 0);
    }

    void leavingTheFieldReportsAtOnce()
    {
        auto *edit = new DelayedEditLineEdit;
        FocusWindow window(edit);
        QVERIFY(window.exposed);
        QVERIFY(edit->hasFocus());
        QSignalSpy reported(edit, &DelayedEditLineEdit::delayedEditTextChanged);

        // Leaving without having typed must not report; the count of 1 further down therefore
        // belongs to the typed text alone.
        window.leaveField();
        QCOMPARE(reported.count(), 0);

        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("in"));
        window.leaveField();
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.at(0).at(0).toString(), QStringLiteral("in"));
        // The pending state is checked because waiting out the delay would take ten minutes.
        QVERIFY2(!edit->hasPendingEdit(), "no second report when the delay would have ended");
    }

    void flushReportsAPendingEditOnce()
    {
        DelayedEditPlainTextEdit edit(nullptr, QString());
        QSignalSpy reported(&edit, &DelayedEditPlainTextEdit::delayedEditTextChanged);
        QTest::keyClicks(&edit, QStringLiteral("note"));
        edit.flush();
        // The first flush uses up the pending edit, so the second finds nothing to report.
        edit.flush();
        QCOMPARE(reported.count(), 1);
    }

    void destroyedFieldReportsItsPendingEdit_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::newRow("edit pending") << true;
        QTest::newRow("nothing pending") << false;
    }

    void destroyedFieldReportsItsPendingEdit()
    {
        QFETCH(bool, pending);
        // Both results are declared before the fields, so they outlive them: the lambdas write to
        // them while the fields are being destroyed.
        QStringList lineTexts;
        int noteReports = 0;
        auto line = std::make_unique<DelayedEditLineEdit>();
        // The field starts with text so that the row without typing also shows that initial text
        // is not reported on destruction.
        auto note = std::make_unique<DelayedEditPlainTextEdit>(nullptr, QStringLiteral("old"));
        connect(line.get(), &DelayedEditLineEdit::delayedEditTextChanged,
                [&lineTexts](const QString &text) { lineTexts.append(text); });
        connect(note.get(), &DelayedEditPlainTextEdit::delayedEditTextChanged, [&noteReports]() { ++noteReports; });
        if (pending) {
            QTest::keyClicks(line.get(), QStringLiteral("typed just before closing"));
            QTest::keyClicks(note.get(), QStringLiteral("!"));
        }
        line.reset();
        note.reset();
        QCOMPARE(lineTexts, pending ? QStringList{QStringLiteral("typed just before closing")} : QStringList());
        QCOMPARE(noteReports, pending ? 1 : 0);
    }

    // The constructor's text is no edit, but a later setPlainText() is, unlike setText() on the
    // line edit.
    void plainTextReportsTextSetLaterButNotItsFirstText()
    {
        DelayedEditPlainTextEdit edit(nullptr, QStringLiteral("first"));
        QVERIFY(!edit.hasPendingEdit());
        QSignalSpy reported(&edit, &DelayedEditPlainTextEdit::delayedEditTextChanged);
        setDelayedEditMsecs(Short);
        edit.setPlainText(QStringLiteral("second"));
        QVERIFY(edit.hasPendingEdit());
        QTRY_COMPARE(reported.count(), 1);

        auto *focused = new DelayedEditPlainTextEdit(nullptr, QString());
        FocusWindow window(focused);
        QVERIFY(window.exposed);
        QSignalSpy early(focused, &DelayedEditPlainTextEdit::delayedEditTextChanged);
        // Has to come before the typing: under the short delay set above, the timer could report
        // as well, and the count would not prove that leaving the field did it.
        setDelayedEditMsecs(Never);
        QTest::keyClicks(focused, QStringLiteral("x"));
        window.leaveField();
        QCOMPARE(early.count(), 1);
    }

    void escapeInTheLineEdit()
    {
        DelayedEditLineEdit edit;
        edit.setText(QStringLiteral("keep"));
        QSignalSpy escaped(&edit, &DelayedEditLineEdit::escapePressed);
        QTest::keyClick(&edit, Qt::Key_Escape);
        QCOMPARE(escaped.count(), 1);
        // Escape only sends the signal here and keeps the text, whereas in the filter fields it
        // clears the text.
        QCOMPARE(edit.text(), QStringLiteral("keep"));
    }

    void filterFieldReportsEveryChange()
    {
        TestSettings store;
        DelayedFilterEdit filter(nullptr, QStringLiteral("Filter"), false);
        QSignalSpy reported(&filter, &DelayedFilterEdit::delayedEditTextChanged);
        filter.setText(QStringLiteral("am"));
        QVERIFY(filter.hasPendingEdit());
        filter.flush();
        QCOMPARE(reported.count(), 1);

        // Filter fields have a delay of their own, separate from the one the other edits use.
        setFilterEditMsecs(Short);
        filter.clear();
        QTRY_COMPARE(reported.count(), 2);

        // Escape empties the field, which is a change like any other.
        filter.setText(QStringLiteral("x"));
        QTest::keyClick(&filter, Qt::Key_Escape);
        QCOMPARE(filter.text(), QString());
        // The setText() and the Escape fall into one delay and give one report: 1 from the flush,
        // 2 from clear(), 3 from this pair.
        QTRY_COMPARE(reported.count(), 3);
        QTest::qWait(3 * Short);
        QCOMPARE(reported.count(), 3);
    }

    void filterFieldClearButtonAndHint()
    {
        TestSettings store;
        auto *filter = new FilterEdit(nullptr, QStringLiteral("Filter columns"), false);
        FocusWindow window(filter);
        QVERIFY(window.exposed);
        auto *clearButton = filter->findChild<QToolButton *>();
        QVERIFY(clearButton);
        // isHidden() tells whether the button itself was hidden, regardless of whether its parents
        // are on screen.
        QVERIFY(clearButton->isHidden());

        QTest::keyClicks(filter, QStringLiteral("Amo"));
        QVERIFY(!clearButton->isHidden());
        QTest::mouseClick(clearButton, Qt::LeftButton);
        QCOMPARE(filter->text(), QString());
        QVERIFY(clearButton->isHidden());

        QTest::keyClicks(filter, QStringLiteral("A"));
        QTest::keyClick(filter, Qt::Key_Escape);
        QCOMPARE(filter->text(), QString());
        QVERIFY(clearButton->isHidden());

        // The hint shows only while the empty field is without the focus.
        const QImage focused = filter->grab().toImage();
        window.leaveField();
        const QImage unfocused = filter->grab().toImage();
        // Taking the hint away gives a reference image of the same empty, unfocused field, so a
        // difference from the earlier image can only come from the hint.
        filter->setHint(QString());
        const QImage noHint = filter->grab().toImage();
        QVERIFY(unfocused != noHint);
        QVERIFY(focused != unfocused);
    }

    void filterFieldFollowsTheAppearance_data()
    {
        QTest::addColumn<int>("appearance");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("border");
        QTest::newRow("light") << int(AppearanceLight) << "white" << "gray";
        QTest::newRow("dark") << int(AppearanceDark) << "#201F1F" << "#201F1F";
    }

    void filterFieldFollowsTheAppearance()
    {
        QFETCH(int, appearance);
        QFETCH(QString, background);
        QFETCH(QString, border);
        TestSettings store;
        // The theme is stored before the field is built, since the style sheet is read straight
        // after construction.
        store.store()->setUiTheme(appearance);
        FilterEdit filter(nullptr, QStringLiteral("Filter"), true);
        const QString sheet = filter.styleSheet();
        // The search is for literal text, for example "background-color: white;" in the light row,
        // so spacing, letter case and the semicolon all matter.
        QVERIFY2(sheet.contains(QStringLiteral("background-color: %1;").arg(background)), qPrintable(sheet));
        QVERIFY2(sheet.contains(QStringLiteral("border-color: %1;").arg(border)), qPrintable(sheet));
        // This is the one test that passes true as the third constructor argument, and the
        // small-size attribute is expected with it.
        QVERIFY(filter.testAttribute(Qt::WA_MacSmallSize));
    }
};

QTEST_MAIN(TestDelayedEdits)
#include "tst_delayededits.moc"
