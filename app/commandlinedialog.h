#pragma once

#include <QDialog>

#include <memory>

class GraphScene;
class QPushButton;

namespace Ui {
class CommandLineDialog;
}

// Shows the command that runs the open document without the window, with the
// warnings about items the command cannot address, and copies it.
class CommandLineDialog : public QDialog
{
    Q_OBJECT

public:
    CommandLineDialog(QWidget *parent, const QString &commandText, const QString &warnings);
    ~CommandLineDialog() override;

protected slots:
    void onCopy();
    void onHelpRequested();

private:
    std::unique_ptr<Ui::CommandLineDialog> m_ui;
    QPushButton *m_copyButton = nullptr;
};

// What the main window's command-line action does: the command for the diagram in
// scene, saved at documentPath (empty when never saved), shown modally over parent.
void showCommandLineDialog(const GraphScene &scene, const QString &documentPath, QWidget *parent);
