/*
 * Drives the dialogs in which a user picks worksheets of an Excel workbook: first on their own
 * with hand-written sheet descriptions, then through chooseExcelSheets(), and last from the file
 * field of an input item's pane. The last two work on a real workbook that makeWorkbook() writes
 * into a temporary folder. They call registerPaneDialogs() and queue a handler before the step
 * that opens a dialog, because the handler plays the user while that step is still running. What
 * the user was offered and what came back is compared afterwards.
 */
#include "tests/panes/iopanefixture.h"

#include "core/filetype.h"
#include "io/excel/excelreading.h"
#include "io/excel/excelwriting.h"
#include "io/inputnode.h"
#include "panes/excelworksheetdialog.h"
#include "panes/excelworksheetsdialog.h"
#include "panes/inputitemwidget.h"
#include "panes/panedialogs.h"
#include "widgets/browsefilewidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// A workbook of two usable sheets: Alpha (2 columns x 3 rows with its header) and
// Beta (1 x 2).
QString makeWorkbook(const QString &path)
{
    Dataset alpha;
    alpha.setColumnCount(2);
    alpha.setHeader({"a", "b"});
    alpha.appendRow({"1", "2"}, true);
    alpha.appendRow({"3", "4"}, true);
    Dataset beta;
    beta.setColumnCount(1);
    beta.setHeader({"only"});
    beta.appendRow({"x"}, true);
    QString error;
    // Both sheets go to the same path, so the order matters: Alpha is written first, and Beta's
    // call differs in one flag, which is true. The || stops at the first failure, so error holds
    // the message of the call that failed.
    if (!writeExcelSheet(FileTypeExcelXlsx, path, "Alpha", false, false, alpha, {}, {}, true, &error, nullptr)
        || !writeExcelSheet(FileTypeExcelXlsx, path, "Beta", true, false, beta, {}, {}, true, &error, nullptr))
        qFatal("Cannot make the workbook: %s", qPrintable(error));
    return path;
}

QStringList checkedTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        // A partly checked item would not count, since the state must equal Qt::Checked. The texts
        // come out in list order, whatever the order of checking.
        if (list->item(i)->checkState() == Qt::Checked)
            texts.append(list->item(i)->text());
    }
    return texts;
}

} // namespace

class TestWorksheetChoosers : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this after each test function and each data row, so a chooser set during one
    // test does not stay in place for the next.
    void cleanup() { setExcelSheetChooser(nullptr); }
    void singleSheetCurrent_data();
    void singleSheetCurrent();
    void severalSheetsChecks();
    void workbookSheetsChosen();
    void inputPathAsksForSheet();
};

void TestWorksheetChoosers::singleSheetCurrent_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("chosen");
    // With two entries the valid indexes are 0 and 1. Both -1 and 2 lie just outside and must fall
    // back to the first entry.
    QTest::newRow("none") << -1 << "A (1 cols x 1 rows)";
    QTest::newRow("second") << 1 << "B (2 cols x 5 rows)";
    QTest::newRow("beyond the list") << 2 << "A (1 cols x 1 rows)";
}

void TestWorksheetChoosers::singleSheetCurrent()
{
    QFETCH(int, current);
    QFETCH(QString, chosen);
    ExcelWorksheetDialog dialog(nullptr, {"A (1 cols x 1 rows)", "B (2 cols x 5 rows)"}, " of book.xlsx", current);
    QCOMPARE(dialog.sheetName(), chosen);
    // The text passed in is put straight after the fixed prompt, which is why " of book.xlsx"
    // brings its own leading space.
    QCOMPARE(dialog.findChild<QLabel *>("m_label")->text(), QStringLiteral("Select Excel sheet to input of book.xlsx"));
}

void TestWorksheetChoosers::severalSheetsChecks()
{
    ExcelWorksheetsDialog dialog(nullptr, {"A", "B", "C"}, QString());
    QPushButton *ok = dialog.buttonBox()->button(QDialogButtonBox::Ok);
    QCOMPARE(checkedTexts(dialog.listWidget()), (QStringList{"A", "B", "C"}));
    QVERIFY(ok->isEnabled());
    QVERIFY(!dialog.selectAllButton()->isEnabled());
    QVERIFY(dialog.unselectAllButton()->isEnabled());

    // With nothing checked there is nothing to accept, so OK goes off, and the two selection
    // buttons swap: each is enabled only while it could change something.
    QTest::mouseClick(dialog.unselectAllButton(), Qt::LeftButton);
    QVERIFY(checkedTexts(dialog.listWidget()).isEmpty());
    QVERIFY(!ok->isEnabled());
    QVERIFY(!dialog.unselectAllButton()->isEnabled());
    QVERIFY(dialog.selectAllButton()->isEnabled());

    // Checked later, listed in list order.
    dialog.listWidget()->item(2)->setCheckState(Qt::Checked);
    dialog.listWidget()->item(0)->setCheckState(Qt::Checked);
    QVERIFY(ok->isEnabled());
    QCOMPARE(dialog.checkedSheetNames(), (QStringList{"A", "C"}));
}

void TestWorksheetChoosers::workbookSheetsChosen()
{
    TestSettings settings;
    QTemporaryDir dir;
    const QString path = makeWorkbook(dir.filePath("book.xlsx"));
    ScriptedDialogs dialogs;
    registerPaneDialogs();

    // Filled by the handler through a reference, and compared only after the dialog has closed, so
    // that a wrong list fails in the test itself.
    QStringList offered;
    dialogs.handleDialog([&offered](QDialog *dialog) {
        auto *combo = dialog->findChild<QComboBox *>("m_comboBox");
        for (int i = 0; i < combo->count(); ++i)
            offered.append(combo->itemText(i));
        // The current sheet comes preselected; the user takes the other one.
        if (combo->currentIndex() != 0)
            return int(QDialog::Rejected);
        // Index 0 is Alpha, the current sheet named in the call below, so index 1 is Beta. Had
        // another entry been preselected, the handler would have rejected the dialog and the
        // comparison with "Beta" would fail.
        combo->setCurrentIndex(1);
        return int(QDialog::Accepted);
    });
    // The true argument asks for a single sheet and opens ExcelWorksheetDialog; false, further
    // down, opens the dialog with check boxes. The result holds the bare name "Beta", without the
    // size shown in the list.
    const QStringList single = chooseExcelSheets(nullptr, FileTypeExcelXlsx, path, true, QString(), "Alpha");
    QCOMPARE(dialogs.texts().join("/"), QString());
    QCOMPARE(single, QStringList{"Beta"});
    QCOMPARE(dialogs.dialogs(), QStringList{"ExcelWorksheetDialog"});
    QCOMPARE(offered, (QStringList{"Alpha (2 cols x 3 rows)", "Beta (1 cols x 2 rows)"}));

    dialogs.handleDialog([](QDialog *dialog) {
        // The sheets start out checked, so unchecking Alpha leaves Beta as the whole answer.
        dialog->findChild<QListWidget *>()->item(0)->setCheckState(Qt::Unchecked);
        return int(QDialog::Accepted);
    });
    // This call uses up the handler queued above. The next call finds none, and its dialog ends as
    // cancelled.
    QCOMPARE(chooseExcelSheets(nullptr, FileTypeExcelXlsx, path, false, QString(), QString()), QStringList{"Beta"});
    // Cancelled: no sheet.
    QCOMPARE(chooseExcelSheets(nullptr, FileTypeExcelXlsx, path, false, QString(), QString()), QStringList());
    QCOMPARE(dialogs.dialogs(),
             (QStringList{"ExcelWorksheetDialog", "ExcelWorksheetsDialog", "ExcelWorksheetsDialog"}));
}

void TestWorksheetChoosers::inputPathAsksForSheet()
{
    IoPaneFixture f;
    registerPaneDialogs();
    const QString book = makeWorkbook(f.dir.filePath("book.xlsx"));
    auto *input = f.add(new InputNode(FileTypeDelimited, f.write("a.csv", "a\r\n1\r\n"), QString(), QString(), 0,
                                      QString()));
    // With header mode on, the first line of a sheet is taken as column names, so Beta gives one
    // column "only" and one row "x".
    input->setHeaderMode(true);
    auto *pane = f.show<InputItemWidget>(input);
    f.dialogs.handleDialog([](QDialog *dialog) {
        dialog->findChild<QComboBox *>("m_comboBox")->setCurrentIndex(1);
        return int(QDialog::Accepted);
    });
    QLineEdit *field = rowEditor<BrowseFileWidget>(pane, "File:")->findChild<QLineEdit *>();
    field->setFocus();
    // Selecting the old path first makes the typed one replace it instead of being added to it.
    field->selectAll();
    QTest::keyClicks(field, book);
    // Return commits the typed path, and the sheet dialog opens within this key press, so the
    // handler must already be queued.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(f.dialogs.dialogs(), QStringList{"ExcelWorksheetDialog"});
    // The chosen sheet becomes part of the location, in brackets after the path, and the item's
    // type changes from delimited to xlsx along with it.
    QCOMPARE(input->location(true), book + "[Beta]");
    QCOMPARE(input->fileType(), int(FileTypeExcelXlsx));
    // The delimiter row belonged to the CSV file and must have gone, while the row for hidden rows
    // is now there.
    QVERIFY(shownRows(pane, {"ignore hidden rows", "Delimiter:"}) == QStringList{"ignore hidden rows"});
    QCOMPARE(tableLines(*input->dataset()), (QStringList{"[only]", "x"}));
}

QTEST_MAIN(TestWorksheetChoosers)
#include "tst_worksheetchoosers.moc"
