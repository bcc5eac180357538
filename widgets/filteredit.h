#pragma once

#include <QLineEdit>
#include <QPixmap>

class QToolButton;

// A search field: a magnifier on the left, a clear button on the right while there
// is text, a grey hint while it is empty and unfocused, rounded corners. Escape
// clears it.
class FilterEdit : public QLineEdit
{
    Q_OBJECT
public:
    FilterEdit(QWidget *parent, const QString &hint, bool compact);
    ~FilterEdit() override;

    void setHint(const QString &hint);
    QString hint() const { return m_hint; }
    // Reloads the icons and the style sheet for the current appearance.
    void updateStyle();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void updateCloseButton(const QString &text);

private:
    QString m_hint;
    int m_radius = 0;
    QPixmap m_searchIcon;
    QPixmap m_cancelIcon;
    QToolButton *m_clearButton;
    bool m_compact;
};
