#include "panes/itempane.h"

#include "core/ui/uihelpers.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "core/ui/widgethelpers.h"
#include "core/ui/windowfit.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/transformnode.h"
#include "panes/itemwidget.h"
#include "widgets/taborder.h"
#include "panes/itemwidgetfactory.h"
#include "panes/panedialogs.h"
#include "settings/settings.h"

#include <QCloseEvent>
#include <QSplitter>
#include <QVBoxLayout>

ItemPane::ItemPane(QWidget *parent) : QWidget(parent)
{
    UpdateBlocker blocker(this);
    registerPaneDialogs();
    setObjectName(QStringLiteral("ItemPane"));
    // In the window the least width goes through the size hints, within the room
    // there is; a window of its own keeps it as its minimum.
    if (isWindow())
        setMinimumWidth(MinimumWidth);
    QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(1, 1, 1, 1);
    connect(&m_processingTimer, &QTimer::timeout, this, &ItemPane::onProcessChanges);
}

ItemPane::~ItemPane()
{
    if (ItemWidget *widget = m_itemWidget) {
        widget->flushPendingEdits();
        disconnect(widget, nullptr, this, nullptr);
        delete widget;
    }
}

void ItemPane::setScene(GraphScene *scene)
{
    if (m_scene)
        disconnect(m_scene, nullptr, this, nullptr);
    clearItemWidget();
    update();
    m_scene = scene;
    if (!scene)
        return;
    connect(scene, &GraphScene::nodeDataChanged, this, &ItemPane::refreshNode);
    connect(scene, &GraphScene::nodeParametersChanged, this,
            [this](TransformNode *node) { notifyNodeUpdated(node); });
}

GraphScene *ItemPane::scene() const
{
    return m_scene;
}

void ItemPane::setSelectedItems(const QList<Node *> &nodes)
{
    ++m_selectionSerial;
    if (nodes.size() == 1)
        showItemWidget(nodes.first());
    else
        clearItemWidget();
    update();
}

void ItemPane::clearItemWidget()
{
    QPointer<ItemWidget> widget = m_itemWidget;
    if (!widget)
        return;
    widget->flushPendingEdits();
    if (widget && m_processingTimer.isActive())
        widget->onProcessChanges();
    // The run may have let the user choose again, which replaced the pane already.
    if (!widget || widget != m_itemWidget)
        return;
    m_itemWidget = nullptr;
    disconnect(widget, nullptr, this, nullptr);
    m_layout->removeWidget(widget);
    widget->hide();
    widget->deleteLater();
    // Its table's selection statistics go with it.
    emit selectedDataCellsChanged();
}

void ItemPane::showItemWidget(Node *node)
{
    QPointer<Node> shown(node);
    const quint64 serial = m_selectionSerial;
    clearItemWidget();
    if (!shown || serial != m_selectionSerial || m_itemWidget)
        return;
    ItemWidget *widget = nullptr;
    {
        WaitCursor wait;
        widget = createItemWidget(this, shown);
    }
    if (!widget)
        return;
    m_itemWidget = widget;
    m_layout->addWidget(widget);
    widget->setCurrentTab(m_currentTabIndex);
    // A new pane's controls, its option editors last of all, would otherwise join
    // the window's focus chain at its end.
    orderTabsByLayout(window());

    connect(widget, &ItemWidget::fullScreenReleased, this, &ItemPane::onFullScreenReleased);
    connect(widget, &ItemWidget::nodeStatusChanged, this, &ItemPane::nodeStatusChanged);
    connect(widget, &ItemWidget::nodeCommentChanged, this, &ItemPane::nodeCommentChanged);
    connect(widget, &ItemWidget::warnOverwritingOutputMoreThanOnce, this,
            &ItemPane::onWarnOverwritingOutputMoreThanOnce);
    connect(widget, &ItemWidget::flushTimer, this, &ItemPane::onFlushTimer);
    connect(widget, &ItemWidget::restartTimer, this, &ItemPane::onRestartTimer);
    connect(widget, &ItemWidget::stopTimer, this, &ItemPane::onStopTimer);
    connect(widget, &ItemWidget::restartTimerIfActive, this, &ItemPane::onRestartTimerIfActive);
    connect(widget, &ItemWidget::selectedDataCellsChanged, this, &ItemPane::selectedDataCellsChanged);
    connect(widget, &ItemWidget::currentTabChanged, this, &ItemPane::onItemCurrentTabChanged);
    connect(widget, &ItemWidget::changeNeedsSave, this, &ItemPane::changeNeedsSave);
}

void ItemPane::refreshNode(Node *node)
{
    if (m_itemWidget && node && m_itemWidget->node() == node)
        m_itemWidget->refresh();
}

void ItemPane::notifyNodeUpdated(Node *node)
{
    if (m_itemWidget && node && m_itemWidget->node() == node)
        m_itemWidget->nodeUpdated(node);
}

void ItemPane::flushPendingEdits()
{
    if (m_itemWidget)
        m_itemWidget->flushPendingEdits();
}

void ItemPane::autoSizeDataColumns()
{
    if (m_itemWidget)
        m_itemWidget->autoSizeDataColumns();
}

void ItemPane::setLeastWidth(int width)
{
    m_leastWidth = width;
    if (isWindow())
        setMinimumWidth(width);
    updateGeometry();
}

QSize ItemPane::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    hint.setWidth(shownLeastWidth());
    return hint;
}

QSize ItemPane::minimumSizeHint() const
{
    QSize least = QWidget::minimumSizeHint();
    least.setWidth(shownLeastWidth());
    const int room = heightRoom();
    if (room > 0)
        least.setHeight(qMin(least.height(), room));
    return least;
}

int ItemPane::shownLeastWidth() const
{
    if (m_measuringWidthRoom)
        return 0;
    int least = m_leastWidth;
    // In the window, no more than half the widest the window can be on the screen it
    // is on now: at 200% the pane's own least width would leave the diagram no room.
    // Not half the window's own width: the pane widens the window, which is saved so
    // and would ask a wider pane at the next start, nor the width it had on a larger
    // screen.
    if (!isWindow()) {
        const int widest = largestWindowSize(window(), WholeArea).width();
        if (widest > 0)
            least = qMin(least, widest / 2);
    }
    const int room = widthRoom();
    return room > 0 ? qMin(least, room) : least;
}

int ItemPane::widthRoom() const
{
    const auto *splitter = qobject_cast<const QSplitter *>(parentWidget());
    // The room is that of the main window on the screen it is on.
    const QSize most = largestWindowSize(window(), WholeArea);
    if (!splitter || most.isEmpty() || isHidden() || m_measuringWidthRoom || !window()->isVisible())
        return 0;
    // The splitter's least width with this pane at none: the other panes and the
    // handles between them.
    m_measuringWidthRoom = true;
    const int others = splitter->minimumSizeHint().width();
    m_measuringWidthRoom = false;
    // Everything beside the splitter.
    return qMax(1, most.width() - (window()->width() - splitter->width()) - others);
}

int ItemPane::heightRoom() const
{
    const int most = largestWindowSize(window(), WholeArea).height();
    if (isWindow() || most <= 0 || !isVisible())
        return 0;
    // Everything above and below the pane in the window.
    return most - (window()->height() - height());
}

void ItemPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The room is measured from where the pane lies: asked again once it is laid out.
    measureRoom(false);
}

bool ItemPane::event(QEvent *event)
{
    // On another screen the room is that screen's, whether or not the window's size
    // changes with it.
    if (event->type() == QEvent::ScreenChangeInternal)
        measureRoom(true);
    return QWidget::event(event);
}

void ItemPane::measureRoom(bool always)
{
    const int heightRoomNow = heightRoom();
    const int widthRoomNow = widthRoom();
    if (always || heightRoomNow != m_heightRoom || widthRoomNow != m_widthRoom) {
        m_heightRoom = heightRoomNow;
        m_widthRoom = widthRoomNow;
        updateGeometry();
    }
}

QString ItemPane::selectionSummary() const
{
    if (m_itemWidget && m_itemWidget->isVisible())
        return m_itemWidget->selectionSummary();
    return QString();
}

void ItemPane::setDataFont(const QFont &font)
{
    if (m_itemWidget)
        m_itemWidget->setDataFont(font);
}

void ItemPane::focusFirstOption()
{
    if (m_itemWidget)
        m_itemWidget->focusFirstOption();
}

void ItemPane::showItemFullscreen()
{
    if (m_itemWidget && !m_itemWidget->isFullScreen())
        m_itemWidget->showFullscreen(true);
}

void ItemPane::leaveItemFullscreen()
{
    if (m_itemWidget && m_itemWidget->isFullScreen())
        m_itemWidget->showFullscreen(false);
}

bool ItemPane::showHelp()
{
    if (!m_itemWidget)
        return false;
    m_itemWidget->showHelp();
    return true;
}

void ItemPane::updateColors()
{
    if (m_itemWidget)
        m_itemWidget->updateColors();
    repaint();
}

void ItemPane::updateStyle()
{
    if (m_itemWidget)
        m_itemWidget->updateStyle();
}

void ItemPane::updateToolTips()
{
    if (m_itemWidget)
        m_itemWidget->updateToolTips();
}

void ItemPane::onFullScreenReleased(ItemWidget *widget)
{
    if (widget && widget == m_itemWidget)
        m_layout->addWidget(widget);
}

void ItemPane::onWarnOverwritingOutputMoreThanOnce()
{
    emit checkSharedOutputFilesRequested();
}

void ItemPane::onProcessChanges()
{
    if (ItemWidget *widget = m_itemWidget)
        widget->onProcessChanges();
}

void ItemPane::onFlushTimer()
{
    ItemWidget *widget = m_itemWidget;
    if (m_processingTimer.isActive()) {
        m_processingTimer.stop();
        if (widget)
            widget->onProcessChanges();
        return;
    }
    if (widget && widget->node() && widget->node()->status() == Node::Stale)
        widget->onProcessChanges();
}

void ItemPane::onRestartTimer()
{
    m_processingTimer.stop();
    m_processingTimer.setSingleShot(true);
    const double seconds = settings() ? settings()->processingDelay() : 2.0;
    m_processingTimer.start(int(seconds * 1000.0));
}

void ItemPane::onRestartTimerIfActive()
{
    if (m_processingTimer.isActive())
        onRestartTimer();
}

void ItemPane::onStopTimer()
{
    m_processingTimer.stop();
}

void ItemPane::onItemCurrentTabChanged(int index)
{
    m_currentTabIndex = index;
    // The statistics belong to the table in view.
    emit selectedDataCellsChanged();
}

void ItemPane::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        setMinimumWidth(isWindow() ? m_leastWidth : 0);
    // As a window of its own, the pane brings the main window to the front with it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !parent()) {
        if (QWidget *window = mainWindow())
            window->raise();
    }
    QWidget::changeEvent(event);
}

void ItemPane::closeEvent(QCloseEvent *event)
{
    if (parentWidget()) {
        QWidget::closeEvent(event);
        return;
    }
    // The window decides when the pane leaves its own window.
    event->ignore();
    emit closed();
}

void ItemPane::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    drawPlaceholderText(this, m_itemWidget ? QString() : tr("Select 1 item in the Center pane to view"), false);
}
