/*
 * Checks the widgets that set how an output is written: the write mode combo box with its warning
 * colour, the file-or-sheet choice beside it, and the header check boxes. The tests build a widget
 * directly and drive it by keys, clicks or setters, with signal spies telling user changes from
 * programmed ones. Where visibility is checked the widget is shown first, because isVisible() is
 * false for a child of a hidden parent. A recurring rule is that hiding a choice keeps its value.
 */
#include "core/options.h"
#include "panes/writeheaderwidget.h"
#include "panes/writemodecombobox.h"
#include "panes/writemodewidget.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Compared with the combo box's style sheet as plain text, so spacing and letter case must match
// exactly.
const QString WarningSheet = QStringLiteral("QComboBox{ color: #fc3300; }");

} // namespace

class TestWriteModeWidgets : public QObject
{
    Q_OBJECT

private slots:
    void disabledIsShownInTheWarningColour()
    {
        WriteModeWidget widget(nullptr, WriteModeDisabled, 0, false);
        widget.show();
        WriteModeComboBox *combo = widget.writeModeComboBox();
        QCOMPARE(combo->currentText(), QStringLiteral("Disabled"));
        // grab() paints the combo box at once, without waiting for the event loop, so the style
        // sheet is read after a paint in the current state. The same is done after each change
        // below.
        combo->grab();
        QCOMPARE(combo->styleSheet(), WarningSheet);

        // The mode is still Disabled here, yet the colour must go while the list is open and come
        // back once it closes.
        combo->showPopup();
        combo->grab();
        QVERIFY(combo->styleSheet().isEmpty());
        combo->hidePopup();
        combo->grab();
        QCOMPARE(combo->styleSheet(), WarningSheet);

        combo->setEnabled(false);
        combo->grab();
        QVERIFY(combo->styleSheet().isEmpty());
        combo->setEnabled(true);
        // The write mode values serve as indexes into the combo box.
        combo->setCurrentIndex(WriteModeAppend);
        combo->grab();
        QVERIFY(combo->styleSheet().isEmpty());
    }

    void writeModeNamesAndTip()
    {
        // The four modes have indexes 0 to 3, so 9 is out of range and must fall back to
        // Overwrite, not to Disabled.
        WriteModeWidget widget(nullptr, 9, 0, false);
        WriteModeComboBox *combo = widget.writeModeComboBox();
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->itemText(3), QStringLiteral("New"));
        QCOMPARE(widget.writeMode(), int(WriteModeOverwrite));
        QCOMPARE(combo->toolTip(),
                 QStringLiteral("Disabled=Do not write to this file.\nOverwrite=Write to file, overwriting any existing "
                                "file/sheet.\nAppend=Write to file, appending to any existing file.\nNew=Write to file "
                                "only if it doesn't already exist."));
    }

    void fileOrSheetOnlyForExcelOverwrite()
    {
        WriteModeWidget widget(nullptr, WriteModeOverwrite, 1, true);
        widget.show();
        QSignalSpy modeChanged(&widget, &WriteModeWidget::writeModeChanged);
        QSignalSpy overwriteChanged(&widget, &WriteModeWidget::excelOverwriteModeChanged);
        QComboBox *sheet = widget.overwriteComboBox();
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->currentText(), QStringLiteral("Sheet"));

        sheet->setFocus();
        // Up moves from Sheet at index 1 to index 0. Only the signal of this combo box may fire;
        // the write mode has not changed.
        QTest::keyClick(sheet, Qt::Key_Up);
        QCOMPARE(widget.excelOverwriteMode(), 0);
        QCOMPARE(overwriteChanged.count(), 1);
        QCOMPARE(modeChanged.count(), 0);
        QCOMPARE(widget.writeMode(), int(WriteModeOverwrite));

        widget.writeModeComboBox()->setFocus();
        // Down goes from Overwrite to Append, where the file-or-sheet choice has no use and is
        // hidden. Up brings both back, which makes two mode changes in all.
        QTest::keyClick(widget.writeModeComboBox(), Qt::Key_Down);
        QCOMPARE(widget.writeMode(), int(WriteModeAppend));
        QCOMPARE(modeChanged.count(), 1);
        QVERIFY(!sheet->isVisible());
        QTest::keyClick(widget.writeModeComboBox(), Qt::Key_Up);
        QVERIFY(sheet->isVisible());
        // Leaving Excel hides the choice but keeps its value of 0 and emits nothing, so the counts
        // stay at two and one.
        widget.setExcel(false);
        QVERIFY(!sheet->isVisible());
        QCOMPARE(widget.excelOverwriteMode(), 0);
        QCOMPARE(modeChanged.count(), 2);
        QCOMPARE(overwriteChanged.count(), 1);
    }

    void ifEmptyOnlyInAppendWithHeader_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("shown");
        QTest::newRow("append") << int(WriteModeAppend) << true;
        QTest::newRow("overwrite") << int(WriteModeOverwrite) << false;
        QTest::newRow("new") << int(WriteModeNew) << false;
        QTest::newRow("disabled") << int(WriteModeDisabled) << false;
    }

    void ifEmptyOnlyInAppendWithHeader()
    {
        QFETCH(int, mode);
        QFETCH(bool, shown);
        WriteHeaderWidget widget(nullptr, mode, true, true);
        widget.show();
        QSignalSpy changed(&widget, &WriteHeaderWidget::changed);
        QCOMPARE(widget.writeHeaderBox()->text(), QStringLiteral("write header"));
        QCOMPARE(widget.ifEmptyBox()->text(), QStringLiteral("if empty"));
        QCOMPARE(widget.ifEmptyBox()->isVisible(), shown);

        // A check box reacts only on its indicator and label, and a stretched one can have its
        // centre beyond them. Clicking 8 pixels from the left edge hits it at any width.
        QTest::mouseClick(widget.writeHeaderBox(), Qt::LeftButton, {}, QPoint(8, widget.writeHeaderBox()->height() / 2));
        QVERIFY(!widget.writeHeader());
        QVERIFY(!widget.ifEmptyBox()->isVisible());
        QCOMPARE(changed.count(), 1);
        QTest::mouseClick(widget.writeHeaderBox(), Qt::LeftButton, {}, QPoint(8, widget.writeHeaderBox()->height() / 2));
        QCOMPARE(widget.ifEmptyBox()->isVisible(), shown);
        // The setting outlives the box being hidden, and holds even in the modes that never show
        // the box. The two clicks account for the two signals.
        QVERIFY(widget.headerOnlyIfEmpty());
        QCOMPARE(changed.count(), 2);
    }

    void ifEmptyFollowsTheWriteMode()
    {
        WriteHeaderWidget widget(nullptr, WriteModeOverwrite, true, false);
        widget.show();
        QSignalSpy changed(&widget, &WriteHeaderWidget::changed);
        // Changing the mode from code emits no signal: the count below is 1, from the click alone.
        widget.setWriteMode(WriteModeAppend);
        QVERIFY(widget.ifEmptyBox()->isVisible());
        QTest::mouseClick(widget.ifEmptyBox(), Qt::LeftButton, {}, QPoint(8, widget.ifEmptyBox()->height() / 2));
        QVERIFY(widget.headerOnlyIfEmpty());
        QCOMPARE(changed.count(), 1);
        // New hides the box again, but the value just clicked stays true, ready for a return to
        // Append.
        widget.setWriteMode(WriteModeNew);
        QVERIFY(!widget.ifEmptyBox()->isVisible());
        QVERIFY(widget.headerOnlyIfEmpty());
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_MAIN(TestWriteModeWidgets)
#include "tst_writemodewidgets.moc"
