/*
 * Checks the pane that edits an input's options against the InputNode behind it. Each test adds a
 * node to an IoPaneFixture, shows its pane, works the widgets as a user would, then compares the
 * node, the recorded undo steps and often the dataset. Many edits first leave the node stale and a
 * later run brings it up to date, so those tests wait with QTRY_COMPARE, while others compare at
 * once to prove that no wait was needed. A dialog's answer has to be set with handleDialog before
 * the action that opens the dialog.
 */
#include "tests/panes/iopanefixture.h"

#include "core/filetype.h"
#include "core/options.h"
#include "io/inputnode.h"
#include "panes/delimwidget.h"
#include "panes/fixedwidthautomanualwidget.h"
#include "panes/fixedwidthmanualdialog.h"
#include "panes/inputitemwidget.h"
#include "widgets/browsefilewidget.h"
#include "widgets/delayededitlineedit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// All row labels the tests look for, handed to shownRows. The expected lists further down keep
// this same order, so a new row must be put in at its place in both.
const QStringList InputRows{"File:",
                            "Type:",
                            "Delimiter:",
                            "ignore repeated delimiters",
                            "Quoting:",
                            "Columns:",
                            "Encoding:",
                            "Ignore:",
                            "has header",
                            "Use schema:",
                            "Format:",
                            "trim whitespace",
                            "simplify whitespace",
                            "ignore empty rows",
                            "ignore empty columns",
                            "ignore hidden rows",
                            "ignore hidden columns",
                            "watch file",
                            "Meta info:",
                            "Alias:"};

// The rows every input shows, between its type's own rows.
const QStringList Cleaning{"trim whitespace", "simplify whitespace", "ignore empty rows", "ignore empty columns"};

// A failed QVERIFY2 returns from this helper only: the failure is recorded and the combo is left
// alone, but the calling test goes on.
void chooseItem(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setFocus();
    // As a user picks it from the list: the combo reports the new index.
    combo->setCurrentIndex(index);
}

// Searches everything below the parent, so it serves a dialog as well as a pane. Gives null when
// no button has exactly this text.
QPushButton *pushButton(QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Names the single edit a data row makes, so that a row can carry it as a value and
// optionRereadsFile can turn it into a click, a choice or a key press.
enum Action { ToggleHeader, ToggleTrim, ToggleSimplify, ToggleEmptyRows, ToggleEmptyColumns, ToggleRepeated,
              SemicolonDelimiter, QuotingUnquoted, IgnoreOneRow };

} // namespace

// Needed before Action can be a test data column. The macro must stand at global scope, after the
// enum and outside the unnamed namespace.
Q_DECLARE_METATYPE(Action)

class TestInputItemWidget : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowTypeAndMedium_data();
    void rowsFollowTypeAndMedium();
    void typeChangeIsOneStep();
    void optionRereadsFile_data();
    void optionRereadsFile();
    void newPathIsReadAtOnce();
    void newExtensionAskedAbout_data();
    void newExtensionAskedAbout();
    void fixedWidthsEditedManually();
    void watchAndAliasOnlyMarkTheDocument();
    void clipboardImport();
};

void TestInputItemWidget::rowsFollowTypeAndMedium_data()
{
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("rows");
    // Rows that close the list of every file input. Of these a clipboard input keeps only the meta
    // info, as it has no file to watch and shows no alias.
    const QStringList fileEnd{"watch file", "Meta info:", "Alias:"};
    QTest::newRow("delimited file") << false << int(FileTypeDelimited)
                                    << (QStringList{"File:", "Type:", "Delimiter:", "ignore repeated delimiters",
                                                    "Quoting:", "Encoding:", "Ignore:", "has header", "Use schema:"}
                                        + Cleaning + fileEnd);
    // One Columns row stands where a delimited file has its delimiter, repeated delimiters and
    // quoting rows.
    QTest::newRow("fixed width file") << false << int(FileTypeFixedWidth)
                                      << (QStringList{"File:", "Type:", "Columns:", "Encoding:", "Ignore:",
                                                      "has header", "Use schema:"}
                                          + Cleaning + fileEnd);
    // A workbook has no encoding row, and it is the only type here with the two rows for hidden
    // rows and columns.
    QTest::newRow("xlsx file") << false << int(FileTypeExcelXlsx)
                               << (QStringList{"File:", "Type:", "Ignore:", "has header", "Use schema:"} + Cleaning
                                   + QStringList{"ignore hidden rows", "ignore hidden columns"} + fileEnd);
    // JSON shows neither encoding, ignored rows nor header. XML below differs from it only by the
    // encoding row.
    QTest::newRow("json file") << false << int(FileTypeJson)
                               << (QStringList{"File:", "Type:", "Use schema:", "Format:"} + Cleaning + fileEnd);
    QTest::newRow("xml file") << false << int(FileTypeXml)
                              << (QStringList{"File:", "Type:", "Encoding:", "Use schema:", "Format:"} + Cleaning
                                  + fileEnd);
    // Rows can be ignored at the start of a vCard file, but there is no header row to ask about.
    QTest::newRow("vcard file") << false << int(FileTypeVCard)
                                << (QStringList{"File:", "Type:", "Encoding:", "Ignore:", "Use schema:"} + Cleaning
                                    + fileEnd);
    // Compared with the delimited file, the file, encoding, watch and alias rows are gone.
    QTest::newRow("delimited clipboard")
        << true << int(FileTypeDelimited)
        << (QStringList{"Type:", "Delimiter:", "ignore repeated delimiters", "Quoting:", "Ignore:", "has header",
                        "Use schema:"}
            + Cleaning + QStringList{"Meta info:"});
    QTest::newRow("plain text clipboard")
        << true << int(FileTypePlainText)
        << (QStringList{"Type:", "Ignore:", "has header", "Use schema:"} + Cleaning + QStringList{"Meta info:"});
}

void TestInputItemWidget::rowsFollowTypeAndMedium()
{
    QFETCH(bool, clipboard);
    QFETCH(int, type);
    QFETCH(QStringList, rows);
    IoPaneFixture f;
    // The clipboard form of the node takes the text itself, the file form a path. The test never
    // writes in.dat, so the rows have to follow from type and medium without any content.
    InputNode *input = clipboard ? f.add(new InputNode(FileType(type), QStringLiteral("a,b"), 0, QString()))
                                 : f.add(new InputNode(FileType(type), f.dir.filePath("in.dat"), QString(),
                                                       QString(), 0, QString()));
    auto *pane = f.show<InputItemWidget>(input);
    QVERIFY(pane);
    QCOMPARE(shownRows(pane, InputRows), rows);
    // The combo keeps the type number as item data, so the check does not hang on the shown name
    // or the position in the list.
    QCOMPARE(rowEditor<QComboBox>(pane, "Type:")->currentData().toInt(), type);
    // The clipboard offers no workbook types and has no file buttons.
    const auto *typeCombo = rowEditor<QComboBox>(pane, "Type:");
    // findData gives -1 for a type that is not offered.
    QCOMPARE(typeCombo->findData(int(FileTypeExcelXlsx)) >= 0, !clipboard);
    // The two buttons exclude each other: the one that does not fit the medium is not created at
    // all, so the search by object name gives null.
    QCOMPARE(pane->findChild<QToolButton *>("m_editInputButton") != nullptr, !clipboard);
    QCOMPARE(pane->findChild<QToolButton *>("m_importClipboardButton") != nullptr, clipboard);
}

void TestInputItemWidget::typeChangeIsOneStep()
{
    IoPaneFixture f;
    // The content is JSON under a .txt name and first belongs to a delimited input. It is a single
    // line, so the two rows at the end can only come from reading it again as JSON.
    auto *input = f.add(new InputNode(FileTypeDelimited, f.write("a.txt", "[{\"x\":1},{\"x\":2}]"), QString(), QString(), 0,
                                      QString()));
    auto *pane = f.show<InputItemWidget>(input);
    chooseItem(rowEditor<QComboBox>(pane, "Type:"), fileTypeName(FileTypeJson));
    QCOMPARE(input->fileType(), int(FileTypeJson));
    // The rows change along with the type, yet only one step may be recorded, so that a single
    // undo covers it.
    QCOMPARE(f.undo.steps(), QStringList{"'Type' change"});
    QVERIFY(f.undo.allFinished());
    // The pane pointer from before is still used: the pane exchanges its rows in place and is not
    // built anew.
    QCOMPARE(shownRows(pane, InputRows),
             (QStringList{"File:", "Type:", "Use schema:", "Format:"} + Cleaning
              + QStringList{"watch file", "Meta info:", "Alias:"}));
    QTRY_COMPARE(input->status(), int(Node::UpToDate));
    QCOMPARE(input->dataset()->rowCount(), 2);
}

// Expected tables are written one line per row with values joined by commas; a first line in
// square brackets holds the column names. Each row of data makes one edit to an input that starts
// with a header and a comma delimiter.
void TestInputItemWidget::optionRereadsFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // Without a header the names become an ordinary first row, so the bracketed line disappears.
    QTest::newRow("has header off") << QByteArray("a,b\r\n1,2\r\n") << ToggleHeader << "'has header' change"
                                    << QStringList{"[a,b]", "1,2"} << QStringList{"a,b", "1,2"};
    // Trimming is on from the start, as the before lines show, so one click turns it off and the
    // spaces around x come back.
    QTest::newRow("trim off") << QByteArray("h\r\n x \r\n") << ToggleTrim << "'trim whitespace' change"
                              << QStringList{"[h]", "x"} << QStringList{"[h]", " x "};
    // While the option is on, the tab inside the quoted value is read as one space.
    QTest::newRow("simplify off") << QByteArray("h\r\n\"x\ty\"\r\n") << ToggleSimplify
                                  << "'simplify whitespace' change" << QStringList{"[h]", "x y"}
                                  << QStringList{"[h]", "x\ty"};
    QTest::newRow("empty rows kept") << QByteArray("h\r\nx\r\n\r\ny\r\n") << ToggleEmptyRows
                                     << "'ignore empty rows' change" << QStringList{"[h]", "x", "y"}
                                     << QStringList{"[h]", "x", "", "y"};
    // Column b has a name but no value below it and still counts as empty. This option starts
    // switched off, unlike the one for empty rows.
    QTest::newRow("empty columns dropped") << QByteArray("a,b,c\r\n1,,2\r\n") << ToggleEmptyColumns
                                           << "'ignore empty columns' change" << QStringList{"[a,b,c]", "1,,2"}
                                           << QStringList{"[a,c]", "1,2"};
    // The nameless middle column is called 2 after its position. Once repeated delimiters are
    // ignored, the two commas count as one and that column is gone.
    QTest::newRow("repeated delimiters") << QByteArray("a,,b\r\n1,,2\r\n") << ToggleRepeated
                                         << "'ignore repeated delimiters' change"
                                         << QStringList{"[a,2,b]", "1,,2"} << QStringList{"[a,b]", "1,2"};
    // Both results have two columns. With the comma they are "a;b" and "c"; with the semicolon
    // they are "a" and "b,c", which looks like three only because the lines are joined by commas.
    QTest::newRow("semicolon") << QByteArray("a;b,c\r\n1;2,3\r\n") << SemicolonDelimiter << "'Delimiter' change"
                               << QStringList{"[a;b,c]", "1;2,3"} << QStringList{"[a,b,c]", "1,2,3"};
    // The quotes around the 1 are then kept as part of the value.
    QTest::newRow("unquoted") << QByteArray("a,b\r\n\"1\",2\r\n") << QuotingUnquoted << "'Quoting' change"
                              << QStringList{"[a,b]", "1,2"} << QStringList{"[a,b]", "\"1\",2"};
    // At first junk is taken as the header; its line has one value, so the second column gets the
    // name 2. Ignoring one row makes a,b the header.
    QTest::newRow("first row ignored") << QByteArray("junk\r\na,b\r\n1,2\r\n") << IgnoreOneRow << "'Ignore' change"
                                       << QStringList{"[junk,2]", "a,b", "1,2"} << QStringList{"[a,b]", "1,2"};
}

void TestInputItemWidget::optionRereadsFile()
{
    QFETCH(QByteArray, content);
    QFETCH(Action, action);
    QFETCH(QString, step);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    IoPaneFixture f;
    auto *input = f.add(new InputNode(FileTypeDelimited, f.write("in.csv", content), QString(), QString(), 0,
                                      QString()));
    // Header and delimiter are set on the node directly, ahead of the pane, so the before lines do
    // not depend on defaults and no undo step comes from them.
    input->setHeaderMode(true);
    input->setDelimiter(DelimiterComma);
    auto *pane = f.show<InputItemWidget>(input);
    // Carries out the first read at once, so the before lines can be compared without waiting.
    pane->onProcessChanges();
    QCOMPARE(tableLines(*input->dataset()), before);

    // Each case may make one edit only, because exactly one undo step is expected after the
    // switch.
    switch (action) {
    case ToggleHeader:
        QTest::mouseClick(checkBox(pane, "has header"), Qt::LeftButton);
        break;
    case ToggleTrim:
        QTest::mouseClick(checkBox(pane, "trim whitespace"), Qt::LeftButton);
        break;
    case ToggleSimplify:
        QTest::mouseClick(checkBox(pane, "simplify whitespace"), Qt::LeftButton);
        break;
    case ToggleEmptyRows:
        QTest::mouseClick(checkBox(pane, "ignore empty rows"), Qt::LeftButton);
        break;
    case ToggleEmptyColumns:
        QTest::mouseClick(checkBox(pane, "ignore empty columns"), Qt::LeftButton);
        break;
    case ToggleRepeated:
        QTest::mouseClick(checkBox(pane, "ignore repeated delimiters"), Qt::LeftButton);
        break;
    case SemicolonDelimiter:
        chooseItem(rowEditor<DelimWidget>(pane, "Delimiter:")->comboBox(), delimiterName(DelimiterSemicolon));
        break;
    case QuotingUnquoted:
        chooseItem(rowEditor<QComboBox>(pane, "Quoting:"), inputQuotingName(2));
        break;
    case IgnoreOneRow: {
        // One press of the Up key raises the number of ignored rows by one, from none to the first
        // row.
        QSpinBox *spin = rowEditor<QSpinBox>(pane, "Ignore:");
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Up);
        break;
    }
    }
    QCOMPARE(f.undo.steps(), QStringList{step});
    QVERIFY(f.undo.allFinished());
    // An option only marks the node stale; the read comes later from the event loop. This compare
    // must stand before the waiting one, or the run may already be over.
    QCOMPARE(input->status(), int(Node::Stale));
    QTRY_COMPARE(input->status(), int(Node::UpToDate));
    QCOMPARE(tableLines(*input->dataset()), after);
}

void TestInputItemWidget::newPathIsReadAtOnce()
{
    IoPaneFixture f;
    auto *input = f.add(new InputNode(FileTypeDelimited, f.write("a.csv", "a\r\n1\r\n"), QString(), QString(), 0,
                                      QString()));
    // Written before the path is typed, since the file is read as soon as Return is pressed.
    const QString json = f.write("b.json", "[{\"x\":1},{\"x\":2}]");
    auto *pane = f.show<InputItemWidget>(input);
    QLineEdit *field = rowEditor<BrowseFileWidget>(pane, "File:")->findChild<QLineEdit *>();
    field->setFocus();
    // The typed path has to replace the old one, not be added to it.
    field->selectAll();
    QTest::keyClicks(field, json);
    QTest::keyClick(field, Qt::Key_Return);
    // No processing delay: the new file is read before the key press returns.
    QCOMPARE(input->status(), int(Node::UpToDate));
    QCOMPARE(input->location(false), json);
    // Nobody chose this type: it follows from the .json extension of the new path, and the type
    // combo and the rows go along with it.
    QCOMPARE(input->fileType(), int(FileTypeJson));
    QCOMPARE(rowEditor<QComboBox>(pane, "Type:")->currentData().toInt(), int(FileTypeJson));
    QVERIFY(shownRows(pane, InputRows).contains("Format:"));
    QCOMPARE(tableLines(*input->dataset()), (QStringList{"[x]", "1", "2"}));
    // The new path and the type that came with it make one step together, with no separate step
    // for the type.
    QCOMPARE(f.undo.steps(), QStringList{"'File' change"});
}

void TestInputItemWidget::newExtensionAskedAbout_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("type");
    QTest::newRow("answered") << true << int(FileTypeJson);
    // Cancelling leaves the type the input had before, even though its file name has changed.
    QTest::newRow("cancelled") << false << int(FileTypeDelimited);
}

void TestInputItemWidget::newExtensionAskedAbout()
{
    QFETCH(bool, answered);
    QFETCH(int, type);
    IoPaneFixture f;
    auto *input = f.add(new InputNode(FileTypeDelimited, f.write("a.csv", "a\r\n1\r\n"), QString(), QString(), 0,
                                      QString()));
    const QString dat = f.write("b.dat", "[{\"x\":1}]");
    const QString json = f.write("c.json", "[{\"y\":2}]");
    // The handler picks JSON in both cases and only the result differs, so the cancelled case also
    // proves that a choice made before cancelling is dropped.
    f.dialogs.handleDialog([answered](QDialog *dialog) {
        auto *combo = dialog->findChild<QComboBox *>("m_comboBox");
        combo->setCurrentIndex(combo->findData(int(FileTypeJson)));
        return int(answered ? QDialog::Accepted : QDialog::Rejected);
    });
    auto *pane = f.show<InputItemWidget>(input);
    QLineEdit *field = rowEditor<BrowseFileWidget>(pane, "File:")->findChild<QLineEdit *>();
    // Serves both paths. The same line edit is used again, so it has to outlive the change of type
    // that the first path may cause.
    const auto typePath = [&](const QString &path) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, path);
        QTest::keyClick(field, Qt::Key_Return);
    };
    typePath(dat);
    QCOMPARE(f.dialogs.dialogs(), QStringList{"FileExtensionTypeDialog"});
    QCOMPARE(input->fileType(), type);
    QCOMPARE(rowEditor<QComboBox>(pane, "Type:")->currentData().toInt(), type);
    // An answer joins the built-in map; a cancelled question stores nothing.
    QMap<QString, int> stored;
    // The whole map is stored, built-in extensions included, and not just the new entry for dat.
    // After cancelling, the stored map reads back empty.
    if (answered) {
        stored = defaultInputExtensionTypes();
        stored.insert("dat", FileTypeJson);
    }
    QCOMPARE(f.settings.store()->readExtensionMap("input_file_extensions"), stored);

    // A built-in extension is known without a question.
    typePath(json);
    // The record of dialogs grows over the test, so a count still at 1 means the second path
    // opened none. This holds after a cancelled question too, when no map is stored.
    QCOMPARE(f.dialogs.dialogs().size(), 1);
    QCOMPARE(input->fileType(), int(FileTypeJson));
}

void TestInputItemWidget::fixedWidthsEditedManually()
{
    IoPaneFixture f;
    auto *input = f.add(new InputNode(FileTypeFixedWidth, f.write("fixed.txt", "ab cd\r\n12 34\r\n"), QString(),
                                      QString(), 0, QString()));
    // With the header off both lines are data, which is why the tables below have two rows and no
    // bracketed line.
    input->setHeaderMode(false);
    auto *pane = f.show<InputItemWidget>(input);
    pane->onProcessChanges();
    // The guess exists only after the first read. It is kept as found, not spelled out, because
    // the later checks need only its value and its sum.
    const QList<int> guessed = input->fixedWidths();
    QVERIFY(!guessed.isEmpty());
    auto *chooser = rowEditor<FixedWidthAutoManualWidget>(pane, "Columns:");

    // Choosing Manual opens the editor at once; cancelling keeps Manual and the guess.
    f.dialogs.handleDialog([](QDialog *) { return int(QDialog::Rejected); });
    // The handler above has to be in place by now, because this choice opens the dialog itself.
    chooseItem(chooser->comboBox(), fixedWidthModeName(FixedWidthManual));
    QCOMPARE(f.dialogs.dialogs(), QStringList{"FixedWidthManualDialog"});
    QCOMPARE(input->fixedWidthMode(), int(FixedWidthManual));
    QCOMPARE(input->fixedWidths(), guessed);
    // The change of mode is a step of its own and stays recorded although the dialog was rejected.
    QCOMPARE(f.undo.steps(), QStringList{"fixed widths"});
    QVERIFY(chooser->editButton()->isVisibleTo(pane));
    QTRY_COMPARE(input->status(), int(Node::UpToDate));

    // The ellipsis edits again: the columns merged, then a column of 1 put before.
    f.undo.clear();
    f.dialogs.handleDialog([](QDialog *dialog) {
        auto *widths = static_cast<FixedWidthManualDialog *>(dialog);
        // Merging everything leaves one column as wide as the sum, still selected, so Insert Left
        // has a row to work on. If the guess were a single column, Merge would be disabled and its
        // click do nothing, with the same end result.
        widths->table()->selectAll();
        QTest::mouseClick(pushButton(dialog, "Merge"), Qt::LeftButton);
        QTest::mouseClick(pushButton(dialog, "Insert Left"), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(chooser->editButton(), Qt::LeftButton);
    QCOMPARE(f.undo.steps(), QStringList{"manual fixed widths"});
    int total = 0;
    for (int width : guessed)
        total += width;
    // The inserted column adds its 1 to the sum and takes nothing from the merged one. A guess of
    // 3 and 2 would give 1 and 5, so "ab cd" is cut into "a" and "b cd", the second column
    // reaching past the end of the line.
    QCOMPARE(input->fixedWidths(), (QList<int>{1, total}));
    QTRY_COMPARE(input->status(), int(Node::UpToDate));
    QCOMPARE(tableLines(*input->dataset()), (QStringList{"a,b cd", "1,2 34"}));

    // Accepted unchanged: nothing stored, no step.
    f.undo.clear();
    f.dialogs.handleDialog([](QDialog *) { return int(QDialog::Accepted); });
    QTest::mouseClick(chooser->editButton(), Qt::LeftButton);
    // Compared without waiting: accepting the same widths must not even mark the node stale.
    QCOMPARE(input->status(), int(Node::UpToDate));
    QCOMPARE(input->fixedWidths(), (QList<int>{1, total}));
}

void TestInputItemWidget::watchAndAliasOnlyMarkTheDocument()
{
    IoPaneFixture f;
    auto *input = f.add(new InputNode(FileTypeDelimited, f.write("a.csv", "a\r\n1\r\n"), QString(), QString(), 0,
                                      QString()));
    auto *pane = f.show<InputItemWidget>(input);
    // The first read is done before the spy is made, so that the node starts up to date and only
    // the two edits below are counted.
    pane->onProcessChanges();
    QSignalSpy saves(&f.pane, &ItemPane::changeNeedsSave);
    QTest::mouseClick(checkBox(pane, "watch file"), Qt::LeftButton);
    QVERIFY(input->isWatching());
    auto *alias = rowEditor<DelayedEditLineEdit>(pane, "Alias:");
    alias->setFocus();
    QTest::keyClicks(alias, " sales ");
    // The line edit holds typed text back for a while; flush hands it over now. The seven typed
    // characters therefore make one step and one request to save.
    alias->flush();
    // The spaces typed around the name are not stored.
    QCOMPARE(input->alias(), QStringLiteral("sales"));
    QCOMPARE(f.undo.steps(), (QStringList{"'watch file' change", "'Alias' change"}));
    QCOMPARE(saves.count(), 2);
    QCOMPARE(input->status(), int(Node::UpToDate));
    // Neither edit changes what is read, so no run may be waiting, and the dataset stays valid.
    QVERIFY(!f.pane.isRunPending());
}

void TestInputItemWidget::clipboardImport()
{
    IoPaneFixture f;
    // Keeps the imported text from being read by itself, so the node stays stale until the Run
    // button is clicked.
    f.window.autoRun = false;
    auto *input = f.add(new InputNode(FileTypeDelimited, QStringLiteral("old\r\n1\r\n"), 0, QString()));
    auto *pane = f.show<InputItemWidget>(input);
    auto *import = pane->findChild<QToolButton *>("m_importClipboardButton");
    QVERIFY(import->isVisibleTo(pane));

    // An import from an empty clipboard must do nothing: the old text stays and no undo step
    // appears.
    QApplication::clipboard()->clear();
    QTest::mouseClick(import, Qt::LeftButton);
    QVERIFY(f.undo.steps().isEmpty());
    QCOMPARE(input->clipboardText(), QStringLiteral("old\r\n1\r\n"));

    QApplication::clipboard()->setText(QStringLiteral("x,y\n1,2\n"));
    QTest::mouseClick(import, Qt::LeftButton);
    QCOMPARE(f.undo.steps(), QStringList{"import from clipboard"});
    // The line ends are kept as they came, a bare \n here where the old text had \r\n.
    QCOMPARE(input->clipboardText(), QStringLiteral("x,y\n1,2\n"));
    QCOMPARE(input->status(), int(Node::Stale));
    // With automatic running off, the Run button reads what was imported.
    QTest::mouseClick(pane->findChild<QToolButton *>("m_runButton"), Qt::LeftButton);
    // Compared right after the click, so the run has to be finished by the time the click returns.
    QCOMPARE(input->status(), int(Node::UpToDate));
    QCOMPARE(input->dataset()->columnCount(), 2);
    // The test does not fix whether x,y is taken as a header: of the two lines, one is left as
    // data if it is, and both if not.
    QCOMPARE(input->dataset()->rowCount(), input->hasHeader() ? 1 : 2);
}

QTEST_MAIN(TestInputItemWidget)
#include "tst_inputitemwidget.moc"
