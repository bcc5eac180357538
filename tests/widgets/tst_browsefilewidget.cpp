/*
 * Drives a path field with a browse button the way a user would, by typing into it and by
 * answering its dialogs from a script. Sample files and a two-sheet workbook are written once into
 * a temporary folder that the cases share. Before each data row the settings are renewed and a
 * sheet chooser is installed that records what it was offered and picks the last sheet; both are
 * removed afterwards. The cases that change the path compare the shown text, the remembered last
 * path, the number of change signals and the message boxes raised. Many of them depend on which
 * names exist on disk, so adding a sample file can change their outcome.
 */
#include "tests/core/datasetfixture.h"
#include "tests/settings/testsettings.h"
#include "tests/support/scripteddialogs.h"

#include "io/excel/excelreading.h"
#include "io/excel/excelwriting.h"
#include "widgets/browsefilewidget.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// The placeholder takes the full path, and the tests compare the whole text, so the line break
// before it matters too.
const QString BlockedWarning =
    QStringLiteral("The extension for this file is blocked in 'Preferences>Input Extensions':\n%1");

// Answers the next file dialog with the file, checking its caption.
ScriptedDialogs::DialogHandler chooseFile(const QString &path, QString *caption = nullptr)
{
    // The path is captured by value because the handler runs later, when the dialog opens. The
    // caption is a bare pointer, so the string it points to must outlive the dialog.
    return [path, caption](QDialog *dialog) {
        if (caption)
            *caption = dialog->windowTitle();
        // The cast is unchecked: this handler may only be queued where the next dialog is a
        // QFileDialog.
        static_cast<QFileDialog *>(dialog)->selectFile(path);
        return int(QDialog::Accepted);
    };
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each data row. The functions whose
// names end in _data fill the table for the test of the same name.
class TestBrowseFileWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void constructionAndParts();
    void toolTips_data();
    void toolTips();
    void typedPaths_data();
    void typedPaths();
    void replaceQuestion_data();
    void replaceQuestion();
    void unchangedOrDisabledEmitsNothing();
    void typedWorkbookAsksForSheets_data();
    void typedWorkbookAsksForSheets();
    void browseOpen();
    void browseWithoutChange();
    void browseWorkbook();
    void browseSave();
    void cancelledDialogChangesNothing();

private:
    // Only joins the folder and the name, so it also serves for files that do not exist and for
    // names with a sheet part such as book.xlsx[Sheet2].
    QString file(const QString &name) const { return m_files.filePath(name); }
    void type(BrowseFileWidget &widget, const QString &text);
    // Finds the field by type, so the tests need no access to the widget's internals but rely on
    // it holding a line edit.
    QLineEdit *edit(BrowseFileWidget &widget) { return widget.findChild<QLineEdit *>(); }

    // Lives as long as the test object, and the folder is deleted with it.
    QTemporaryDir m_files;
    std::unique_ptr<TestSettings> m_settings;
    // What the sheet chooser was last offered; empty means it has not been called since init.
    QStringList m_offeredSheets;
};

void TestBrowseFileWidget::initTestCase()
{
    // These names must exist: the blocked and replace cases need a real file. start.csv, new.csv
    // and gone.exe are left out on purpose of this list, as the cases treat them as missing.
    for (const char *name : {"in.csv", "out.csv", "script.exe", "{date}out.csv"}) {
        QFile f(file(name));
        // A failed check here makes Qt Test skip all the cases, since none could be trusted
        // without the files.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a,b\n1,2\n");
    }
    const Dataset table = tableOf({{"1", "2"}, {"3", "4"}}, {"a", "b"});
    QString error;
    QVERIFY2(writeExcelSheet(1, file("book.xlsx"), "Sheet1", false, false, table, {}, {}, true, &error, nullptr),
             qPrintable(error));
    // The flag after the sheet name is now true, and the workbook ends up with both sheets. The
    // sheet cases count on two names being offered.
    QVERIFY2(writeExcelSheet(1, file("book.xlsx"), "Sheet2", true, false, table, {}, {}, true, &error, nullptr),
             qPrintable(error));
}

void TestBrowseFileWidget::init()
{
    m_settings = std::make_unique<TestSettings>();
    m_offeredSheets.clear();
    // The user picks the second sheet.
    setExcelSheetChooser([this](QWidget *, const QStringList &texts, bool, const QString &, int) {
        // Returning the last name gives Sheet2, so a result that merely took the first sheet would
        // be noticed.
        m_offeredSheets = texts;
        return QStringList{texts.last()};
    });
}

void TestBrowseFileWidget::cleanup()
{
    // The installed chooser may capture the test object. Qt Test calls cleanup even after a failed
    // check, so no chooser stays behind for the next row.
    setExcelSheetChooser(nullptr);
    m_settings.reset();
}

// Replaces the whole text as a user would and confirms it. Real key events matter: they mark the
// line edit as modified, which setText does not.
void TestBrowseFileWidget::type(BrowseFileWidget &widget, const QString &text)
{
    QLineEdit *line = edit(widget);
    line->setFocus();
    line->selectAll();
    // Sending the keys of an empty string would send nothing and leave the old text, so clearing
    // needs the Delete key.
    if (text.isEmpty())
        QTest::keyClick(line, Qt::Key_Delete);
    else
        QTest::keyClicks(line, text);
    // Return makes the line edit emit editingFinished, which is when the typed path is judged.
    QTest::keyClick(line, Qt::Key_Return);
}

void TestBrowseFileWidget::constructionAndParts()
{
    BrowseFileWidget widget(nullptr, QStringLiteral("/data/in.csv[x]"), 0, false);
    // With true the sheet part is kept, with false it is cut off from the bracket on.
    QCOMPARE(widget.path(true), QStringLiteral("/data/in.csv[x]"));
    QCOMPARE(widget.path(false), QStringLiteral("/data/in.csv"));
    QCOMPARE(widget.lastPath(), QStringLiteral("/data/in.csv[x]"));
    QCOMPARE(widget.isForWriting(), 0);
    auto *button = widget.findChild<QToolButton *>();
    // A single ellipsis character, not three dots.
    QCOMPARE(button->text(), QString(QChar(0x2026)));

    widget.setPath(QStringLiteral("/data/book.xlsx[ Sales ,Costs]"));
    // The single name is trimmed at its ends only, so the blank before the comma stays. The list
    // form splits at the comma and trims each piece, giving Sales and Costs. The last path keeps
    // the text exactly as set.
    QCOMPARE(widget.sheetName(), QStringLiteral("Sales ,Costs"));
    QCOMPARE(widget.sheetNames(), (QStringList{"Sales", "Costs"}));
    QCOMPARE(widget.lastPath(), QStringLiteral("/data/book.xlsx[ Sales ,Costs]"));
}

// Role 0 reads, 1 writes and 2 writes in a batch. Only the reading text is shown to vary with the
// number of sheets allowed; both writing rows expect the same text.
void TestBrowseFileWidget::toolTips_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("read one sheet") << 0 << false
                                    << "Choose the file to read from. For Excel add a sheet name inside [].\n"
                                       "E.g. 'myfile.xlsx[mysheet]'.";
    QTest::newRow("read sheets") << 0 << true
                                 << "Choose the file to read from. For Excel add sheet names or a wildcard inside "
                                    "[].\nE.g. 'myfile.xlsx[sheet1,sheet2]' or 'myfile.xlsx[*]'.";
    const QString write = QStringLiteral(
        "Choose the file to write to.\nFor Excel you can optionally add the sheet name inside [].\n E.g. "
        "'myfile.xlsx[mysheet]'.\nYou can dynamically set the file name from an input file name.\n E.g. "
        "'output_for_{<alias>.fname}.csv', where <alias> is an input file alias.\n See 'File name variables' in the "
        "help for more details.\nNote that the file type is set by the 'Type' field, not the file extension.");
    QTest::newRow("write") << 1 << false << write;
    QTest::newRow("batch write") << 2 << true << write;
}

void TestBrowseFileWidget::toolTips()
{
    QFETCH(int, role);
    QFETCH(bool, multiple);
    QFETCH(QString, toolTip);
    BrowseFileWidget widget(nullptr, QString(), role, multiple);
    QCOMPARE(widget.toolTip(), toolTip);
}

// The typed and expected names are relative to the temporary folder. A refused path shows as a
// text that went back to start.csv with no signal emitted.
void TestBrowseFileWidget::typedPaths_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<QStringList>("messages");
    const QString blocked = BlockedWarning.arg(file("script.exe"));
    QTest::newRow("new input") << 0 << "new.csv" << "new.csv" << 1 << QStringList();
    QTest::newRow("existing input") << 0 << "in.csv" << "in.csv" << 1 << QStringList();
    QTest::newRow("blocked input") << 0 << "script.exe" << "start.csv" << 0 << QStringList{blocked};
    // A file that is not there is not checked: the panes check what they store.
    QTest::newRow("missing blocked input") << 0 << "gone.exe" << "gone.exe" << 1 << QStringList();
    QTest::newRow("new output") << 1 << "new.csv" << "new.csv" << 1 << QStringList();
    // A file of exactly this name exists, yet no replace question is expected: the braces hold a
    // variable, so the literal name is not the final one.
    QTest::newRow("output with a variable") << 1 << "{date}out.csv" << "{date}out.csv" << 1 << QStringList();
    // The same existing file would raise the question in role 1; in role 2 it does not.
    QTest::newRow("batch output replaces silently") << 2 << "out.csv" << "out.csv" << 1 << QStringList();
    // As an output, this file raises only the replace question, not the blocked warning it gets as
    // an input.
    QTest::newRow("existing output kept") << 1 << "script.exe" << "start.csv" << 0
                                          << QStringList{"script.exe already exists\nDo you want to replace it?"};
    QTest::newRow("cleared") << 0 << "" << "" << 1 << QStringList();
}

void TestBrowseFileWidget::typedPaths()
{
    QFETCH(int, role);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, emitted);
    QFETCH(QStringList, messages);
    // An empty name stays empty; with the folder put in front, the cleared row would type a path
    // instead.
    const auto full = [this](const QString &name) { return name.isEmpty() ? name : file(name); };
    ScriptedDialogs dialogs;
    dialogs.answer(QMessageBox::Cancel); // to the replace question, if asked
    BrowseFileWidget widget(nullptr, full(QStringLiteral("start.csv")), role, false);
    widget.show();
    // Connected after construction, so only signals caused by the typing are counted.
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);
    type(widget, full(typed));
    QCOMPARE(widget.path(true), full(text));
    QCOMPARE(changed.count(), emitted);
    // The last path follows an accepted text and stays at start.csv after a refused one, so it
    // equals the shown text in both cases.
    QCOMPARE(widget.lastPath(), full(text));
    QCOMPARE(dialogs.texts(), messages);
}

void TestBrowseFileWidget::replaceQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("replace") << int(QMessageBox::Ok) << true;
    QTest::newRow("keep") << int(QMessageBox::Cancel) << false;
}

void TestBrowseFileWidget::replaceQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, accepted);
    ScriptedDialogs dialogs;
    dialogs.answer(QMessageBox::StandardButton(answer));
    BrowseFileWidget widget(nullptr, file("new.csv"), 1, false);
    widget.show();
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);
    type(widget, file("out.csv"));
    // The question names the bare file, unlike the blocked warning, which gives the full path.
    QCOMPARE(dialogs.texts(), QStringList{"out.csv already exists\nDo you want to replace it?"});
    QCOMPARE(dialogs.messages().first().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    QCOMPARE(widget.path(true), accepted ? file("out.csv") : file("new.csv"));
}

void TestBrowseFileWidget::unchangedOrDisabledEmitsNothing()
{
    ScriptedDialogs dialogs;
    BrowseFileWidget widget(nullptr, file("in.csv"), 0, false);
    widget.show();
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);
    QLineEdit *line = edit(widget);

    // Leaving the field without editing.
    line->setFocus();
    // Return emits editingFinished even when nothing was edited, so the widget itself has to
    // notice that the path is unchanged.
    QTest::keyClick(line, Qt::Key_Return);
    // Re-typing the existing file already accepted.
    type(widget, file("in.csv"));
    QCOMPARE(changed.count(), 0);
    // Re-typing a missing file is announced again.
    type(widget, file("new.csv"));
    type(widget, file("new.csv"));
    // in.csv exists and gives no signal when typed again, but new.csv is missing, so both times it
    // is typed count.
    QCOMPARE(changed.count(), 2);

    line->setText(file("other.csv"));
    // setText clears the modified flag, so it is set by hand afterwards to make the text look like
    // a user's edit.
    line->setModified(true);
    widget.setEnabled(false);
    // A disabled field receives no keys, so the signal is emitted directly to reach the widget's
    // handler.
    emit line->editingFinished();
    QCOMPARE(changed.count(), 2);
    // The field holds other.csv by now, but the ignored edit never became the last path.
    QCOMPARE(widget.lastPath(), file("new.csv"));
    QVERIFY(dialogs.texts().isEmpty());
}

void TestBrowseFileWidget::typedWorkbookAsksForSheets_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("no sheet part") << "book.xlsx" << "book.xlsx[Sheet2]";
    // A blank part would hide the chosen sheet from every reader: it is replaced.
    QTest::newRow("blank sheet part") << "book.xlsx[ ]" << "book.xlsx[Sheet2]";
    QTest::newRow("sheet given") << "book.xlsx[Sheet1]" << "book.xlsx[Sheet1]";
}

void TestBrowseFileWidget::typedWorkbookAsksForSheets()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    ScriptedDialogs dialogs;
    BrowseFileWidget widget(nullptr, QString(), 0, false);
    widget.show();
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);
    type(widget, file(typed));
    QCOMPARE(widget.path(true), file(text));
    // For book.xlsx[Sheet2] the section after the bracket is "Sheet2]", and chopping one character
    // leaves Sheet2.
    QCOMPARE(widget.sheetName(), text.section('[', 1).chopped(1));
    // Typing the file and adding the chosen sheet count as one change.
    QCOMPARE(changed.count(), 1);
    // When the sheet is already given the chooser must not be called, so the list stays empty.
    // Otherwise both sheets of the workbook are offered.
    QCOMPARE(m_offeredSheets.size(), typed.endsWith(QLatin1String("Sheet1]")) ? 0 : 2);
}

void TestBrowseFileWidget::browseOpen()
{
    ScriptedDialogs dialogs;
    QString caption;
    // Queued before the click, because the click returns only once the dialog has been answered.
    dialogs.handleDialog(chooseFile(file("in.csv"), &caption));
    BrowseFileWidget widget(nullptr, file("start.csv"), 0, false);
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);
    QTest::mouseClick(widget.findChild<QToolButton *>(), Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Open"));
    QCOMPARE(widget.path(true), file("in.csv"));
    QCOMPARE(widget.lastPath(), file("in.csv"));
    QCOMPARE(changed.count(), 1);
}

void TestBrowseFileWidget::browseWithoutChange()
{
    ScriptedDialogs dialogs;
    dialogs.handleDialog(chooseFile(file("script.exe")));
    BrowseFileWidget widget(nullptr, file("start.csv"), 0, false);
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);
    widget.onBrowseClicked();
    QCOMPARE(dialogs.texts(), QStringList{BlockedWarning.arg(file("script.exe"))});
    QCOMPARE(widget.path(true), file("start.csv"));
    // The file already shown.
    widget.setPath(file("in.csv"));
    // A handler answers one dialog, so the second browse needs its own.
    dialogs.handleDialog(chooseFile(file("in.csv")));
    widget.onBrowseClicked();
    // Covers three things at once: the blocked file, setPath, and picking the file already shown
    // all stay silent.
    QCOMPARE(changed.count(), 0);
}

void TestBrowseFileWidget::browseWorkbook()
{
    ScriptedDialogs dialogs;
    dialogs.handleDialog(chooseFile(file("book.xlsx")));
    // Several sheets are allowed here, but the chooser returns just one, so a single name lands in
    // the brackets.
    BrowseFileWidget widget(nullptr, QString(), 0, true);
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);
    widget.onBrowseClicked();
    QCOMPARE(m_offeredSheets.size(), 2);
    QCOMPARE(widget.path(true), file("book.xlsx[Sheet2]"));
    QCOMPARE(changed.count(), 1);

    // No sheet chosen: no change.
    setExcelSheetChooser([](QWidget *, const QStringList &, bool, const QString &, int) { return QStringList(); });
    dialogs.handleDialog(chooseFile(file("book.xlsx")));
    widget.setPath(file("in.csv"));
    widget.onBrowseClicked();
    QCOMPARE(widget.path(true), file("in.csv"));
    // Still the one signal from the first browse: neither setPath nor the browse without a sheet
    // adds another.
    QCOMPARE(changed.count(), 1);
}

void TestBrowseFileWidget::browseSave()
{
    ScriptedDialogs dialogs;
    QString caption;
    // result.csv is not on disk, so accepting it raises no question about replacing a file.
    dialogs.handleDialog(chooseFile(file("result.csv"), &caption));
    BrowseFileWidget widget(nullptr, file("out.csv"), 1, false);
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);
    widget.onBrowseClicked();
    QCOMPARE(caption, QStringLiteral("Save"));
    QCOMPARE(widget.path(true), file("result.csv"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(dialogs.texts().isEmpty());
}

void TestBrowseFileWidget::cancelledDialogChangesNothing()
{
    ScriptedDialogs dialogs; // every dialog is cancelled
    for (int role : {0, 1}) {
        BrowseFileWidget widget(nullptr, file("in.csv"), role, false);
        QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);
        widget.onBrowseClicked();
        QCOMPARE(widget.path(true), file("in.csv"));
        QCOMPARE(changed.count(), 0);
    }
    // One dialog for each role, listed by class name. This proves that the dialogs did open and
    // that the unchanged path is due to the cancel.
    QCOMPARE(dialogs.dialogs(), (QStringList{"QFileDialog", "QFileDialog"}));
}

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestBrowseFileWidget)
#include "tst_browsefilewidget.moc"
