// Writes the example document people.transform with the program's own document
// writer: an input item reading people.csv (alias "in") connected to an output item
// writing result.csv (alias "out"), both in the folder given as the argument.
//
//     build/examples/make_example_document examples
//
// The document is stored as if it lay in /opt/quarrow/examples; wherever it really
// is, the program finds the files beside it, and -file in=... -file out=... point
// the items anywhere else.
#include "document/batchsettings.h"
#include "document/documentfile.h"
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/filetype.h"
#include "io/inputnode.h"
#include "io/outputnode.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The locale the document names; the window asks about it only when it differs.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: make_example_document <folder>\n";
        return 2;
    }
    const QString storedFolder = QStringLiteral("/opt/quarrow/examples");

    GraphScene scene;
    auto *input = new InputNode(FileTypeDelimited, storedFolder + QStringLiteral("/people.csv"), QString(),
                                QStringLiteral("in"), 0, QString());
    input->setPos(0, 0);
    scene.addItem(input);
    auto *output = new OutputNode(FileTypeDelimited, storedFolder + QStringLiteral("/result.csv"), QString(),
                                  QStringLiteral("out"));
    output->setPos(300, 0);
    scene.addItem(output);
    scene.addItem(new Connection(input, output));

    const QString notes = QStringLiteral(
        "Reads people.csv and writes it again as result.csv.\n"
        "Run it without the window:\n"
        "quarrow -cli people.transform -file in=people.csv -file out=result.csv -verbose");
    const QString text = documentText(scene, notes, BatchSettings(), storedFolder + QStringLiteral("/people.transform"),
                                      true);
    const QString path = QDir(arguments.at(1)).filePath(QStringLiteral("people.transform"));
    QString error;
    if (!saveDocumentText(nullptr, path, text, &error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    QTextStream(stdout) << "Wrote " << QDir::toNativeSeparators(path) << '\n';
    return 0;
}
