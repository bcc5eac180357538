#pragma once

#include <QComboBox>

// The write-mode combo box: while it is enabled and closed, "Disabled" is shown in
// the warning colour, so that a switched-off output stands out.
class WriteModeComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit WriteModeComboBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
