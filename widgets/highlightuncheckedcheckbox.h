#pragma once

#include <QCheckBox>

// A check box whose text shows in the warning colour while it is unchecked.
class HighlightUncheckedCheckBox : public QCheckBox
{
public:
    HighlightUncheckedCheckBox(const QString &text, QWidget *parent = nullptr);

    // Repaints, after the colour theme changed.
    void updateStyle();

protected:
    void paintEvent(QPaintEvent *event) override;
};
