#pragma once

#include <QColor>
#include <QLabel>

// Shows a colour; a click, Space or Return lets the user pick another in the colour
// dialog.
class ColorButton : public QLabel
{
    Q_OBJECT

public:
    explicit ColorButton(QWidget *parent = nullptr, const QColor &color = QColor());
    ~ColorButton() override;

    QColor color() const { return m_color; }
    // Shows the colour; emits nothing.
    void setColor(const QColor &color);

signals:
    void clicked();
    void colorChanged(const QColor &color);

public slots:
    void onChangeColor();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QColor m_textColor;
};
