#include "tests/panes/iopanefixture.h"

#include "core/filetype.h"
#include "core/options.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "panes/columnchoices.h"
#include "panes/delimwidget.h"
#include "panes/excelcolumnformats.h"
#include "panes/jsoncolumntypes.h"
#include "panes/outputitemwidget.h"
#include "panes/writeheaderwidget.h"
#include "panes/writemodecombobox.h"
#include "panes/writemodewidget.h"
#include "widgets/browsefilewidget.h"
#include "widgets/highlightemptylineedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

const QStringList OutputRows{"Output to:", "File:", "Files column:", "confirm files", "Type:", "Value types:",
                             "Delimiter:", "Quoting:", "Line endings:", "Encoding:", "Byte Order Mark",
                             "Formatting:", "use style template", "remove empty", "Above root:", "Root name:",
                             "Below root:", "Row name:", "Escape special characters", "write header", "Write mode:",
                             "File comment:", "Alias:"};

void chooseItem(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setFocus();
    combo->setCurrentIndex(index);
}

void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// An input reading a small table into an output of the file's type.
struct OutputFixture : IoPaneFixture
{
    explicit OutputFixture(const QString &fileName)
    {
        input = add(new InputNode(FileTypeDelimited, write("in.csv", "name,qty\r\nAnn,12\r\n<b>,7\r\n"), QString(),
                                  QString(), 0, QString()));
        input->setHeaderMode(true);
        const int type = settings.store()->outputFileTypeForPath(nullptr, dir.filePath(fileName), 0, false);
        output = add(new OutputNode(type, dir.filePath(fileName), QString(), QString()));
        link(input, output);
        input->process(false, false);
    }

    InputNode *input = nullptr;
    OutputNode *output = nullptr;
};

enum Action { Semicolon, QuoteAlways, UnixLines, HeaderOff, BomOff, TypeMarkdown, RootName, RowName,
              EscapeOff, JsonStrings, Comment };

} // namespace

Q_DECLARE_METATYPE(Action)

class TestOutputItemWidget : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowType_data();
    void rowsFollowType();
    void optionRewritesFile_data();
    void optionRewritesFile();
    void singleAndMultipleFiles();
    void blockedExtensionRefused();
    void newPathWrittenAtOnce();
    void manualExcelFormats();
    void manualJsonTypesWithoutUpstream();
    void encodingGreysByteOrderMark();
    void writeModeAsksForSharedFileCheck();
};

void TestOutputItemWidget::rowsFollowType_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("outputType");
    QTest::addColumn<QStringList>("rows");
    const QStringList text{"Line endings:", "Encoding:", "Byte Order Mark"};
    QTest::newRow("csv") << "out.csv" << 0
                         << (QStringList{"Output to:", "File:", "Type:", "Delimiter:", "Quoting:"} + text
                             + QStringList{"write header", "Write mode:", "Alias:"});
    QTest::newRow("csv, multiple files")
        << "out.csv" << 1
        << (QStringList{"Output to:", "Files column:", "confirm files", "Type:", "Delimiter:", "Quoting:"} + text
            + QStringList{"write header", "Write mode:", "Alias:"});
    QTest::newRow("xlsx") << "out.xlsx" << 0
                          << QStringList{"Output to:",         "File:",        "Type:",       "Formatting:",
                                         "use style template", "write header", "Write mode:", "Alias:"};
    QTest::newRow("json") << "out.json" << 0
                          << (QStringList{"Output to:", "File:", "Type:", "Value types:"} + text
                              + QStringList{"remove empty", "Write mode:", "Alias:"});
    QTest::newRow("xml") << "out.xml" << 0
                         << (QStringList{"Output to:", "File:", "Type:"} + text
                             + QStringList{"remove empty", "Above root:", "Root name:", "Below root:", "Row name:",
                                           "Write mode:", "File comment:", "Alias:"});
    QTest::newRow("html") << "out.html" << 0
                          << (QStringList{"Output to:", "File:", "Type:"} + text
                              + QStringList{"Escape special characters", "write header", "Write mode:",
                                            "File comment:", "Alias:"});
    QTest::newRow("yaml") << "out.yaml" << 0
                          << (QStringList{"Output to:", "File:", "Type:"} + text
                              + QStringList{"Write mode:", "File comment:", "Alias:"});
}

void TestOutputItemWidget::rowsFollowType()
{
    QFETCH(QString, file);
    QFETCH(int, outputType);
    QFETCH(QStringList, rows);
    OutputFixture f(file);
    f.output->setOutputType(outputType);
    auto *pane = f.show<OutputItemWidget>(f.output);
    QVERIFY(pane);
    QCOMPARE(shownRows(pane, OutputRows), rows);
}

void TestOutputItemWidget::optionRewritesFile_data()
{
    // Written before the edit and replaced by it (gone false: still there), and
    // written after it.
    QTest::addColumn<QString>("file");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("gone");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("semicolon") << "out.csv" << Semicolon << "'Delimiter' change" << QByteArray("name,qty\r\n") << true
                               << QByteArray("name;qty\r\nAnn;12\r\n<b>;7\r\n");
    QTest::newRow("always quoted") << "out.csv" << QuoteAlways << "'Quoting' change" << QByteArray("Ann,12") << true
                                   << QByteArray("\"name\",\"qty\"\r\n\"Ann\",\"12\"\r\n");
    QTest::newRow("unix lines") << "out.csv" << UnixLines << "'Line endings' change" << QByteArray("qty\r\n")
                                << true << QByteArray("name,qty\nAnn,12\n");
    QTest::newRow("no header") << "out.csv" << HeaderOff << "write header" << QByteArray("name,qty\r\n") << true
                               << QByteArray("\xEF\xBB\xBF" "Ann,12\r\n<b>,7\r\n");
    QTest::newRow("no bom") << "out.csv" << BomOff << "'Byte Order Mark' change"
                            << QByteArray("\xEF\xBB\xBF" "name") << true << QByteArray("name,qty\r\nAnn,12\r\n");
    QTest::newRow("markdown") << "out.csv" << TypeMarkdown << "'Type' change" << QByteArray("name,qty") << true
                              << QByteArray("| name | qty |");
    QTest::newRow("xml root") << "out.xml" << RootName << "'Root name' change" << QByteArray("<root>") << true
                              << QByteArray("<people>");
    QTest::newRow("xml row") << "out.xml" << RowName << "'Row name' change" << QByteArray("<record>") << true
                             << QByteArray("<person>");
    QTest::newRow("raw html") << "out.html" << EscapeOff << "'Escape special characters' change"
                              << QByteArray("&lt;b&gt;") << true << QByteArray("<td><b></td>");
    QTest::newRow("json strings") << "out.json" << JsonStrings << "'Value types' change"
                                  << QByteArray("\"qty\": 12") << true << QByteArray("\"qty\": \"12\"");
    QTest::newRow("xml comment") << "out.xml" << Comment << "'File comment' change" << QByteArray("<root>") << false
                                 << QByteArray("<!--made by hand-->");
}

void TestOutputItemWidget::optionRewritesFile()
{
    QFETCH(QString, file);
    QFETCH(Action, action);
    QFETCH(QString, step);
    QFETCH(QByteArray, before);
    QFETCH(bool, gone);
    QFETCH(QByteArray, after);
    OutputFixture f(file);
    auto *pane = f.show<OutputItemWidget>(f.output);
    pane->onProcessChanges();
    QVERIFY2(f.read(file).contains(before), f.read(file).constData());

    switch (action) {
    case Semicolon:
        chooseItem(rowEditor<DelimWidget>(pane, "Delimiter:")->comboBox(), delimiterName(DelimiterSemicolon));
        break;
    case QuoteAlways:
        chooseItem(rowEditor<QComboBox>(pane, "Quoting:"), outputQuotingName(OutputQuotingAlways));
        break;
    case UnixLines:
        // The file was written with Automatic line endings, CR LF, as the tip says.
        QCOMPARE(rowEditor<QComboBox>(pane, "Line endings:")->toolTip(),
                 QStringLiteral("Choose the line endings. 'Automatic' writes Windows (CRLF) line endings."));
        chooseItem(rowEditor<QComboBox>(pane, "Line endings:"), lineEndingName(LineEndingUnix));
        break;
    case HeaderOff:
        QTest::mouseClick(checkBox(pane, "write header"), Qt::LeftButton);
        break;
    case BomOff:
        QTest::mouseClick(checkBox(pane, "Byte Order Mark"), Qt::LeftButton);
        break;
    case TypeMarkdown:
        chooseItem(rowEditor<QComboBox>(pane, "Type:"), fileTypeName(FileTypeMarkdown));
        break;
    case RootName:
        typeInto(rowEditor<HighlightEmptyLineEdit>(pane, "Root name:"), "people");
        break;
    case RowName:
        typeInto(rowEditor<HighlightEmptyLineEdit>(pane, "Row name:"), "person");
        break;
    case EscapeOff:
        QTest::mouseClick(checkBox(pane, "Escape special characters"), Qt::LeftButton);
        break;
    case JsonStrings:
        chooseItem(rowEditor<JsonColumnTypesWidget>(pane, "Value types:")->comboBox(), jsonTypesModeName(1));
        break;
    case Comment:
        typeInto(rowEditor<QLineEdit>(pane, "File comment:"), "made by hand");
        break;
    }
    QVERIFY(!f.undo.steps().isEmpty());
    QCOMPARE(f.undo.steps().constLast(), step);
    QVERIFY(f.undo.allFinished());
    QTRY_COMPARE(f.output->status(), int(Node::UpToDate));
    const QByteArray written = f.read(file);
    QVERIFY2(written.contains(after), written.constData());
    QCOMPARE(written.contains(before), !gone);
}

void TestOutputItemWidget::singleAndMultipleFiles()
{
    OutputFixture f("out.csv");
    auto *pane = f.show<OutputItemWidget>(f.output);
    pane->onProcessChanges();
    chooseItem(rowEditor<QComboBox>(pane, "Output to:"), outputFilesName(OutputMultipleFiles));
    QCOMPARE(f.output->outputType(), int(OutputMultipleFiles));
    QStringList rows = shownRows(pane, OutputRows);
    QVERIFY(rows.contains("Files column:") && rows.contains("confirm files") && !rows.contains("File:"));
    auto *files = rowEditor<QComboBox>(pane, "Files column:");
    QCOMPARE(files->itemText(0), QStringLiteral("<None selected>"));
    QCOMPARE(files->count(), 3);
    chooseItem(files, "name");
    QCOMPARE(f.output->filesColumn(), f.input->dataset()->columnRef(ColumnIndex(0)));

    // Back to one file: the column is forgotten in the same step.
    f.undo.clear();
    chooseItem(rowEditor<QComboBox>(pane, "Output to:"), outputFilesName(OutputSingleFile));
    QCOMPARE(f.undo.steps(), QStringList{"'Output to' change"});
    QVERIFY(f.output->filesColumn().isNull());
    rows = shownRows(pane, OutputRows);
    QVERIFY(rows.contains("File:") && !rows.contains("Files column:") && !rows.contains("confirm files"));
}

void TestOutputItemWidget::blockedExtensionRefused()
{
    OutputFixture f("out.csv");
    const QString before = f.output->location(true);
    auto *pane = f.show<OutputItemWidget>(f.output);
    QLineEdit *field = rowEditor<BrowseFileWidget>(pane, "File:")->findChild<QLineEdit *>();
    const QString blocked = f.dir.filePath("run.exe");
    typeInto(field, blocked);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(f.dialogs.texts(),
             QStringList{"The extension for this file is blocked in 'Preferences>Output Extensions':\n" + blocked});
    QCOMPARE(f.output->location(true), before);
    QCOMPARE(field->text(), before);
    QVERIFY(!QFile::exists(blocked));
}

void TestOutputItemWidget::newPathWrittenAtOnce()
{
    OutputFixture f("out.csv");
    auto *pane = f.show<OutputItemWidget>(f.output);
    QLineEdit *field = rowEditor<BrowseFileWidget>(pane, "File:")->findChild<QLineEdit *>();
    typeInto(field, f.dir.filePath("new.json"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(f.output->fileType(), int(FileTypeJson));
    QCOMPARE(rowEditor<QComboBox>(pane, "Type:")->currentData().toInt(), int(FileTypeJson));
    QCOMPARE(f.output->status(), int(Node::UpToDate));
    QVERIFY(f.read("new.json").contains("\"name\": \"Ann\""));
    QCOMPARE(f.undo.steps(), QStringList{"'File' change"});
}

void TestOutputItemWidget::manualExcelFormats()
{
    OutputFixture f("out.xlsx");
    auto *pane = f.show<OutputItemWidget>(f.output);
    QStringList shownColumns;
    f.dialogs.handleDialog([&shownColumns](QDialog *dialog) {
        auto *formats = static_cast<ColumnChoicesDialog *>(dialog);
        for (int row = 0; row < formats->tableWidget()->rowCount(); ++row)
            shownColumns.append(formats->tableWidget()->item(row, 0)->text());
        formats->setValueCombo()->setCurrentIndex(ExcelFormatText);
        QTest::mouseClick(formats->setButton(), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    chooseItem(rowEditor<ExcelColumnFormatsWidget>(pane, "Formatting:")->comboBox(), excelFormatModeName(2));
    QCOMPARE(f.dialogs.dialogs(), QStringList{"ExcelColumnFormatsDialog"});
    QCOMPARE(shownColumns, (QStringList{"name", "qty"}));
    QCOMPARE(f.output->excelFormatting(), 2);
    QCOMPARE(f.output->excelColumnFormatList(), (QList<int>{ExcelFormatText, ExcelFormatText}));
    QCOMPARE(f.undo.steps(), QStringList{"'Formatting' change"});

    // Cancelled from the ellipsis: the list stays.
    f.undo.clear();
    QTest::mouseClick(rowEditor<ExcelColumnFormatsWidget>(pane, "Formatting:")->manualButton(), Qt::LeftButton);
    QCOMPARE(f.output->excelColumnFormatList(), (QList<int>{ExcelFormatText, ExcelFormatText}));
}

void TestOutputItemWidget::manualJsonTypesWithoutUpstream()
{
    IoPaneFixture f;
    auto *output = f.add(new OutputNode(FileTypeJson, f.dir.filePath("out.json"), QString(), QString()));
    auto *pane = f.show<OutputItemWidget>(output);
    int rows = -1;
    f.dialogs.handleDialog([&rows](QDialog *dialog) {
        auto *types = static_cast<ColumnChoicesDialog *>(dialog);
        rows = types->tableWidget()->rowCount();
        QTest::mouseClick(types->setButton(), Qt::LeftButton);
        // Nothing to set: the button turns itself off.
        return types->setButton()->isEnabled() ? int(QDialog::Rejected) : int(QDialog::Accepted);
    });
    chooseItem(rowEditor<JsonColumnTypesWidget>(pane, "Value types:")->comboBox(), jsonTypesModeName(2));
    QCOMPARE(f.dialogs.dialogs(), QStringList{"JsonColumnTypesDialog"});
    QCOMPARE(rows, 0);
    QCOMPARE(output->jsonTypes(), 2);
    QVERIFY(output->jsonColumnTypeHash().isEmpty());
}

void TestOutputItemWidget::encodingGreysByteOrderMark()
{
    OutputFixture f("out.csv");
    auto *pane = f.show<OutputItemWidget>(f.output);
    QCheckBox *bom = checkBox(pane, "Byte Order Mark");
    QVERIFY(bom->isEnabled());
    chooseItem(rowEditor<QComboBox>(pane, "Encoding:"), "ISO-8859-1");
    QCOMPARE(f.output->encoding(), QStringLiteral("ISO-8859-1"));
    QVERIFY(!bom->isEnabled());
    QVERIFY(bom->isVisibleTo(pane));
}

void TestOutputItemWidget::writeModeAsksForSharedFileCheck()
{
    OutputFixture f("out.csv");
    auto *pane = f.show<OutputItemWidget>(f.output);
    QSignalSpy checks(&f.pane, &ItemPane::checkSharedOutputFilesRequested);
    chooseItem(rowEditor<WriteModeWidget>(pane, "Write mode:")->writeModeComboBox(), writeModeName(2));
    QCOMPARE(f.output->writeMode(), 2);
    QCOMPARE(f.undo.steps(), QStringList{"'Write mode' change"});
    QTRY_COMPARE(checks.count(), 1);
    // Append shows "if empty" beside "write header".
    QVERIFY(checkBox(pane, "if empty")->isVisibleTo(pane));
}

QTEST_MAIN(TestOutputItemWidget)
#include "tst_outputitemwidget.moc"
