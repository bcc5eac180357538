#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class BarDelegate;
class DelayedFilterEdit;
class Node;
class ProgressStrip;
class QCheckBox;
class QFont;
class QLabel;
class QTableWidget;
class QToolButton;
class SamplingComboBox;

// The character analysis of an item's table: one column per column of the table,
// one row per character class, each cell the number of characters of that class
// in a sample of the column's rows, with its share as a bar and example rows in
// the tool tip. The item panes create one per "Characters" tab and mark it out of
// date at every refresh; it analyses only while it is visible, once per change.
class CharsWidget : public QWidget
{
    Q_OBJECT

public:
    // node must not be null; it is not owned and may go before the widget.
    CharsWidget(QWidget *parent, Node *node);
    ~CharsWidget() override;

    // Out of date: analysed once the event loop turns when visible, else when next
    // shown.
    void setNeedsUpdate(bool needsUpdate);
    bool needsUpdate() const { return m_needsUpdate; }
    void setTableFont(const QFont &font);
    void updateIcons();

    void updateCharacterTable();

protected:
    void showEvent(QShowEvent *event) override;

protected slots:
    void onSamplesComboChanged();
    void onBarsToggled();
    void onColumnsFilterTextChanged();
    void onToggledFilterButton();
    void onUpdateScrollButtons();
    void onScrollXLeft();
    void onScrollLeft();
    void onScrollRight();
    void onScrollXRight();
    void onClickedClipboard();

private:
    QToolButton *addToolButton(const char *name, const QString &iconFile, const QString &toolTip);
    void analyse();

    QPointer<Node> m_node;
    bool m_needsUpdate = true;
    bool m_analysisQueued = false;
    SamplingComboBox *m_sampleComboBox;
    QCheckBox *m_barsCheckBox;
    QToolButton *m_clipboardButton;
    QToolButton *m_filterButton;
    DelayedFilterEdit *m_filterEdit;
    QToolButton *m_scrollXLeftButton;
    QToolButton *m_scrollLeftButton;
    QToolButton *m_scrollRightButton;
    QToolButton *m_scrollXRightButton;
    ProgressStrip *m_progress;
    QTableWidget *m_tableWidget;
    BarDelegate *m_delegate;
    QHash<QToolButton *, QString> m_iconFiles;
    QLabel *m_sampleLabel;
};
