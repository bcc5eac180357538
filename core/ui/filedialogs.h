#pragma once

#include <QFileDialog>

// The dialog options with Qt's own dialog unless the preference asks for the
// platform's.
QFileDialog::Options fileDialogOptions(QFileDialog::Options options = QFileDialog::Options());

// The save dialog. A chosen name without extension gets the selected filter's
// extension; empty when cancelled.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter);

// Runs the file dialog through the dialog service: the dialog's result code
// (Rejected when a run without a person answers).
int execFileDialog(QFileDialog *dialog);
// The open or save dialog run through the dialog service, so that unattended runs
// and tests answer it: the chosen file, empty when cancelled. selectedFilter (may
// be null) preselects a filter and receives the one chosen; a saved name without
// extension gets that filter's extension. The save dialog asks before replacing
// unless options hold QFileDialog::DontConfirmOverwrite (for a caller that may
// write another file than the one typed, and asks about that one itself).
QString execFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &caption, const QString &dir,
                       const QString &filter, QString *selectedFilter,
                       QFileDialog::Options options = QFileDialog::Options());
