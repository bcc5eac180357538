/*
 * Turns the counted items into message lines without changing the block: seven items give the
 * header, five details and an overflow line for 2, then the closing lines.
 */
#include "transforms/framework/messageblock.h"

MessageBlock::MessageBlock(const QString &overflowOne, const QString &overflowMany)
    : m_overflowOne(overflowOne), m_overflowMany(overflowMany)
{
}

QStringList MessageBlock::lines(const QString &header) const
{
    if (m_count == 0)
        return {};
    QStringList out;
    // Room for header, overflow line, footer and empty line.
    out.reserve(m_details.size() + 4);
    out.append(header);
    out += m_details;
    const int unlisted = unlistedCount();
    if (unlisted > 0)
        out.append((unlisted == 1 ? m_overflowOne : m_overflowMany).arg(unlisted));
    if (!m_footer.isEmpty())
        out.append(m_footer);
    out.append(QString());
    return out;
}
