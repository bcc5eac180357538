#pragma once

#include "widgets/tablewidgetwithborders.h"

// The read-only grid of the row viewer and the analysis dialogs. A cell may hold
// its raw value under Qt::UserRole beside the text it shows; copying prefers it.
// Copies are comma-separated text (quoted where needed) with an HTML table.
class ValuesTableWidget : public TableWidgetWithBorders
{
    Q_OBJECT

public:
    explicit ValuesTableWidget(QWidget *parent);
    ~ValuesTableWidget() override;

    // Painted over the grid while it has no rows.
    void setPlaceholderText(const QString &text);
    // The first selected range; hidden rows and columns are left out.
    void copySelection(bool withHeader);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void onCopySelectedWithHeader();
    void onCopySelectedWithoutHeader();
    void onHorizontalHeaderRightClicked(const QPoint &pos);

private:
    int contentsWidth() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showCopyMenu(const QPoint &globalPos);

    QString m_placeholderText;
};
