#pragma once

#include <QDialog>
#include <QPointer>

class Node;
class NodeColumnComboBox;
class ProgressStrip;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QTableWidget;
class Transform;

// Helps choose the key columns of a two-input transform: every key of the chosen
// key column of the top and of the bottom input, which keys occur on both sides,
// on one only or several times, and how many rows have no partner on the other
// side. The user tries other columns and the case option here; OK hands the
// choices back (applyTo).
class ExploreKeysDialog : public QDialog
{
    Q_OBJECT

public:
    // The key columns are combo positions: 0 none, k column k of that input.
    ExploreKeysDialog(QWidget *parent, Node *top, int topKeyColumn, Node *bottom, int bottomKeyColumn,
                      bool caseSensitive);
    ~ExploreKeysDialog() override;

    int topKeyColumn() const;
    int bottomKeyColumn() const;
    bool isCaseSensitive() const;
    // Writes the choices that differ from the transform's key and case options into
    // them, as one undo step; false, and no step, when none differs or the
    // transform has no such options.
    bool applyTo(Transform *transform) const;

    // "0", or the count in dark red with the locale's group separators.
    static QString countText(int n);
    // Closing ends the work under way.
    void done(int result) override;

    QTableWidget *keysTable() const { return m_keysTableWidget; }
    QTableWidget *topDuplicatesTable() const { return m_topDuplicatesTableWidget; }
    QTableWidget *bottomDuplicatesTable() const { return m_bottomDuplicatesTableWidget; }

protected slots:
    void onUpdateResults();
    void onToggleDuplicates();

private:
    void buildForm();
    bool evaluate();
    void clearResults();

    QPointer<Node> m_topNode;
    QPointer<Node> m_bottomNode;

    NodeColumnComboBox *m_topColComboBox;
    NodeColumnComboBox *m_bottomColComboBox;
    QCheckBox *m_caseSensitiveCheckBox;
    QComboBox *m_showMatchesComboBox;
    QCheckBox *m_duplicatesCheckBox;
    QLabel *m_keyResultsLabel;
    QLabel *m_rowResultsLabel;
    QTableWidget *m_keysTableWidget;
    QTableWidget *m_topDuplicatesTableWidget;
    QTableWidget *m_bottomDuplicatesTableWidget;
    ProgressStrip *m_progress;
    QDialogButtonBox *m_buttonBox;
};
