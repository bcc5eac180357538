#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;

// The two questions asked when a document that runs by itself is opened: whether
// to switch automatic running off, and whether to disable its outputs. Both list
// the files the outputs would write; accepting means "disable". Only the button
// that keeps things as they are ends with DisableDialogKeepResult: Escape and the
// close button reject the question, and a rejected question disables too, so that
// backing out of it writes nothing.
constexpr int DisableDialogKeepResult = 2;

class DisableAutoRunDlg : public QDialog
{
    Q_OBJECT

public:
    DisableAutoRunDlg(QWidget *parent, const QString &documentPath, const QStringList &outputFiles);
};

class DisableOutputsDlg : public QDialog
{
    Q_OBJECT

public:
    DisableOutputsDlg(QWidget *parent, const QString &documentPath, const QStringList &outputFiles);
};
