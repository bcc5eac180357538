#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QTreeWidget;

// The open-recent window: the recent documents that still exist, with their folder
// and last change, filtered by age, and the choice of what opens at start-up.
class OpenRecentDialog : public QDialog
{
    Q_OBJECT

public:
    // entries: the long recent list as stored; documentPath: the open document,
    // left out; baseDir: what relative entries are resolved against (portable use).
    OpenRecentDialog(QWidget *parent, const QStringList &entries, const QString &documentPath,
                     const QString &baseDir = QString());
    // Stores the filter, the start-up choice, the column widths and the geometry,
    // accepted or not.
    ~OpenRecentDialog() override;

    // The location of the first selected row; empty when none is selected.
    QString selectedFile() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onChangeDateFilter();
    void updateButtonStatus();

private:
    void buildForm();
    // The combo gives way no further than its current choice needs.
    static void keepChoiceWhole(QComboBox *combo);
    void fitModifiedColumn();
    // Shares the table's width as shown: the last-modified time whole, the name and
    // location columns giving way for it where the table is short of room (where
    // neither shows whole, each keeps at least its half of what is left, or what it
    // needs of it), and taking room back for their texts where it has room to spare.
    void fitColumnsToTable();

    QStringList m_entries;
    QString m_documentPath;
    QString m_baseDir;
    QTreeWidget *m_listView = nullptr;
    QComboBox *m_lastModifiedCombo = nullptr;
    QComboBox *m_startOpenComboBox = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
