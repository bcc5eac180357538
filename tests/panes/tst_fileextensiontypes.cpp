/*
 * Checks how file extensions are mapped to file types, first in the editable grid and then through
 * the settings that look a path up. The grid tests call setFileTypes before setExtensionTypes, so
 * the type choices are known when rows are filled, and read the result back with extensionTypes().
 * The last test asks the settings for the type of paths with unknown extensions and answers the
 * dialog this raises from a script. Each test has its own TestSettings, so stored maps are not
 * shared between them.
 */
#include "tests/settings/testsettings.h"
#include "tests/support/scripteddialogs.h"

#include "core/filetype.h"
#include "panes/fileextensionstablewidget.h"
#include "panes/fileextensiontypedialog.h"
#include "panes/panedialogs.h"
#include "settings/fileextensions.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using ExtensionMap = QMap<QString, int>;
Q_DECLARE_METATYPE(ExtensionMap)

namespace {

// Column 1 holds the type combo as a cell widget. The cast gives null when the cell has no combo
// box, and callers use the result directly, so the row must exist.
QComboBox *typeCombo(const FileExtensionsTableWidget &grid, int row)
{
    return qobject_cast<QComboBox *>(grid.cellWidget(row, 1));
}

} // namespace

class TestFileExtensionTypes : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_settings = std::make_unique<TestSettings>(); }
    void cleanup()
    {
        // The question is set through a free function and not through m_settings, so it is cleared
        // separately, before the settings go.
        setFileTypeQuestion(nullptr);
        m_settings.reset();
    }
    void typedExtensions_data();
    void typedExtensions();
    void typesSortedByName();
    void addStartsTyping();
    void defaultsRestored();
    void unknownExtensionAsked();

private:
    std::unique_ptr<TestSettings> m_settings;
};

void TestFileExtensionTypes::typedExtensions_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("keys");
    // Case, the dot and the trailing space are dropped, so ".CSV " and "Csv" both become "csv" and
    // clash.
    QTest::newRow("same after normalising") << QStringList{".CSV ", "Csv"} << "Extension 'csv' appears more than once"
                                            << QStringList{"csv"};
    // Empty counts as an extension like any other here, so two untouched rows are duplicates of
    // each other.
    QTest::newRow("two left empty") << QStringList{"", ""} << "Extension '' appears more than once"
                                    << QStringList{""};
    // Dots go from inside the text as well: "t.x.t" becomes "txt". The null QString stands for no
    // error expected.
    QTest::newRow("different") << QStringList{"TSV", "t.x.t"} << QString() << QStringList{"tsv", "txt"};
}

void TestFileExtensionTypes::typedExtensions()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, error);
    QFETCH(QStringList, keys);
    FileExtensionsTableWidget grid(nullptr);
    grid.setFileTypes(inputFileTypes(false), defaultInputExtensionTypes());
    grid.setExtensionTypes({});
    for (const QString &text : typed) {
        grid.onAdd();
        // An empty entry leaves the new row just as onAdd() made it, as if the user had typed
        // nothing.
        if (!text.isEmpty())
            grid.setItem(grid.rowCount() - 1, 0, new QTableWidgetItem(text));
    }
    QString message;
    QCOMPARE(grid.checkDuplicates(&message), error.isNull());
    QCOMPARE(message, error.isNull() ? QString() : error);
    // The result is a map, so clashing rows collapse into one key although the grid still holds
    // both, as the row count below shows. That is why checkDuplicates() has to run before the map
    // is stored.
    QCOMPARE(grid.extensionTypes().keys(), keys);
    QCOMPARE(grid.rowCount(), typed.size());
}

void TestFileExtensionTypes::typesSortedByName()
{
    FileExtensionsTableWidget grid(nullptr);
    grid.setFileTypes(outputFileTypes(), defaultOutputExtensionTypes());
    // Fixed width is not written: it shows the first name and is stored as that type.
    grid.setExtensionTypes({{"md", FileTypeMarkdown}, {"fw", FileTypeFixedWidth}});
    // Rows follow the map's key order, not the order written above: "fw" is row 0 and "md" is row
    // 1.
    QComboBox *combo = typeCombo(grid, 1);
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names.append(combo->itemText(i));
    QStringList sorted = names;
    sorted.sort();
    QCOMPARE(names, sorted);
    QCOMPARE(names.size(), outputFileTypes().size());
    QCOMPARE(grid.extensionAt(0), QStringLiteral("fw"));
    QCOMPARE(typeCombo(grid, 0)->currentIndex(), 0);
    QCOMPARE(combo->currentText(), fileTypeName(FileTypeMarkdown));
    const ExtensionMap map = grid.extensionTypes();
    QCOMPARE(map.value("md"), int(FileTypeMarkdown));
    // The type behind "fw" is compared by name, since which type comes first depends on how the
    // names sort.
    QCOMPARE(fileTypeName(map.value("fw")), names.first());
    // A type that is not offered has no index.
    QCOMPARE(grid.indexForType(FileTypeFixedWidth), -1);
}

void TestFileExtensionTypes::addStartsTyping()
{
    FileExtensionsTableWidget grid(nullptr);
    grid.setFileTypes(inputFileTypes(false), {});
    grid.setExtensionTypes({{"csv", FileTypeDelimited}});
    QSignalSpy edits(&grid, &TableWidget::contentChanged);
    grid.onAdd();
    // Adding a row is reported once, even though it fills two cells.
    QCOMPARE(edits.count(), 1);
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.currentRow(), 1);
    // The extension cell of the new row becomes current, ready for typing.
    QCOMPARE(grid.currentColumn(), 0);
    QCOMPARE(typeCombo(grid, 1)->currentIndex(), 0);
    grid.selectRow(0);
    grid.onDel();
    QCOMPARE(edits.count(), 2);
    QCOMPARE(grid.rowCount(), 1);
    // Row 0 was "csv", so deleting it moves the added row, still without an extension, up to the
    // top.
    QCOMPARE(grid.extensionAt(0), QString());
}

void TestFileExtensionTypes::defaultsRestored()
{
    Settings &store = *m_settings->store();
    store.setInputFileExtensions({{"dat", FileTypeJson}});
    FileExtensionsTableWidget grid(nullptr);
    grid.setFileTypes(inputFileTypes(false), defaultInputExtensionTypes());
    grid.setExtensionTypes(store.inputFileExtensions());
    QCOMPARE(grid.rowCount(), 1);
    QSignalSpy edits(&grid, &TableWidget::contentChanged);
    grid.onDefault();
    // Replacing the whole content is reported as one edit, however many default rows are put in.
    QCOMPARE(edits.count(), 1);
    // Equality of the whole map also proves that "dat" is gone: the defaults replace the rows and
    // are not merged with them.
    QCOMPARE(grid.extensionTypes(), defaultInputExtensionTypes());
    QCOMPARE(grid.extensionAt(0), defaultInputExtensionTypes().firstKey());
    // Stored when the preferences are accepted.
    QString error;
    QVERIFY(grid.checkDuplicates(&error));
    store.setInputFileExtensions(grid.extensionTypes());
    QCOMPARE(store.inputFileExtensions(), defaultInputExtensionTypes());
}

void TestFileExtensionTypes::unknownExtensionAsked()
{
    ScriptedDialogs dialogs;
    registerPaneDialogs();
    Settings &store = *m_settings->store();
    QStringList offered;
    QString label;
    // Answers one dialog only. The later lookups return Delimited rather than Json, so this
    // handler did not serve them.
    dialogs.handleDialog([&](QDialog *dialog) {
        auto *combo = dialog->findChild<QComboBox *>("m_comboBox");
        for (int i = 0; i < combo->count(); ++i)
            offered.append(combo->itemText(i));
        label = dialog->findChild<QLabel *>("m_label")->text();
        // The type is looked up by item data, not by position, so the choice holds whatever order
        // the combo has.
        combo->setCurrentIndex(combo->findData(int(FileTypeJson)));
        return int(QDialog::Accepted);
    });
    QCOMPARE(store.inputFileTypeForPath(nullptr, "/d/a.dat", FileTypeDelimited, true), int(FileTypeJson));
    QCOMPARE(label, QStringLiteral("Select a default file type for extension 'dat'."));
    QStringList expected;
    for (int type : inputFileTypes(false))
        expected.append(fileTypeName(type));
    QCOMPARE(offered, expected);
    // The answer is stored under the extension, not the path, so it applies to every .dat file.
    QCOMPARE(store.readExtensionMap("input_file_extensions").value("dat"), int(FileTypeJson));

    // Cancelled: the default is used this time and nothing is stored, so the next
    // file of the kind asks again.
    QCOMPARE(store.outputFileTypeForPath(nullptr, "/d/b.qqq", FileTypeDelimited, true), int(FileTypeDelimited));
    QVERIFY(!store.readExtensionMap("output_file_extensions").contains("qqq"));
    QCOMPARE(store.outputFileTypeForPath(nullptr, "/d/c.qqq", FileTypeDelimited, true), int(FileTypeDelimited));
    // One dialog for "dat" and two for "qqq": the second "qqq" lookup asked again because the
    // first answer was not kept.
    QCOMPARE(dialogs.dialogs(),
             (QStringList{"FileExtensionTypeDialog", "FileExtensionTypeDialog", "FileExtensionTypeDialog"}));
}

QTEST_MAIN(TestFileExtensionTypes)
#include "tst_fileextensiontypes.moc"
