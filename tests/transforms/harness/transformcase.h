#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One golden case of a transform: a folder under tests/transforms/<category>/<kind>/
// holding the inputs, the options as a document stores them, and what the run must
// give. See tests/transforms/README.md for the files and their form. In a namespace of
// its own: the program's class of the Case transform has the same name.
namespace golden {
struct TransformCase
{
    // Reads the case in folder; on a malformed case sets *error and returns false.
    bool load(const QString &folder, QString *error);

    QString folder;
    // "<category>/<kind>/<case>", as the test rows name it.
    QString name;
    // The transform's kind (its class name without "Transform"), from the folder.
    QString kind;
    // input.csv, or input1.csv, input2.csv, ... top to bottom.
    QStringList inputPaths;
    // (option key, stored text) in file order.
    QList<QPair<QString, QString>> options;

    // From case.txt.
    QString locale = QStringLiteral("en_US");
    // Empty: the program's defaults for the locale.
    QStringList dateFormats;
    bool inputHeader = true;
    bool resultHeader = true;
    bool commandLine = false;

    QString expectedTablePath() const;
    QString expectedMessagesPath() const;
    // The lines of messages.txt without comments and blank lines; empty when the
    // file is missing.
    QStringList expectedMessages() const;

private:
    // One "key: value" line of case.txt; false for an unknown key or value.
    bool setOption(const QString &key, const QString &value, bool *resultHeaderGiven);
};
} // namespace golden
using golden::TransformCase;

// Every case below root (category/kind/case folders), sorted by name; a folder that
// holds an options.txt or an input file is a case.
QStringList transformCaseFolders(const QString &root);
