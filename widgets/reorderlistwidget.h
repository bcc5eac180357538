#pragma once

#include <QDate>
#include <QListWidget>
#include <QListWidgetItem>

// A list of column names put into a new order by dragging (several at once with
// Ctrl and Shift). It grows with its rows up to the screen's height; an empty list
// shows "No columns".
class ReorderListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit ReorderListWidget(QWidget *parent = nullptr);
    ~ReorderListWidget() override;

    QSize sizeHint() const override;
    // Sorts by the items' order (numbers, then dates, then text), each item's key
    // worked out once for the whole sort.
    void sortItems(Qt::SortOrder order = Qt::AscendingOrder);
    // Works out the keys of the smart-sort items again (the texts or the preferred
    // date formats changed); comparisons between sorts use them.
    void refreshSortKeys();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// An item of the reorder list whose ordering takes numbers as numbers and dates as
// dates: numbers first (by value), then dates in a preferred format (earliest
// first), then other texts (by UTF-16 code units), the text breaking ties. Every
// item has one key, so the order is a strict weak order whatever the mix.
class SmartSortListWidgetitem : public QListWidgetItem
{
public:
    SmartSortListWidgetitem(const QString &text, QListWidget *list);
    ~SmartSortListWidgetitem() override;

    bool operator<(const QListWidgetItem &other) const override;

    // The key with these preferred date formats.
    void refreshKey(const QStringList &dateFormats) const;

private:
    enum Kind { Number, Date, Text };
    struct Key
    {
        Kind kind = Text;
        double number = 0.0;
        QDate date;
        QString text;
    };

    // The key of the current text; worked out with the stored preferences when the
    // text changed since the last refresh.
    const Key &key() const;

    mutable Key m_key;
    mutable bool m_keyValid = false;
};
