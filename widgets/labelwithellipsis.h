#pragma once

#include <QLabel>

// A one-line label that cuts its text with an ellipsis to fit its width and then
// shows the whole text as its tool tip.
class LabelWithEllipsis : public QLabel
{
    Q_OBJECT

public:
    explicit LabelWithEllipsis(const QString &text, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_fullText;
};
