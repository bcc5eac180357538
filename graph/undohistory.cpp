#include "graph/undohistory.h"

#include "core/ui/waitcursor.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "settings/settings.h"

#include <QKeyEvent>
#include <QTimer>

UndoHistory::UndoHistory(GraphScene *liveScene, QObject *parent)
    : QObject(parent), m_live(liveScene), m_runTimer(new QTimer(this))
{
    m_runTimer->setSingleShot(true);
    connect(m_runTimer, &QTimer::timeout, this, [this] {
        if (m_live)
            m_live->autoRun();
    });
}

UndoHistory::~UndoHistory()
{
    for (const QPointer<GraphScene> &entry : qAsConst(m_entries)) {
        if (entry && entry != m_live)
            delete entry.data();
    }
}

void UndoHistory::setLiveScene(GraphScene *scene)
{
    clear();
    m_live = scene;
}

bool UndoHistory::stopPendingRun()
{
    const bool pending = m_runTimer->isActive();
    m_runTimer->stop();
    return pending;
}

void UndoHistory::restartPendingRun()
{
    const Settings *store = settings();
    const double seconds = store ? store->processingDelay() : 2.0;
    m_runTimer->start(qMax(0, int(seconds * 1000.0)));
}

void UndoHistory::drop(int entry)
{
    const QPointer<GraphScene> scene = m_entries.takeAt(entry);
    if (scene && scene != m_live)
        delete scene.data();
}

void UndoHistory::prepareUndo(const QString &text)
{
    if (!m_live)
        return;
    QObject *field = TypingScope::field();
    // One more key in the field typed into: its step goes on.
    if (field && field == m_typingField && m_index == -1 && m_typingEntry && m_entries.value(0) == m_typingEntry)
        return;
    snapshot(text);
    followTyping(field);
}

void UndoHistory::followTyping(QObject *field)
{
    if (m_typingField && m_typingField != field)
        m_typingField->removeEventFilter(this);
    if (field && field != m_typingField)
        field->installEventFilter(this);
    m_typingField = field;
    m_typingEntry = field ? m_entries.value(0) : nullptr;
}

bool UndoHistory::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the field ends what was typed there; so does Return, which commits
    // the fields that take their text only then (a file path).
    if (watched == m_typingField) {
        const auto *key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
        if (event->type() == QEvent::FocusOut
            || (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)))
            followTyping(nullptr);
    }
    return QObject::eventFilter(watched, event);
}

void UndoHistory::snapshot(const QString &text)
{
    emit aboutToSnapshot();
    WaitCursor waitCursor;
    // An edit after undos discards every state newer than the live one.
    if (m_index >= 0) {
        for (int i = 0; i <= m_index && !m_entries.isEmpty(); ++i)
            drop(0);
        m_index = -1;
    }
    GraphScene *copy = m_live->clone(true);
    copy->setUndoText(text);
    m_entries.prepend(copy);
    while (m_entries.size() > MaxSnapshots)
        drop(m_entries.size() - 1);
}

void UndoHistory::finishUndo()
{
    WaitCursor waitCursor;
    if (!m_entries.isEmpty() && m_index == -1 && m_entries.first() != m_live && m_live
        && m_live->isSameAs(m_entries.first()))
        drop(0);
    emit labelsChanged();
}

bool UndoHistory::canUndo() const
{
    return !m_entries.isEmpty() && m_index < m_entries.size() - 1;
}

bool UndoHistory::canRedo() const
{
    return m_index > 0 && m_index < m_entries.size();
}

QString UndoHistory::undoLabel() const
{
    if (!canUndo())
        return QStringLiteral("&Undo");
    const GraphScene *entry = m_entries.at(m_index + 1);
    return QStringLiteral("&Undo %1").arg(entry ? entry->undoText() : QString());
}

QString UndoHistory::redoLabel() const
{
    if (!canRedo())
        return QStringLiteral("&Redo");
    const GraphScene *entry = m_entries.at(m_index);
    return QStringLiteral("&Redo %1").arg(entry ? entry->undoText() : QString());
}

void UndoHistory::undo()
{
    // The running scene is on the stack below: it stays live until its run ends.
    if (!canUndo() || (m_live && m_live->isRunning()))
        return;
    WaitCursor waitCursor;
    followTyping(nullptr);
    if (m_index >= 0) {
        ++m_index;
    } else {
        // The present state becomes an entry, so that it can be redone.
        snapshot(QString());
        m_index = 1;
    }
    restore();
    emit labelsChanged();
}

void UndoHistory::redo()
{
    if (!canRedo() || (m_live && m_live->isRunning()))
        return;
    WaitCursor waitCursor;
    followTyping(nullptr);
    --m_index;
    restore();
    emit labelsChanged();
}

void UndoHistory::restore()
{
    GraphScene *next = m_entries.value(m_index);
    if (!next)
        return;
    GraphScene *previous = m_live;
    const bool previousKept = m_entries.contains(previous);
    m_live = next;
    // The restored results stand, except where a later state wrote over what they
    // wrote: those outputs are written again, and never shown as written meanwhile.
    for (Node *node : next->nodes(false)) {
        if (!node->writtenResultIsCurrent())
            node->setStatus(Node::Stale, true);
    }
    next->clearSelection();
    next->setInputWatchersActive(true);
    if (previous && previousKept)
        previous->setInputWatchersActive(false);
    emit liveSceneChanged(next, previous);
    if (previous && !previousKept)
        previous->deleteLater();
    restartPendingRun();
}

void UndoHistory::clear()
{
    // The diagram a pending run was for is gone or replaced.
    m_runTimer->stop();
    followTyping(nullptr);
    while (!m_entries.isEmpty())
        drop(0);
    m_index = -1;
    emit labelsChanged();
}
