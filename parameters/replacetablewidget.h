#pragma once

#include "parameters/termstablewidget.h"

struct ReplaceTerm;

// The replace terms, one row each: match type, text to find, replacement. The
// transform applies them from the top down. They are copied as match type number,
// find text and replacement.
class ReplaceTableWidget : public TermsTableWidget
{
    Q_OBJECT
public:
    explicit ReplaceTableWidget(QWidget *parent);

    void setTerms(const QList<ReplaceTerm> &terms);
    QList<ReplaceTerm> terms() const;
    void setRow(int row, const ReplaceTerm &term);

protected:
    void appendNewTerm() override;
    void appendPastedTerm(const QStringList &cells, int columnCount) override;
    QList<QStringList> copiedRows() const override;

private:
    bool readRow(int row, ReplaceTerm *term) const;
    void appendRow(const ReplaceTerm &term);

    QStringList m_matchTypeNames;
};
