#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The row of status marks in the status bar, each with the number of items in that
// state; only states that some item is in are shown, and the row hides when the
// diagram has no data item. A click on a mark asks for the items in that state.
class NodeStatusWidget : public QWidget
{
    Q_OBJECT

public:
    explicit NodeStatusWidget(QWidget *parent = nullptr);

    void setCounts(int upToDate, int needUpdate, int warnings, int errors, int empty);
    void clear();

signals:
    // A NodeStatusIcon value.
    void selectIconsOfType(int iconType);

private slots:
    void onUpToDateClicked();
    void onNeedsUpdateClicked();
    void onWarningClicked();
    void onErrorClicked();
    void onEmptyClicked();

private:
    struct Pair
    {
        QPushButton *button;
        QLabel *count;
    };
    Pair m_pairs[5];
};
