#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

// The text of one cell as the table keeps it, read in place: Latin-1 bytes when
// every character of the text fits in one, else UTF-16. A light view, valid while
// the table it came from is unchanged; toString() makes a QString when one is
// really needed. A view may also stand for a QString (always as UTF-16), so that
// the same code serves both; texts compare and hash alike in either form.
class CellText
{
public:
    constexpr CellText() noexcept = default;
    CellText(QStringView text) noexcept : m_data(text.data()), m_size(int(text.size())), m_wide(true) {}
    CellText(QLatin1String text) noexcept : m_data(text.data()), m_size(text.size()), m_wide(false) {}
    // The view lives no longer than the string.
    CellText(const QString &text) noexcept : CellText(QStringView(text)) {}

    int size() const noexcept { return m_size; }
    bool isEmpty() const noexcept { return m_size == 0; }
    bool isLatin1() const noexcept { return !m_wide; }
    // The characters, in the form the view holds them (see isLatin1()).
    QLatin1String latin1() const noexcept { return QLatin1String(static_cast<const char *>(m_data), m_size); }
    QStringView utf16() const noexcept { return QStringView(static_cast<const QChar *>(m_data), m_size); }
    const void *data() const noexcept { return m_data; }

    QChar at(int i) const noexcept
    {
        return m_wide ? static_cast<const QChar *>(m_data)[i]
                      : QChar(QLatin1Char(static_cast<const char *>(m_data)[i]));
    }
    QChar front() const noexcept { return at(0); }
    QChar back() const noexcept { return at(m_size - 1); }
    CellText mid(int position, int length) const noexcept;

    QString toString() const;
    void appendTo(QString &text) const;
    // Every character fits in Latin-1.
    bool fitsLatin1() const noexcept;

    int compare(CellText other, Qt::CaseSensitivity cs = Qt::CaseSensitive) const noexcept;
    bool startsWith(CellText prefix, Qt::CaseSensitivity cs = Qt::CaseSensitive) const noexcept;
    int indexOf(CellText needle, int from = 0, Qt::CaseSensitivity cs = Qt::CaseSensitive) const noexcept;
    bool contains(CellText needle, Qt::CaseSensitivity cs = Qt::CaseSensitive) const noexcept
    {
        return indexOf(needle, 0, cs) >= 0;
    }

    friend bool operator==(CellText a, CellText b) noexcept { return a.m_size == b.m_size && a.equalsSameSize(b); }
    friend bool operator!=(CellText a, CellText b) noexcept { return !(a == b); }
    // The same for the same characters, in either form.
    uint hash(uint seed) const noexcept;

private:
    bool equalsSameSize(CellText other) const noexcept;

    const void *m_data = nullptr;
    int m_size = 0;
    bool m_wide = false;
};

inline uint qHash(CellText text, uint seed = 0) noexcept
{
    return text.hash(seed);
}

Q_DECLARE_TYPEINFO(CellText, Q_PRIMITIVE_TYPE);
