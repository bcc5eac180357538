#pragma once

#include <QWidget>

class HighlightEmptyLineEdit;
class QComboBox;

// The column delimiter of a delimited text file: a combo box of the named
// delimiters and, for "Custom", a one-character field beside it. The owner reads
// delimiter() and customChar() on delimChanged() and stores them.
class DelimWidget : public QWidget
{
    Q_OBJECT
public:
    // withAutomatic offers "Automatic" first (inputs guess the delimiter).
    DelimWidget(QWidget *parent, int delimiter, QChar customChar, bool withAutomatic);

    // A Delimiter value, 0 to 9.
    int delimiter() const;
    // The null character while the field is empty.
    QChar customChar() const;

    QComboBox *comboBox() const { return m_combo; }
    HighlightEmptyLineEdit *customField() const { return m_custom; }

signals:
    void delimChanged();

public slots:
    void onComboChanged();

private:
    QComboBox *m_combo;
    HighlightEmptyLineEdit *m_custom;
};
