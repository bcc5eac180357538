#pragma once

#include <QComboBox>

// A combo box whose text shows in the warning colour while its first item (usually
// "none") is current. It takes the mouse wheel only while it has focus.
class HighlightFirstItemCombo : public QComboBox
{
public:
    explicit HighlightFirstItemCombo(QWidget *parent = nullptr);

    void setHighlightFirstItem(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlightFirstItem = true;
};

// Sets "QComboBox{ color: <warning colour>; }" while highlighted and no style sheet
// otherwise, only when that changes: a new style sheet schedules another paint.
void applyComboHighlight(QComboBox *combo, bool highlighted);
// Whether the combo's drop-down list is closed (the open list shows normal colours).
bool isComboListClosed(const QComboBox *combo);
