#pragma once

#include <QMenu>
#include <QPoint>
#include <QString>

// A popup menu that keeps only the actions matching the letters typed while it is
// open, the best match active and lying at the point where the menu was opened.
class TypeableMenu : public QMenu
{
    Q_OBJECT

public:
    // initialText: letters already typed (spaces are dropped).
    TypeableMenu(const QPoint &pos, const QString &title, QWidget *parent, const QString &initialText = QString());

    // Applies the typed text to the actions; call once after adding them.
    void filterActions();
    QString typedText() const { return m_typed; }

public slots:
    void onSizeChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPoint m_pos;
    QString m_typed;
};
