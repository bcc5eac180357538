#pragma once

#include "widgets/columnstablewidget.h"

// The grid of the rename editor: one row per upstream column, its current name on
// the left (greyed) and its new name on the right, edited in place. Rows whose new
// name differs show it in bold. The bulk actions change every new name and report
// the change as one contentChanged().
//
// New names live in the items; an edit field exists only for the cell being
// edited, so a table of hundreds of columns opens at once.
class RenameColumnsTableWidget : public ColumnsTableWidget
{
    Q_OBJECT
public:
    // Stands for "keep the current name" in a list of new names.
    static const QString noRenameMarker;

    explicit RenameColumnsTableWidget(QWidget *parent = nullptr);
    ~RenameColumnsTableWidget() override;

    // A new name missing from newNames, or given as the marker, is the old name.
    void setNames(const QStringList &oldNames, const QStringList &newNames);
    QString oldName(int row) const;
    QString newName(int row) const;
    // One entry per row: the new name, or the marker when it equals the old name.
    QStringList newNames() const;

    // Count the names that the change would alter and, with apply, alter them.
    // example receives the first change as "old"->"new". matchType: 0 text, 1 exact
    // text, 2 regular expression (an invalid one changes nothing).
    int addPrefixSuffix(bool prefix, const QString &text, bool skipIfPresent, bool apply, QString *example);
    int replaceInNames(int matchType, const QString &find, const QString &replaceWith, bool caseSensitive,
                       bool apply, QString *example);

    void updateChangedMarks();

public slots:
    void onUpper();
    void onLower();
    void onTitle();
    void onReplace();
    void onPrefixSuffix();
    void onUnique();
    void onReset();
    void onPaste();
    void onCopy();

protected slots:
    void onItemChanged();

private:
    void setNewName(int row, const QString &name);
    void onNameEdited(int row, const QString &name);
    template <typename Change>
    void changeEveryName(Change change);
    template <typename Candidate>
    int applyCandidates(Candidate candidate, bool apply, QString *example);
};
