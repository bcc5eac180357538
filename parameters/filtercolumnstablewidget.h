#pragma once

#include "parameters/sourcecolumns.h"
#include "parameters/termstablewidget.h"

struct Condition;

// The terms of a filter, one row each: column chooser, operator and value field.
// They are copied as column reference, operator number and text.
class FilterColumnsTableWidget : public TermsTableWidget
{
    Q_OBJECT
public:
    explicit FilterColumnsTableWidget(QWidget *parent);

    void setContents(const SourceColumns &columns, const QList<Condition> &terms);
    QList<Condition> terms() const;
    void setRow(int row, const Condition &condition);
    // A chooser or operator list of a row is open.
    bool isPopupVisible() const;
    // The source columns the rows were loaded against.
    const SourceColumns &columns() const { return m_columns; }

protected:
    void appendNewTerm() override;
    void appendPastedTerm(const QStringList &cells, int columnCount) override;
    QList<QStringList> copiedRows() const override;

private:
    void appendRow(const Condition &condition);

    SourceColumns m_columns;
    QStringList m_chooserNames;
};
