#pragma once

#include <QComboBox>

// A combo box whose text shows in the warning colour while any item but the last
// is current (the last item is the safe choice, such as "all rows").
class HighlightNotLastItemCombo : public QComboBox
{
public:
    explicit HighlightNotLastItemCombo(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
