#pragma once

#include "core/ui/dialogservice.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class QTextStream;

// Where the pictures of one appearance and scale go, and how many could not be
// written. Every picture is named "<what>-<appearance><suffix>.png".
class Pictures
{
public:
    Pictures(const QDir &folder, const QString &appearance, const QString &suffix, QTextStream &log);

    QString path(const QString &what) const;
    // Lets the event loop settle the widget (layouts, delayed fields) and writes it.
    bool save(QWidget *widget, const QString &what);
    // Something expected did not show: counted as a failure and printed.
    void fail(const QString &why);
    QTextStream &log() { return m_log; }
    int failures() const { return m_failures; }

private:
    QDir m_folder;
    QString m_appearance;
    QString m_suffix;
    QTextStream &m_log;
    int m_failures = 0;
};

// Shows every modal dialog the program runs instead of blocking on it: the dialog is
// drawn (once per tab of a tab widget it holds), written, closed and answered with
// Cancel. Messages are printed and take their default answer. Installed while it
// lives.
class PictureDialogs : public DialogService
{
public:
    explicit PictureDialogs(Pictures &pictures);
    ~PictureDialogs() override;
    PictureDialogs(const PictureDialogs &) = delete;
    PictureDialogs &operator=(const PictureDialogs &) = delete;

    // Runs open and writes the dialog it runs as "dialog-<what>"; a failure when none ran.
    void picture(const QString &what, const std::function<void()> &open);

    DialogAnswer message(QWidget *parent, const DialogMessage &message) override;
    int exec(QDialog *dialog, int unattendedResult) override;

private:
    Pictures &m_pictures;
    DialogService *m_previous;
    QString m_next;
    int m_shown = 0;
};

// File-name form of a display name: "Find/Replace" -> "find-replace".
QString pictureName(const QString &text);

// Several pictures on one sheet, for looking at many at a time: columns of them,
// each at most cellWidth wide, named underneath.
bool saveContactSheet(const QString &path, const QStringList &files, int columns, int cellWidth);
