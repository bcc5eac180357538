#pragma once

#include <QComboBox>

class QCompleter;

// An editable combo box of columns in which typing offers the columns whose name
// contains the text, in any case. Leaving it takes the column typed exactly, and
// reports finished().
class CompleterComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CompleterComboBox(QWidget *parent = nullptr);

    QCompleter *columnCompleter() const { return m_completer; }

signals:
    void finished();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCompleter *m_completer;
};
