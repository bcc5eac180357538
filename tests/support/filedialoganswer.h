#pragma once

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

// Chooses a file in a file dialog that is on the screen, as a user does: goes to the
// file's folder, types its name, and accepts once the dialog gives that file back.
// Selecting is not enough on its own: while the name field has the focus the dialog
// leaves the field as it was, and until the dialog has read its folder the list's
// selection can still move under the name; accepting then makes the dialog ask a
// question of its own (no such file, or a folder opened instead), which nobody
// answers. After patienceMs it accepts anyway, with a warning.
inline void chooseFileInShownDialog(QFileDialog *dialog, const QString &path, int patienceMs = 30000)
{
    const QPointer<QFileDialog> files(dialog);
    const QFileInfo file(path);
    QString wanted = file.absoluteFilePath();
    if (!dialog->defaultSuffix().isEmpty() && !file.fileName().contains(QLatin1Char('.')))
        wanted += QLatin1Char('.') + dialog->defaultSuffix();
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const bool ready = QTest::qWaitFor(
        [&] {
            if (!files)
                return true;
            files->selectFile(path);
            if (name && name->text() != file.fileName())
                name->setText(file.fileName());
            return files->selectedFiles() == QStringList(wanted);
        },
        patienceMs);
    if (!files)
        return;
    if (!ready)
        qWarning("The file dialog gives %s, not %s", qPrintable(files->selectedFiles().join(QStringLiteral(", "))),
                 qPrintable(wanted));
    QMetaObject::invokeMethod(files, "accept"); // a protected slot
}
