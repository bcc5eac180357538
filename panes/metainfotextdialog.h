#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// Edits an input's meta-information text; the "Insert:" list puts a variable's
// token at the cursor.
class MetaInfoTextDialog : public QDialog
{
    Q_OBJECT

public:
    MetaInfoTextDialog(QWidget *parent, const QString &text, bool withFileVariables);

    QString text() const;
    QLineEdit *textEdit() const { return m_textEdit; }
    QComboBox *variableCombo() const { return m_metaInfoComboBox; }
    QPushButton *clearButton() const { return m_cleaPushButton; }

protected slots:
    void onVariableSelected();
    void onClearClicked();
    void onHelpRequested();

private:
    QLineEdit *m_textEdit;
    QPushButton *m_cleaPushButton;
    QComboBox *m_metaInfoComboBox;
};
