#include "core/ui/filedialogs.h"

#include "core/paths.h"
#include "core/ui/dialogservice.h"
#include "core/ui/widgethelpers.h"
#include "settings/settings.h"

#include <QDir>
#include <QEvent>

namespace {
// Fits each window it watches to its screen as the window shows.
class ScreenFitter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            fitWindowToScreen(static_cast<QWidget *>(watched));
        return false;
    }
};
} // namespace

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
    if (chosen.isEmpty())
        return QString();
    return withFilterExtension(chosen, *selectedFilter);
}

int execFileDialog(QFileDialog *dialog)
{
    // Qt's own dialog takes its size as it shows, at 200% taller than a small
    // screen: it is kept within the screen then, as the other dialogs are. (The
    // platform's dialog, where one is used, is never shown itself.)
    ScreenFitter fitter;
    dialog->installEventFilter(&fitter);
    const int result = execDialog(dialog, QDialog::Rejected);
    dialog->removeEventFilter(&fitter);
    return result;
}

QString execFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &caption, const QString &dir,
                       const QString &filter, QString *selectedFilter)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setOptions(fileDialogOptions());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    if (execFileDialog(&dialog) != QDialog::Accepted)
        return QString();
    const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().value(0));
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    if (chosen.isEmpty() || mode == QFileDialog::AcceptOpen)
        return chosen;
    return withFilterExtension(chosen, dialog.selectedNameFilter());
}
