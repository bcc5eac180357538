#pragma once

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>

class CharsWidget;
class DataTableView;
class DelayedEditPlainTextEdit;
class DelayedFilterEdit;
class FormScrollArea;
class HeaderLabel;
class HelpButton;
class LabelWithEllipsis;
class Node;
class QBoxLayout;
class QComboBox;
class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QVBoxLayout;

// The base of the editing panes that the item pane shows for the one selected
// item: a header with the item's name, the view-mode and full-screen buttons; an
// options area with the item's description, help button and a form of option rows
// that the subclass fills, scrolling where the pane is too short for it; and (for
// every kind but the note) the tabs Data, Characters, Warnings, Info, Comment and
// Details, with the status line and the data tools of the Data tab.
//
// A pane never runs the diagram on its own while automatic running is on: it asks
// the item pane's processing-delay timer through restartTimer, restartTimerIfActive,
// flushTimer and stopTimer, and the item pane calls onProcessChanges when the delay
// ends. The item pane deletes a pane it replaces later (deleteLater), so code that
// lets the event loop run checks a QPointer to the pane afterwards.
class ItemWidget : public QFrame
{
    Q_OBJECT

public:
    enum TabIndex { DataTab = 0, CharactersTab, WarningsTab, InfoTab, CommentTab, DetailsTab };
    enum ViewMode { OptionsAndData = 0, OptionsOnly, DataOnly };

    ItemWidget(QWidget *parent, Node *node);
    ~ItemWidget() override;

    // The item shown; null once it was deleted.
    Node *node() const;

    // For the item pane.
    void setCurrentTab(int index);
    int currentTab() const;
    void focusFirstOption();
    void setDataFont(const QFont &font);
    void updateColors();
    void showHelp();
    void autoSizeDataColumns();
    QString selectionSummary() const;
    ViewMode viewMode() const;
    // Reports the edits that delayed fields still hold back (the comment, a note's
    // text), so that a save, an undo, a run or replacing the pane keeps them.
    virtual void flushPendingEdits();
    // Re-reads everything the pane shows from its item.
    virtual void refresh();
    // Called after the item's data or parameters changed elsewhere.
    virtual void nodeUpdated(Node *node) = 0;
    // Applies the current light or dark appearance.
    virtual void updateStyle();
    // Brings tool tips and run controls in line with the automatic-run switch.
    virtual void updateToolTips() = 0;

    // The undo-step name of an edit of an option row's editor: "'%1' change" with
    // the row's label (or a check box's text); empty for an editor of no row.
    QString changeText(QWidget *editor) const;
    // Processing must wait: a modal window, or a drop-down list of an option, is open.
    bool isPopupVisible() const;

    DataTableView *dataView() const { return m_dataView; }
    QSize minimumSizeHint() const override;

public slots:
    void showFullscreen(bool on);
    // Processes the item now, as the item pane's timer asks.
    virtual void onProcessChanges() = 0;

signals:
    void fullScreenReleased(ItemWidget *widget);
    void nodeStatusChanged();
    void nodeCommentChanged(Node *node);
    void warnOverwritingOutputMoreThanOnce();
    void flushTimer();
    void restartTimer();
    void stopTimer();
    void restartTimerIfActive();
    void selectedDataCellsChanged();
    void changeNeedsSave();
    void currentTabChanged(int index);

protected slots:
    // Processes this item on the user's request.
    virtual void onProcessSelected() = 0;
    virtual void onClickedRunButton();
    void onClickedClipboard();
    void onClickedEditTemp();
    void onClickedShowOptionsAndData();
    void onClickedShowOptions();
    void onClickedShowData();
    void onCommentChanged();
    void onClickedFullscreen(bool on);
    void onClickedShowWhitespace();
    void onToggledDataFilterButton();
    void onDataFilterTextChanged();
    void onDataFilterComboChanged();
    void onScrollXLeft();
    void onScrollLeft();
    void onScrollRight();
    void onScrollXRight();
    void onScrollTop();
    void onScrollUp();
    void onScrollDown();
    void onScrollBottom();
    void onUpdateDataScrollButtons();
    void onShowSelectedRowData();
    void onShowSelectedColData();
    void onUpdateRowValuesButtonStatus();
    void onUpdateColFrequencyButtonStatus();
    void onFilterRowColContains(const QString &value, bool row);

protected:
    // An option of the item was changed by the pane.
    virtual void optionChanged(bool startTimer) = 0;
    // Enables the data tool buttons that apply.
    virtual void updateButtons() = 0;

    // One option edit: one undo step named by the editor's row, the value stored,
    // then the item made stale and run after the delay; an option that changes no
    // data (changesData false) only marks the document changed.
    void storeOption(QWidget *editor, const std::function<void()> &store, bool changesData = true);

    // After a new file location: the item and everything downstream stale, then
    // read or written at once while automatic running is on (no processing delay),
    // else shown stale; the document is marked changed.
    void processNewLocation(bool autoRun);

    // Option rows, laid out by the next updateOptionRows. A check box is added with
    // the label " " and carries its text itself; an empty label spans the form.
    void addOptionRow(const QString &label, QWidget *editor);
    void updateOptionRows(bool hideDisabled);
    QWidget *optionsArea() const { return m_optionsArea; }
    // Offers a one-time hint (of key) at an option through showTip, which says
    // whether it showed. An option that does not show at all is scrolled into
    // view for it, up or down only; the options go back to where they were where
    // the hint does not show after all, and once it has gone, so that a pane shows
    // from the top left of its options.
    bool showOptionTip(QWidget *option, const QString &key, const std::function<bool()> &showTip);
    // The options area's size policy; the scroll area around it follows.
    void setOptionsAreaPolicy(const QSizePolicy &areaPolicy);
    QList<QWidget *> optionEditors() const;
    void setViewButtonsEnabled(bool enabled);

    // The tab widget with its six pages; every kind but the note builds it.
    void buildTabs();
    QVBoxLayout *dataPageLayout() const { return m_dataLayout; }

    // Builders of the data tab's tool row, each adding its widgets to layout.
    void addRunButton(QBoxLayout *layout);
    void addClipboardButton(QBoxLayout *layout);
    void addWhitespaceButton(QBoxLayout *layout);
    void addColumnValuesButton(QBoxLayout *layout);
    void addRowValuesButton(QBoxLayout *layout);
    void addDataFilter(QBoxLayout *layout);
    void addScrollButtons(QBoxLayout *layout);
    // A tool button with a themed icon, kept in the icon table.
    QToolButton *addToolButton(QBoxLayout *layout, const char *objectName, const QString &iconFile,
                               const QString &toolTip);
    void setButtonIcon(QToolButton *button, const QString &iconFile);
    // The data view, after the tool row.
    void createDataView(Node *node);
    // Enables the options and the tabs exactly when the item's inputs are processed.
    void updateEnabledByInputs();

    // Writes the item's table to path in the type its extension stands for (the
    // user is asked for an extension without one); false when nothing was written.
    bool writeDataFile(const QString &path);
    // Opens a data file, or the folder holding a path, in the program the system
    // associates with it; a message says why when it cannot.
    void openFile(const QString &path);
    void openFolder(const QString &path);

    // The run of the data panes: with automatic running on it waits one more delay
    // while a drop-down or a dialog is open (false), else cancels the pending delay;
    // then runs the diagram's changed items (the selected ones with automatic
    // running off), keeping the keyboard focus. False when it waited, or when the
    // pane was deleted meanwhile: the caller then touches nothing.
    bool startRun();
    // The Run button of the data panes: the item is made stale and run at once.
    void processSelected();
    // Marks the item and everything downstream stale and shows it.
    void markStale();
    // Enables the buttons that need the item's table, then the row and column
    // values buttons.
    void enableDataButtons(const QList<QToolButton *> &buttons);

    bool isDataNodeProcessed() const;

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    QToolButton *m_runButton = nullptr;
    QToolButton *m_clipboardButton = nullptr;
    QToolButton *m_whitespaceButton = nullptr;
    QToolButton *m_columnValuesButton = nullptr;
    QToolButton *m_rowValuesButton = nullptr;
    QToolButton *m_filterButton = nullptr;
    DelayedFilterEdit *m_filterEdit = nullptr;
    QComboBox *m_filterCombo = nullptr;
    HelpButton *m_helpButton = nullptr;
    HeaderLabel *m_headerLabel = nullptr;

private:
    struct OptionRow
    {
        QLabel *label;
        QPointer<QWidget> editor;
    };
    // The data table always shows its header and a row, and a few rows before the
    // options take more of the pane's height than fits.
    static constexpr int LeastDataRows = 1;
    static constexpr int PreferredDataRows = 3;
    enum ScrollButton { ScrollXLeft = 0, ScrollLeft, ScrollRight, ScrollXRight, ScrollTop, ScrollUp, ScrollDown,
                        ScrollBottom, ScrollButtonCount };

    void setViewMode(ViewMode mode);
    void fitOptionsToHeight();
    // What the data table's rows beyond its least add to its height.
    int dataRowsAboveLeast() const;
    void enterFullScreen();
    void leaveFullScreen();
    // As a window of its own: its least size is the pane's, within its screen.
    void fitLeastSizeToScreen();
    void buildStatusRow();
    void updateStatusRow();
    void fillMessagePage(int tab, QPlainTextEdit *view, bool warnings);
    void updateCommentTitle();
    void onApplicationFocusChanged(QWidget *old, QWidget *now);
    bool isOwnWidget(const QWidget *widget) const;

    QPointer<Node> m_node;
    QPointer<QWidget> m_constructionParent;
    QVBoxLayout *m_mainLayout;
    QToolButton *m_optionsAndDataButton;
    QToolButton *m_optionsButton;
    QToolButton *m_dataButton;
    QToolButton *m_fullScreenButton;
    FormScrollArea *m_optionsScrollArea;
    QWidget *m_optionsArea;
    QVBoxLayout *m_optionsLayout;
    QFormLayout *m_optionsForm;
    LabelWithEllipsis *m_descriptionLabel = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    QVBoxLayout *m_dataLayout = nullptr;
    CharsWidget *m_charsWidget = nullptr;
    QPlainTextEdit *m_warningsView = nullptr;
    QPlainTextEdit *m_infoView = nullptr;
    DelayedEditPlainTextEdit *m_commentEdit = nullptr;
    QTextEdit *m_detailsView = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QLabel *m_statusIcon = nullptr;
    LabelWithEllipsis *m_statusLabel = nullptr;
    DataTableView *m_dataView = nullptr;
    QToolButton *m_scrollButtons[ScrollButtonCount] = {};
    QList<OptionRow> m_optionRows;
    QHash<QToolButton *, QString> m_iconFiles;
    // The dialog opened over the pane while it is full size.
    QPointer<QWidget> m_dialogOver;
};
