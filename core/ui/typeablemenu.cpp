#include "core/ui/typeablemenu.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

QString squeezed(const QString &text)
{
    QString result = text.toLower();
    result.remove(QLatin1Char(' '));
    return result;
}

} // namespace

TypeableMenu::TypeableMenu(const QPoint &pos, const QString &title, QWidget *parent, const QString &initialText)
    : QMenu(title, parent)
    , m_pos(pos)
    , m_typed(initialText)
{
    m_typed.remove(QLatin1Char(' '));
}

void TypeableMenu::keyPressEvent(QKeyEvent *event)
{
    QMenu::keyPressEvent(event);
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    const int key = event->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        m_typed += QChar(key).toLower();
        filterActions();
    } else if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && !m_typed.isEmpty()) {
        m_typed.chop(1);
        filterActions();
    }
}

void TypeableMenu::leaveEvent(QEvent *event)
{
    // As the user types, the list shrinks and moves away from under a pointer that
    // did not move; the window system reports that as leaving. The typed choice
    // stays active, so that one Return takes it.
    QAction *kept = activeAction();
    QMenu::leaveEvent(event);
    if (!m_typed.isEmpty() && kept && kept->isVisible() && !activeAction())
        setActiveAction(kept);
}

void TypeableMenu::filterActions()
{
    const QString filter = m_typed.toLower();
    const QList<QAction *> all = actions();
    if (filter.isEmpty()) {
        for (QAction *action : all)
            action->setVisible(true);
        setActiveAction(nullptr);
    } else {
        QAction *firstVisible = nullptr;
        QAction *firstStarting = nullptr;
        for (QAction *action : all) {
            const QString text = squeezed(action->text());
            const bool visible = !text.isEmpty() && text.contains(filter);
            action->setVisible(visible);
            if (!visible)
                continue;
            if (!firstVisible)
                firstVisible = action;
            if (!firstStarting && text.startsWith(filter))
                firstStarting = action;
        }
        QAction *active = activeAction();
        if (!active || !active->isVisible()) {
            if (QAction *best = firstStarting ? firstStarting : firstVisible)
                setActiveAction(best);
        }
    }
    // The menu takes its new size only once the event loop has run.
    QTimer::singleShot(0, this, &TypeableMenu::onSizeChanged);
}

void TypeableMenu::onSizeChanged()
{
    QPoint point = m_pos;
    QAction *active = activeAction();
    if (active)
        point.ry() -= actionGeometry(active).top();
    move(point);
    setActiveAction(active);
}
