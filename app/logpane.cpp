/*
 * Sets the log's text beside a column of buttons and keeps the buttons in step with it. Clicks go
 * straight to the text edit's own slots, and its signals come back to the two update slots. Text
 * that changes through a button, clear() or appendMessage() therefore reaches the buttons by the
 * same path.
 */
#include "app/logpane.h"

#include "app/logtextedit.h"
#include "core/ui/uihelpers.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The height asked for in sizeHint(); the splitter around the pane may give it another.
constexpr int PreferredHeight = 200;
}

LogPane::LogPane(QWidget *parent)
    : QWidget(parent)
    , m_clearButton(new QToolButton(this))
    , m_selectAllButton(new QToolButton(this))
    , m_copyButton(new QToolButton(this))
    , m_textEdit(new LogTextEdit(this))
{
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    m_clearButton->setToolTip(tr("Clear all text in the log."));
    m_selectAllButton->setObjectName(QStringLiteral("selectAllButton"));
    m_selectAllButton->setToolTip(tr("Select all text in the log"));
    m_copyButton->setObjectName(QStringLiteral("copyButton"));
    m_copyButton->setToolTip(tr("Copy selected text in the log to the clipboard."));
    m_textEdit->setObjectName(QStringLiteral("logTextEdit"));

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_clearButton);
    buttons->addWidget(m_selectAllButton);
    buttons->addWidget(m_copyButton);
    // Takes up the spare height, so that the buttons stay together at the top.
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(m_textEdit);
    // It asks for its hint but gives way where the window has no more room: at 200%
    // scaling its hint would make the window wider or taller than the screen.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    updateIcons();
    // The first states are set by hand: the signals connected below tell only of later changes,
    // and a new log has neither text nor selection.
    m_copyButton->setEnabled(false);
    onUpdateSelectClearStatus();
    connect(m_clearButton, &QToolButton::clicked, m_textEdit, &LogTextEdit::clear);
    connect(m_copyButton, &QToolButton::clicked, m_textEdit, &LogTextEdit::copy);
    connect(m_selectAllButton, &QToolButton::clicked, m_textEdit, &LogTextEdit::selectAll);
    connect(m_textEdit, &LogTextEdit::copyAvailable, this, &LogPane::onUpdateCopyStatus);
    connect(m_textEdit, &LogTextEdit::textChanged, this, &LogPane::onUpdateSelectClearStatus);
}

void LogPane::appendMessage(const QString &text)
{
    m_textEdit->appendMessage(text);
}

void LogPane::clear()
{
    m_textEdit->clear();
}

void LogPane::updateIcons()
{
    m_clearButton->setIcon(themedIcon(QStringLiteral("cancel@2x.png")));
    m_selectAllButton->setIcon(themedIcon(QStringLiteral("page-text@2x.png")));
    m_copyButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle_2@2x.png")));
}

QSize LogPane::sizeHint() const
{
    // The width stays the one the layout asks for.
    return QSize(QWidget::sizeHint().width(), PreferredHeight);
}

void LogPane::onUpdateCopyStatus(bool on)
{
    m_copyButton->setEnabled(on);
}

void LogPane::onUpdateSelectClearStatus()
{
    // Clearing and selecting all need some text, whereas copying needs a selection and follows
    // copyAvailable. After a clear, textChanged leads here and both buttons go off.
    const bool hasText = !m_textEdit->document()->isEmpty();
    m_clearButton->setEnabled(hasText);
    m_selectAllButton->setEnabled(hasText);
}

void LogPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Sent for a change of width as well as of height, after the base class has handled the event.
    emit sizeChange();
}
