#pragma once

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class GraphScene;
class ItemWidget;
class Node;
class QVBoxLayout;

// The right-hand pane of the main window: shows the editing pane (ItemWidget) of
// the one item selected in the diagram, built anew for every selection, a hint when
// no single item is selected, and owns the processing-delay timer through which the
// panes' edits lead to automatic runs. It forwards the panes' signals to the window
// and carries the window's requests (fonts, colours, theme, help, full screen,
// refresh) to the pane shown.
//
// A pane that is replaced is hidden at once and deleted later, never while one of
// its slots runs; its pending delayed edits are reported first, and a run still
// waiting for the delay is carried out through it.
class ItemPane : public QWidget
{
    Q_OBJECT

public:
    // The width the pane asks for at least, where the window leaves room for it.
    static constexpr int MinimumWidth = 510;

    explicit ItemPane(QWidget *parent = nullptr);
    ~ItemPane() override;

    // Follows the scene's items: the end of an item's processing (refreshNode) and
    // changed options (notifyNodeUpdated). Null follows nothing. The current pane
    // is cleared. The selection is not followed: the window hands it over through
    // setSelectedItems, so that one choice builds one pane.
    void setScene(GraphScene *scene);
    GraphScene *scene() const;

    // Exactly one node shows its pane; any other number clears it.
    void setSelectedItems(const QList<Node *> &nodes);
    // Carries out a pending run through the pane shown, then removes it.
    void clearItemWidget();
    // The pane shown refreshes when it shows node.
    virtual void refreshNode(Node *node);
    void notifyNodeUpdated(Node *node);
    // Reports what delayed fields of the pane shown still hold back: call before a
    // save, a close, an undo, a redo and a run.
    void flushPendingEdits();
    void autoSizeDataColumns();
    // The statistics of the selected data cells; empty without a visible pane.
    QString selectionSummary() const;
    void setDataFont(const QFont &font);
    void focusFirstOption();
    void showItemFullscreen();
    void leaveItemFullscreen();
    // False without a pane: the window then opens its general help.
    bool showHelp();
    void updateColors();
    void updateStyle();
    void updateToolTips();

    ItemWidget *itemWidget() const { return m_itemWidget; }
    // The least width the pane keeps: MinimumWidth until told otherwise.
    void setLeastWidth(int width);
    // The pane's width is its least width (its size policy's Minimum), in the
    // window no more than half the widest the window can be on its screen, nor wider
    // than the screen leaves it beside the window's other panes at their least: at
    // 200% on a small screen the window would otherwise grow past the screen as the
    // pane shows. Both are measured on the screen the window is on now, so that the
    // window's least width is that screen's own wherever the pane first showed.
    // Narrower, the pane's parts give way.
    QSize sizeHint() const override;
    // In the window, also no taller at least than its screen leaves it beside the
    // window's other rows: at 200% on a small screen a pane's least height (the
    // verification colours below the table, the dark appearance's larger controls)
    // would push the status bar off the screen. Shorter, the pane's table gives way.
    QSize minimumSizeHint() const override;
    bool isRunPending() const { return m_processingTimer.isActive(); }

signals:
    void nodeStatusChanged();
    void nodeCommentChanged(Node *node);
    void closed();
    void selectedDataCellsChanged();
    void changeNeedsSave();
    // An output's file changed: the window checks for files that several outputs write.
    void checkSharedOutputFilesRequested();

protected slots:
    void onFullScreenReleased(ItemWidget *widget);
    void onWarnOverwritingOutputMoreThanOnce();
    void onProcessChanges();
    void onFlushTimer();
    void onRestartTimer();
    void onStopTimer();
    void onRestartTimerIfActive();
    void onItemCurrentTabChanged(int index);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showItemWidget(Node *node);
    // The height the screen leaves the pane beside the window's other rows; 0 when
    // not known (hidden, or a window of its own).
    int heightRoom() const;
    // The width the screen (or the window, where it is wider) leaves the pane beside
    // the window's other panes at their least; 0 when not known.
    int widthRoom() const;
    // The least width, within the room there is.
    int shownLeastWidth() const;
    // Measures the room again, and asks the layouts anew where it changed (always,
    // with always).
    void measureRoom(bool always);

    QVBoxLayout *m_layout;
    QPointer<ItemWidget> m_itemWidget;
    QTimer m_processingTimer;
    int m_currentTabIndex = 0;
    // Counts the selections shown: a pending run carried out before a switch lets
    // the user choose again, and the later choice stands.
    quint64 m_selectionSerial = 0;
    QPointer<GraphScene> m_scene;
    int m_heightRoom = 0;
    int m_leastWidth = MinimumWidth;
    int m_widthRoom = 0;
    // While the room is measured, the pane counts as no width in its splitter.
    mutable bool m_measuringWidthRoom = false;
};
