/*
 * Sets up file dialogs and turns their outcome into a path with native separators, or an empty
 * string on cancel. Both ways of asking take their options from fileDialogOptions() and pass a
 * name to save through withFilterExtension().
 */
#include "core/ui/filedialogs.h"

#include "core/paths.h"
#include "core/ui/dialogservice.h"
#include "settings/settings.h"

#include <QDir>

QFileDialog::Options fileDialogOptions(QFileDialog::Options options)
{
    const Settings *store = settings();
    // The flag is only added, never cleared: a caller's own DontUseNativeDialog holds whatever the
    // preference, and without settings the options stay as passed.
    if (store && !store->useNativeFileDialogs())
        options |= QFileDialog::DontUseNativeDialog;
    return options;
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter)
{
    QString ownFilter;
    // The extension depends on the filter chosen, so it is received even when the caller does not
    // ask for it.
    if (!selectedFilter)
        selectedFilter = &ownFilter;
    const QString chosen = QDir::toNativeSeparators(
        QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter, fileDialogOptions()));
    if (chosen.isEmpty())
        return QString();
    return withFilterExtension(chosen, *selectedFilter);
}

int execFileDialog(QFileDialog *dialog)
{
    return execDialog(dialog, QDialog::Rejected);
}

QString execFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &caption, const QString &dir,
                       const QString &filter, QString *selectedFilter, QFileDialog::Options options)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setOptions(fileDialogOptions(options));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    if (execFileDialog(&dialog) != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string for an empty selection, where at(0) would be out of range.
    const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().value(0));
    // Written only after acceptance; a cancelled dialog leaves the caller's filter as it was.
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    if (chosen.isEmpty() || mode == QFileDialog::AcceptOpen)
        return chosen;
    return withFilterExtension(chosen, dialog.selectedNameFilter());
}
