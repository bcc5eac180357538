#pragma once

#include <QList>
#include <QPlainTextEdit>

// The preview of the fixed-width widths editor: the file's first lines in a
// monospaced font under a ruler of character offsets, with the column boundaries
// drawn over them, the selected columns shaded and the text beyond the last column
// greyed. A click on a column is reported.
class FixedWidthPreviewWidget : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit FixedWidthPreviewWidget(QWidget *parent);

    void setLines(const QStringList &lines);
    void setWidths(const QList<int> &widths);
    void setSelectedColumns(const QList<int> &columns);
    int rulerLineCount() const { return m_rulerLines; }
    double characterWidth() const { return m_charWidth; }

signals:
    void colClicked(int colIndex, bool shift);

public slots:
    void onScrolled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QList<int> m_widths;
    QList<int> m_selected;
    int m_rulerLines = 0;
    double m_charWidth = 0.0;
    double m_lineHeight = 0.0;
};
