#pragma once

#include <QFileDialog>

// The dialog options with Qt's own dialog unless the preference asks for the
// platform's.
QFileDialog::Options fileDialogOptions(QFileDialog::Options options = QFileDialog::Options());

// The save dialog. A chosen name without extension gets the selected filter's
// extension; empty when cancelled.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter);
