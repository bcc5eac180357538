#pragma once

#include <QWidget>

class QComboBox;
class QToolButton;

// The "Meta info:" row of an input: where the meta information goes (not added,
// at start, at end, every row) and an ellipsis button that edits its text.
// Choosing a place while it was "Not added" opens the editor at once.
class MetaInfoWidget : public QWidget
{
    Q_OBJECT

public:
    MetaInfoWidget(QWidget *parent, int position, const QString &text, bool withFileVariables);

    // A MetaInfoPosition.
    int position() const;
    QString text() const { return m_text; }
    QComboBox *comboBox() const { return m_combo; }
    QToolButton *editButton() const { return m_button; }

signals:
    void changed();

protected slots:
    void onShowChanged();
    void onExpandClicked();

private:
    // Runs the text editor; true when it was accepted (the text may be the same).
    bool editText();

    QComboBox *m_combo;
    QToolButton *m_button;
    QString m_text;
    bool m_withFileVariables;
    int m_previousPosition;
};
