/*
 * Shows how many items are in each of five states as a row of icon buttons with numbers, and
 * reports which icon was clicked. The constructor builds the five pairs once; setCounts then only
 * changes texts, visibility and the tooltip. The icons, the click handlers and the counts are
 * matched by index alone, so their three arrays must keep the same order. Each handler emits the
 * status value of its own icon.
 */
#include "graph/nodestatuswidget.h"

#include "graph/node.h"
#include "graph/nodepainting.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// The marks in the order they are shown.
constexpr int PairIcons[5] = {StatusIconUpToDate, StatusIconNeedsUpdate, StatusIconWarnings, StatusIconError,
                              StatusIconEmpty};

// Only exactly 1 takes the first form.
QString plural(int count, const char *one, const char *many)
{
    return QString::fromLatin1(count == 1 ? one : many);
}
} // namespace

NodeStatusWidget::NodeStatusWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(15);
    // Follows the font: a height of 20 gives icons of 18 in buttons of 20.
    const int iconSize = int(0.9 * QFontMetrics(font()).height());
    using Slot = void (NodeStatusWidget::*)();
    // Same order as PairIcons, or a click would select items of another state. The handlers take
    // no argument, so the checked flag of clicked is dropped.
    const Slot handlers[5] = {&NodeStatusWidget::onUpToDateClicked, &NodeStatusWidget::onNeedsUpdateClicked,
                           &NodeStatusWidget::onWarningClicked, &NodeStatusWidget::onErrorClicked,
                           &NodeStatusWidget::onEmptyClicked};
    for (int i = 0; i < 5; ++i) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(5);
        auto *button = new QPushButton(this);
        button->setFlat(true);
        button->setFixedSize(iconSize + 2, iconSize + 2);
        button->setIcon(QIcon(statusIconPixmap(PairIcons[i], iconSize)));
        button->setIconSize(QSize(iconSize, iconSize));
        connect(button, &QPushButton::clicked, this, handlers[i]);
        auto *label = new QLabel(this);
        pair->addWidget(button);
        pair->addWidget(label);
        layout->addLayout(pair);
        m_pairs[i] = {button, label};
    }
    // Stays hidden until setCounts finds something to count.
    hide();
}

// Counts of 3, 1, 0, 2 and 0 show three pairs and the tip text "3 ok, 1 needs update, 2 errors". A
// count of zero hides its button and number and adds nothing to the tip.
void NodeStatusWidget::setCounts(int upToDate, int needUpdate, int warnings, int errors, int empty)
{
    const int counts[5] = {upToDate, needUpdate, warnings, errors, empty};
    QStringList parts;
    int total = 0;
    for (int i = 0; i < 5; ++i) {
        const int count = counts[i];
        total += count;
        const QString text = QStringLiteral("%1").arg(count);
        // Setting an unchanged text would lay the status bar out again.
        if (m_pairs[i].count->text() != text)
            m_pairs[i].count->setText(text);
        m_pairs[i].button->setVisible(count > 0);
        m_pairs[i].count->setVisible(count > 0);
    }
    if (upToDate > 0)
        parts << QStringLiteral("%1 ok").arg(upToDate);
    // The verb agrees with the number: "1 needs update", "3 need update".
    if (needUpdate > 0)
        parts << QStringLiteral("%1 %2 update").arg(needUpdate).arg(plural(needUpdate, "needs", "need"));
    if (warnings > 0)
        parts << QStringLiteral("%1 %2").arg(warnings).arg(plural(warnings, "warning", "warnings"));
    if (errors > 0)
        parts << QStringLiteral("%1 %2").arg(errors).arg(plural(errors, "error", "errors"));
    if (empty > 0)
        parts << QStringLiteral("%1 empty").arg(empty);
    const QString tip = QStringLiteral("Item status: %1.\nClick an icon to select and zoom to items with that status.")
                            .arg(parts.join(QStringLiteral(", ")));
    if (toolTip() != tip)
        setToolTip(tip);
    // The total covers all five states, so one item in any of them keeps the row on screen.
    setVisible(total > 0);
}

void NodeStatusWidget::clear()
{
    // Going through setCounts also hides the row and resets the texts, so nothing old reappears
    // with the next counts.
    setCounts(0, 0, 0, 0, 0);
}

void NodeStatusWidget::onUpToDateClicked()
{
    emit selectIconsOfType(StatusIconUpToDate);
}

void NodeStatusWidget::onNeedsUpdateClicked()
{
    emit selectIconsOfType(StatusIconNeedsUpdate);
}

void NodeStatusWidget::onWarningClicked()
{
    emit selectIconsOfType(StatusIconWarnings);
}

void NodeStatusWidget::onErrorClicked()
{
    emit selectIconsOfType(StatusIconError);
}

void NodeStatusWidget::onEmptyClicked()
{
    emit selectIconsOfType(StatusIconEmpty);
}
