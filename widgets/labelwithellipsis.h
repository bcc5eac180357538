#pragma once

#include <QLabel>

// A one-line label that cuts its text with an ellipsis to fit its width and then
// shows the whole text as its tool tip. It asks for the room of the whole text but
// lets a layout narrow it to the ellipsis alone.
class LabelWithEllipsis : public QLabel
{
    Q_OBJECT

public:
    explicit LabelWithEllipsis(const QString &text, QWidget *parent = nullptr);

    // Replaces the whole text (QLabel::setText would set the shown, cut text).
    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }
    // The label's own tool tip: shown while the whole text is, and below the whole
    // text while it is cut.
    void setOwnToolTip(const QString &tip);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();
    void updateToolTip();
    int textWidth(const QString &text) const;
    // The label's width beside its text.
    int chromeWidth() const;
    QString m_fullText;
    QString m_ownToolTip;
};
