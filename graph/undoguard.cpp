#include "graph/undoguard.h"

namespace {
UndoHost *host = nullptr;
int depth = 0; // guards open now; the step is open while it is above 0
QObject *typingField = nullptr;
}

UndoHost *setUndoHost(UndoHost *newHost)
{
    UndoHost *previous = host;
    host = newHost;
    return previous;
}

UndoHost *undoHost()
{
    return host;
}

void UndoGuard::begin(const QString &text)
{
    if (depth++ == 0 && host)
        host->prepareUndo(text);
}

void UndoGuard::end()
{
    if (depth == 0)
        return; // an end without its begin changes nothing
    if (--depth == 0 && host)
        host->finishUndo();
}

bool UndoGuard::isActive()
{
    return depth > 0;
}

TypingScope::TypingScope(QObject *field) : m_previous(typingField)
{
    typingField = field;
}

TypingScope::~TypingScope()
{
    typingField = m_previous;
}

QObject *TypingScope::field()
{
    return typingField;
}
