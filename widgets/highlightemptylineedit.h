#pragma once

#include <QLineEdit>

// A line edit framed in the warning colour while it is empty (spaces count as text).
class HighlightEmptyLineEdit : public QLineEdit
{
public:
    explicit HighlightEmptyLineEdit(QWidget *parent = nullptr);

    void setHighlightWhenEmpty(bool on);
    bool highlightWhenEmpty() const { return m_highlightWhenEmpty; }
    // Each key first selects the whole text, so a typed character replaces it (for
    // one-character fields).
    void setSelectAllOnKeyPress(bool on) { m_selectAllOnKeyPress = on; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlightWhenEmpty = true;
    bool m_selectAllOnKeyPress = false;
};
