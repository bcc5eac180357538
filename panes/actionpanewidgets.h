#pragma once

#include <QList>
#include <QWidget>

class ActionButton;
class CollapsibleHeaderLabel;
class Connection;
class DelayedFilterEdit;
class HighlightUncheckedCheckBox;
class Node;
class QComboBox;
class QScrollArea;
class QVBoxLayout;
class Transform;
class TransformButton;

// The controls of the action pane: the Input, Transform and Output sections with
// their buttons, the transforms' category choice, advanced switch and keyword
// filter. A click only emits a signal; the window adds the item.
class ActionPaneWidgets : public QWidget
{
    Q_OBJECT

public:
    // One button per prototype, in the list's order (the application keeps them
    // sorted by name and owns them).
    ActionPaneWidgets(QWidget *parent, const QList<Transform *> &prototypes);
    // Keeps the advanced switch for the next start.
    ~ActionPaneWidgets() override;

    ActionButton *outputButton() const { return m_outputButton; }
    QList<TransformButton *> transformButtons() const { return m_transformButtons; }
    void resetFilter();
    void focusFilter();
    void showInputButtonTip();
    void updateColors();
    void updateStyle();
    // All the items of the diagram: the sections shown depend on them.
    void updateForNodes(const QList<Node *> &nodes);
    // Greys the buttons that do not apply to the selection (when the preference
    // asks for it) and shows the next one-time hint.
    void enableButtonsForSelection(const QList<Node *> &selectedNodes,
                                   const QList<Connection *> &selectedConnections);

    // The keyword filter's words: lower case, "," and "-" as spaces, other
    // punctuation dropped.
    static QStringList filterWords(const QString &text);

signals:
    void inputFileClicked();
    void inputClipboardClicked();
    void addedTransform(Transform *transform);
    void outputFileClicked();
    void scrollSoVisible(QWidget *w);
    void highlightTransformNodes(bool on, int transformType);

protected slots:
    void onTransformButtonClicked();
    void onCategoryChanged();
    void onAdvancedChanged();
    void onMatchTextChanged();
    void onHoverStatusChange(bool on);

private:
    void filterButtons();
    QScrollArea *scrollArea() const;

    QVBoxLayout *m_layout;
    CollapsibleHeaderLabel *m_inputHeader;
    ActionButton *m_inputFileButton;
    ActionButton *m_inputClipboardButton;
    CollapsibleHeaderLabel *m_transformHeader;
    QVBoxLayout *m_transformControlsLayout;
    QComboBox *m_categoryCombo;
    HighlightUncheckedCheckBox *m_advancedCheck;
    DelayedFilterEdit *m_filterEdit;
    QList<TransformButton *> m_transformButtons;
    CollapsibleHeaderLabel *m_outputHeader;
    ActionButton *m_outputButton;
    int m_inputCount = 0;
    int m_transformCount = 0;
};
