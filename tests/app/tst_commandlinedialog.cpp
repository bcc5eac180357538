/*
 * Checks the shell command made from a diagram and the dialog that shows it. One test builds small
 * scenes with addInput and addOutput and compares the command's text and warnings. Another runs a
 * scene inside the test, then gives the command to a real shell, and the two output files must be
 * equal. The dialog test passes in fixed texts and needs no scene. Each test that compares
 * something starts with a TestSettings of its own, made before its scene or dialog.
 */
#include "app/commandlinedialog.h"
#include "app/commandlinetext.h"
#include "core/filetype.h"
#include "core/options.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "tests/app/quarrowprocess.h"
#include "tests/app/testdocuments.h"
#include "tests/settings/testsettings.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {
InputNode *addInput(GraphScene &scene, const QString &alias, const QString &path = QStringLiteral("/data/in.csv"))
{
    auto *input = new InputNode(FileTypeDelimited, path, QString(), alias, 0, QString());
    input->setAlias(alias);
    scene.addItem(input);
    return input;
}

// With a null from, the output stays unconnected. Otherwise the connection is added after both of
// its ends are in the scene.
OutputNode *addOutput(GraphScene &scene, const QString &alias, Node *from,
                      const QString &path = QStringLiteral("/data/out.csv"))
{
    auto *output = new OutputNode(FileTypeDelimited, path, QString(), alias);
    output->setAlias(alias);
    // The count is taken before this output is added: the first lies at y 0, the second at 100, so
    // that they do not share a place.
    output->setPos(QPointF(300, 100 * scene.outputNodes(false).size()));
    scene.addItem(output);
    if (from)
        scene.addItem(new Connection(from, output));
    return output;
}
} // namespace

class TestCommandLineDialog : public QObject
{
    Q_OBJECT

private slots:
    void warnings_data();
    void warnings();
    void theCommandRunsInAShellAsTheWindowRuns();
    void dialogShowsAndCopiesTheCommand();
};

void TestCommandLineDialog::warnings_data()
{
    QTest::addColumn<QString>("diagram"); // which of the diagrams below to build
    QTest::addColumn<QStringList>("warnings"); // in any order

    QTest::newRow("connected pair") << "pair" << QStringList();
    // Each item drops out for want of a connection before its alias is looked at, so the input's
    // empty alias brings no 'Empty input alias.'
    QTest::newRow("connection is tested before the alias")
        << "disconnected"
        << QStringList{"Input with alias '' is not connected to an output and will be ignored.",
                       "No inputs that can be used.",
                       "No outputs that can be used.",
                       "Output with alias 'out' is not connected to an input and will be ignored."};
    // The inputs are 'in', 'in' and ''; the outputs 'in', '', 'o', 'o', 'o2' and 'o3'. A repeated
    // alias is told once, and 'in' once more for being on both sides.
    QTest::newRow("empty and repeated aliases")
        << "aliases"
        << QStringList{"Alias 'in' occurs for both input and output.", "Empty input alias.", "Empty output alias",
                       "Input alias 'in' occurs more than once.", "Output alias 'o' occurs more than once."};
    // Both outputs are left out, one as disabled and one for its missing column, so none is
    // usable. The input is connected and draws no warning.
    QTest::newRow("disabled and multiple-files outputs")
        << "outputs"
        << QStringList{"Files column not set for multi-file output with alias 'multi'.",
                       "No outputs that can be used.",
                       "Output with alias 'off' has 'Write mode'='Disabled' and will be ignored."};
}

void TestCommandLineDialog::warnings()
{
    QFETCH(QString, diagram);
    QFETCH(QStringList, warnings);

    TestSettings settingsStore;
    GraphScene scene;
    // A clipboard input gives neither a token nor a warning.
    scene.addItem(new InputNode(FileTypeDelimited, QStringLiteral("a,b"), 0, QString()));
    if (diagram == "pair") {
        addOutput(scene, "out", addInput(scene, "in"));
    } else if (diagram == "disconnected") {
        addInput(scene, "");
        addOutput(scene, "out", nullptr);
    } else if (diagram == "aliases") {
        InputNode *in = addInput(scene, "in");
        for (const char *alias : {"in", "", "o", "o"})
            addOutput(scene, alias, in);
        addOutput(scene, "o2", addInput(scene, "in"));
        addOutput(scene, "o3", addInput(scene, ""));
    } else {
        InputNode *in = addInput(scene, "in");
        addOutput(scene, "off", in)->setWriteMode(WriteModeDisabled);
        addOutput(scene, "multi", in)->setOutputType(OutputMultipleFiles);
    }

    // The empty document path still takes its place in the command, as ''.
    const CommandLineText command = commandLineText(scene, "/opt/quarrow", QString());
    QVERIFY(command.text.startsWith("'/opt/quarrow' '' "));
    QVERIFY(command.text.endsWith(" -cli -verbose"));
    if (diagram == "pair")
        QCOMPARE(command.text, "'/opt/quarrow' '' -file 'in=/data/in.csv' -file 'out=/data/out.csv' -cli -verbose");
    // Splitting an empty string gives a list with one empty entry, which would not equal a row's
    // empty list.
    QStringList actual = command.warnings.isEmpty() ? QStringList() : command.warnings.split('\n');
    // Only the actual lines are sorted, so a row has to list its warnings in sorted order.
    actual.sort();
    QCOMPARE(actual, warnings);
}

void TestCommandLineDialog::theCommandRunsInAShellAsTheWindowRuns()
{
    TestSettings settingsStore;
    QuarrowProcess quarrow;
    // Names a shell would split, unquote or expand if the command did not quote them.
    const QString folder = quarrow.path("it's $HOME \"here\"");
    QVERIFY(QDir().mkpath(folder));
    const QString input = folder + "/in put's $x.csv";
    const QString output = folder + "/out `date`.csv";
    writeFile(input, "name,city\nAnn,Oslo\nBob,\"Rome, Italy\"\n");

    GraphScene scene;
    // The stored input is never created, so a command that failed to pass the current paths could
    // not give the right output.
    InputNode *in = addInput(scene, "in", quarrow.path("stored.csv"));
    addOutput(scene, "out's", in, quarrow.path("stored-out.csv"));
    const QString document = folder + "/my doc.transform";
    writeTestDocument(scene, document);
    // What the window holds now differs from what was saved: the command carries it.
    in->setLocation(input, QString());
    qobject_cast<OutputNode *>(scene.outputNodes(false).first())->setLocation(output, QString());

    scene.run(0, false);
    QFile written(output);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray windowResult = written.readAll();
    // Closed because the same QFile is opened again after the shell has run.
    written.close();
    QVERIFY(windowResult.contains("Rome, Italy"));
    // Otherwise the file from the run inside the test could pass for the command's result.
    QVERIFY(QFile::remove(output));

    const CommandLineText command = commandLineText(scene, QStringLiteral(QUARROW_EXECUTABLE), document);
    QVERIFY2(command.warnings.isEmpty(), qPrintable(command.warnings));
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The command has to choose its platform by itself, and not take over one set for the tests.
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("HOME", quarrow.path("home"));
    shell.setProcessEnvironment(environment);
    shell.start("/bin/sh", {"-c", command.text});
    QVERIFY(shell.waitForFinished(60000));
    QVERIFY2(shell.exitCode() == 0, shell.readAllStandardError().constData());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), windowResult);
    // Nothing was written to the saved path either, so the location given by -file took its place.
    QVERIFY(!QFile::exists(quarrow.path("stored-out.csv")));
}

void TestCommandLineDialog::dialogShowsAndCopiesTheCommand()
{
    TestSettings settingsStore;
    // The warnings part is tested both empty, when it must be hidden, and filled.
    for (const QString &warnings : {QString(), QStringLiteral("Empty input alias.\nEmpty output alias")}) {
        CommandLineDialog dialog(nullptr, "'/opt/quarrow' '' -cli -verbose", warnings);
        dialog.show();
        QVERIFY(dialog.findChild<QLabel *>("m_label")->text().startsWith(
            "Copy the following text and paste it into a Shell command or script.\n"));
        auto *warningsEdit = dialog.findChild<QPlainTextEdit *>("m_warningsPlainTextEdit");
        QCOMPARE(warningsEdit->isVisible(), !warnings.isEmpty());
        QCOMPARE(dialog.findChild<QLabel *>("m_warningsLabel")->isVisible(), !warnings.isEmpty());
        if (!warnings.isEmpty())
            QCOMPARE(warningsEdit->toPlainText(), warnings);

        // The second round copies the same text as the first, so without this it would pass even
        // if the button did nothing.
        QGuiApplication::clipboard()->clear();
        QPushButton *copy = nullptr;
        for (QAbstractButton *button : dialog.findChild<QDialogButtonBox *>("m_buttonBox")->buttons()) {
            if (button->text() == "Copy")
                copy = qobject_cast<QPushButton *>(button);
        }
        QVERIFY(copy);
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("'/opt/quarrow' '' -cli -verbose"));
    }
}

QTEST_MAIN(TestCommandLineDialog)
#include "tst_commandlinedialog.moc"
