#pragma once

#include "widgets/tablewidget.h"

// The base of the terms tables of the filter and replace editors: one row per
// term, Insert adds a row at the bottom, Delete and Backspace remove the selected
// rows, and the empty table asks for a first term. Copy puts the terms on the
// clipboard as RFC 4180 comma-separated text without a header (as plain text and
// as "text/csv"); paste appends a term per line of the clipboard's comma-separated
// text, so terms holding commas, quotes or line breaks come back unchanged.
class TermsTableWidget : public TableWidget
{
    Q_OBJECT
public:
    TermsTableWidget(QWidget *parent, const QString &placeholder);

public slots:
    void onAdd();
    void onPaste();
    void onCopy();

protected:
    // A row at the bottom holding a new term.
    virtual void appendNewTerm() = 0;
    // A row at the bottom from the cells of one pasted line; a table of fewer
    // columns than a term has takes the rest from the last row, when there is one.
    virtual void appendPastedTerm(const QStringList &cells, int columnCount) = 0;
    // Every term as the cells that are copied.
    virtual QList<QStringList> copiedRows() const = 0;

    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_placeholder;
};
