#include "core/ui/filedialogs.h"

#include "core/paths.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>

QFileDialog::Options fileDialogOptions(QFileDialog::Options options)
{
    const Settings *store = settings();
    if (store && !store->useNativeFileDialogs())
        options |= QFileDialog::DontUseNativeDialog;
    return options;
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter)
{
    QString ownFilter;
    if (!selectedFilter)
        selectedFilter = &ownFilter;
    const QString chosen = QDir::toNativeSeparators(
        QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter, fileDialogOptions()));
    // Let the window repaint where the dialog was.
    QCoreApplication::processEvents();
    if (chosen.isEmpty())
        return QString();
    return withFilterExtension(chosen, *selectedFilter);
}
