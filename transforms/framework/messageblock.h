#pragma once

#include <QString>
#include <QStringList>

// One block of a transform's warnings or infos: a header line with a count, the
// detail lines of the first five items, a line for the items left out, and an
// empty line that separates it from the next block. Detail lines quote cells, so
// build them with one multi-argument arg(): chained arg() calls would also replace
// a "%2" that a cell happens to contain.
//
//     MessageBlock block(QStringLiteral("+ %1 other"), QStringLiteral("+ %1 others"));
//     for (...) block.addWith([&] { return QStringLiteral("'%1' at row %2").arg(cell, number); });
//     addWarnings(block, QStringLiteral("%1 non-numeric %2:").arg(block.count()).arg(...));
class MessageBlock
{
public:
    static constexpr int MaxDetails = 5;

    // The overflow line for one item left out and for several; %1 is their number.
    MessageBlock(const QString &overflowOne = QStringLiteral("+ %1 other"),
                 const QString &overflowMany = QStringLiteral("+ %1 others"));

    // Counts one item and keeps its detail line while fewer than five are kept.
    void add(const QString &detail)
    {
        if (m_details.size() < MaxDetails)
            m_details.append(detail);
        ++m_count;
    }

    // The same, building the line only when it is kept: for loops over many rows.
    template <typename MakeDetail>
    void addWith(MakeDetail makeDetail)
    {
        if (m_details.size() < MaxDetails)
            m_details.append(makeDetail());
        ++m_count;
    }

    // A line after the overflow line, for instance a note on how items were compared.
    void setFooter(const QString &line) { m_footer = line; }

    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    int unlistedCount() const { return m_count - m_details.size(); }

    // The header, the details, the overflow line when items were left out, the
    // footer and the empty line; nothing when no item was counted.
    QStringList lines(const QString &header) const;

private:
    QString m_overflowOne;
    QString m_overflowMany;
    QStringList m_details;
    QString m_footer;
    int m_count = 0;
};
