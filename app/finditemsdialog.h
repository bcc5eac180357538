#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class FilterEdit;
class GraphScene;
class Node;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The Find Items tool window: finds the items of the diagram holding one or more
// words in the fields chosen and selects them, all at once or one after another.
// It searches the scene it was last given; a scene deleted meanwhile (replaced by
// undo) is never used.
class FindItemsDialog : public QWidget
{
    Q_OBJECT

public:
    FindItemsDialog(QWidget *parent, GraphScene *scene);
    // Stores the options and the geometry.
    ~FindItemsDialog() override;

    void setScene(GraphScene *scene);
    GraphScene *scene() const;
    // The find field restyled for the current appearance.
    void updateIcons();

    // The find text split at blanks, empty parts dropped.
    QStringList searchTerms() const;
    // The terms quoted and joined by AND or OR, then IN and the fields searched.
    QString searchDescription() const;

public slots:
    void onSelectAll();
    void onSelectNext();
    void onSelectPrev();
    void onUpdateButtons();

protected:
    bool event(QEvent *event) override;

private:
    struct BoxOption;
    static const BoxOption s_boxOptions[];

    void buildForm();
    // The places to search in on one line, or on two where the screen is too narrow
    // for one; true when that changed.
    bool fitFieldBoxesToScreen();
    void placeFieldBoxes(bool twoLines);
    QList<Node *> findMatches() const;
    void step(bool forward);
    void showSelection();
    QList<QCheckBox *> fieldBoxes() const;
    QList<QCheckBox *> kindBoxes() const;

    QPointer<GraphScene> m_scene;
    FilterEdit *m_findLineEdit = nullptr;
    QComboBox *m_matchingComboBox = nullptr;
    QCheckBox *m_inNamesCheckBox = nullptr;
    QCheckBox *m_inIdsCheckBox = nullptr;
    QCheckBox *m_inCommentsCheckBox = nullptr;
    QCheckBox *m_inOptionsCheckBox = nullptr;
    QCheckBox *m_inColNamesCheckBox = nullptr;
    QCheckBox *m_inDataCheckBox = nullptr;
    QCheckBox *m_inputsCheckBox = nullptr;
    QCheckBox *m_transformsCheckBox = nullptr;
    QCheckBox *m_outputsCheckBox = nullptr;
    QCheckBox *m_notesCheckBox = nullptr;
    QCheckBox *m_zoomSelectedCheckBox = nullptr;
    QCheckBox *m_caseSensitiveCheckBox = nullptr;
    QFormLayout *m_form = nullptr;
    QHBoxLayout *m_inLine = nullptr;
    QHBoxLayout *m_secondInLine = nullptr;
    QLabel *m_resultsLabel = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QPushButton *m_selectAllButton = nullptr;
    QPushButton *m_selectNextButton = nullptr;
    QPushButton *m_selectPrevButton = nullptr;
};
