#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class HighlightEmptyLineEdit;

// The one-line file location of the input and output panes: a path, optionally
// followed by Excel sheet names in square brackets, and a button that opens the
// open or save dialog. A new location the widget accepts is announced by
// pathChanged(); the panes then store it.
class BrowseFileWidget : public QWidget
{
    Q_OBJECT

public:
    // role: 0 reading, 1 writing, 2 writing without asking before replacing a typed
    // existing file.
    BrowseFileWidget(QWidget *parent, const QString &path, int role, bool multipleSheets);

    // The field's text, or without sheet the text before the bracket part.
    QString path(bool withSheet) const;
    QString sheetName() const;
    QStringList sheetNames() const;
    int isForWriting() const { return m_role; }
    bool multipleSheets() const { return m_multipleSheets; }
    QString lastPath() const { return m_lastPath; }
    // Sets the text as the last accepted one; emits nothing.
    void setPath(const QString &path);

signals:
    void pathChanged();

public slots:
    void onBrowseClicked();

protected slots:
    void onPathEdited();

private:
    QString chooseInputFile(const QString &startPath);
    void warnBlocked(const QString &path);

    HighlightEmptyLineEdit *m_edit;
    int m_role;
    bool m_multipleSheets;
    QString m_lastPath;
};
