#pragma once

#include <QDialog>

class QLineEdit;

// "About Quarrow": product, version, build, copyright, the rows processed so far
// and the libraries in use.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent);

    // Widens the edit to show its whole text.
    static void fitLineEditWidth(QLineEdit *edit);
};

// Runs the about box over the parent.
void showAboutBox(QWidget *parent);
