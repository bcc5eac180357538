#include "core/ui/popupkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

bool isMoveKey(const QKeyEvent *key)
{
    // Alt with an arrow is the popup's own command (closing a drop-down list), which
    // it handles as a shortcut itself.
    if (key->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return false;
    }
}

} // namespace

PopupKeys::PopupKeys(QObject *parent) : QObject(parent) {}

void PopupKeys::install()
{
    static QPointer<PopupKeys> installed;
    if (installed || !qApp)
        return;
    installed = new PopupKeys(qApp);
    qApp->installEventFilter(installed);
}

bool PopupKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    QWidget *popup = QApplication::activePopupWidget();
    auto *widget = static_cast<QWidget *>(watched);
    if (!popup || (widget != popup && !popup->isAncestorOf(widget)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!isMoveKey(key))
        return false;
    // Accepted, the key is no shortcut: it goes to the popup as a key press.
    key->accept();
    return true;
}
