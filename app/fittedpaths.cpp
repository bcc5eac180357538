#include "app/fittedpaths.h"

#include <QDir>
#include <QVector>

#include <algorithm>
#include <cstdlib>

namespace {
const QChar Ellipsis(0x2026);
// The least of a name cut in its middle, its first and its last character: the
// paths whose names are cut so far have the same name, and differ elsewhere.
constexpr int LeastOfNameKept = 2;

using Measure = std::function<int(const QString &)>;

struct Path
{
    QStringList parts;      // its start, its folders and its file's name
    QVector<bool> needed;   // the folders that tell it from another path of its name
    QVector<int> differsAt; // where in such a folder it first differs from the other's
};

// The path with the folders not shown left out, each run of them one ellipsis.
QString joined(const QStringList &parts, const QVector<bool> &shown)
{
    const QChar separator = QDir::separator();
    QString text = parts.first();
    bool inGap = false;
    for (int i = 1; i < parts.size() - 1; ++i) {
        if (shown.at(i)) {
            text += separator + parts.at(i);
            inGap = false;
        } else if (!inGap) {
            text += separator;
            text += Ellipsis;
            inGap = true;
        }
    }
    if (parts.size() > 1)
        text += separator + parts.last();
    return text;
}

int commonStart(const QString &a, const QString &b)
{
    int i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    return i;
}

// Marks the folders in which a differs from b first, the two aligned at their starts
// and again at their ends.
void markDifferences(Path &a, const Path &b)
{
    const int folders = a.parts.size() - 1; // the start and the folders, not the name
    const int others = b.parts.size() - 1;
    const auto mark = [&a](int i, const QString &other) {
        a.needed[i] = true;
        a.differsAt[i] = qMin(a.differsAt.at(i), commonStart(a.parts.at(i), other));
    };
    for (int i = 0; i < folders; ++i) {
        if (i < others && a.parts.at(i) == b.parts.at(i))
            continue;
        mark(i, i < others ? b.parts.at(i) : QString());
        break;
    }
    for (int i = folders - 1, j = others - 1; i >= 0; --i, --j) {
        if (j >= 0 && a.parts.at(i) == b.parts.at(j))
            continue;
        mark(i, j >= 0 ? b.parts.at(j) : QString());
        break;
    }
}

// The text with characters from its middle put as one ellipsis, kept of them in all.
QString cut(const QString &text, int kept)
{
    int left = (kept + 1) / 2;
    int right = kept / 2;
    if (left > 0 && text.at(left - 1).isHighSurrogate())
        --left;
    if (right > 0 && text.at(text.size() - right).isLowSurrogate())
        --right;
    // One ellipsis where the cut meets a run of folders left out.
    QString start = text.left(left);
    QString end = text.right(right);
    if (start.endsWith(Ellipsis))
        start.chop(1);
    if (end.startsWith(Ellipsis))
        end.remove(0, 1);
    return start + Ellipsis + end;
}

// The most characters of text that, cut in its middle and put in place, keep
// within width; -1 where not even least of them do.
int mostKept(const QString &text, int least, int width, const std::function<QString(const QString &)> &place,
             const Measure &measure)
{
    if (measure(place(cut(text, least))) > width)
        return -1;
    int fits = least;
    int tooMany = text.size();
    while (tooMany - fits > 1) {
        const int kept = (fits + tooMany) / 2;
        if (measure(place(cut(text, kept))) <= width)
            fits = kept;
        else
            tooMany = kept;
    }
    return fits;
}

// Folders from the middle of the path outwards: the start and the end go last.
QVector<int> dropOrder(int parts)
{
    QVector<int> order;
    for (int i = 1; i < parts - 1; ++i)
        order.append(i);
    const int middle = parts - 1; // twice the middle of 1 .. parts - 2
    std::stable_sort(order.begin(), order.end(),
                     [middle](int a, int b) { return std::abs(2 * a - middle) < std::abs(2 * b - middle); });
    return order;
}

class Fitting
{
public:
    Fitting(const Path &path, int width, const Measure &measure, const std::function<bool(const QString &)> &taken)
        : m_path(path), m_width(width), m_measure(measure), m_taken(taken), m_shown(path.parts.size(), true)
    {
    }

    // The path within width, unlike every text taken by another path: whole; else
    // without the folders not needed, from the middle out; then with the folders
    // needed shown from where they differ on and the name cut in its middle; then
    // without the folders needed too; at last cut in its middle. Where nothing is
    // within width and unlike the others, the shortest unlike them.
    QString text()
    {
        QString text = joined(m_path.parts, m_shown);
        if (fits(text) || dropFolders(false, &text) || shortenNeeded(&text) || dropFolders(true, &text))
            return text;
        return cutWhole(text);
    }

private:
    bool fits(const QString &text) const { return m_measure(text) <= m_width; }
    bool usable(const QString &text) const { return fits(text) && !m_taken(text); }

    bool dropFolders(bool needed, QString *text)
    {
        for (int i : dropOrder(m_path.parts.size())) {
            if (!m_shown.at(i) || m_path.needed.at(i) != needed)
                continue;
            m_shown[i] = false;
            const QString shorter = joined(m_path.parts, m_shown);
            if (m_taken(shorter)) {
                m_shown[i] = true;
                continue;
            }
            *text = shorter;
            m_dropped.append(i);
            if (fits(shorter)) {
                refill(text);
                return true;
            }
        }
        return false;
    }

    // The last folder to go may have left room for some that went before it.
    void refill(QString *text)
    {
        for (int k = m_dropped.size() - 2; k >= 0; --k) {
            m_shown[m_dropped.at(k)] = true;
            const QString longer = joined(m_path.parts, m_shown);
            if (usable(longer))
                *text = longer;
            else
                m_shown[m_dropped.at(k)] = false;
        }
    }

    // The folders needed whole, else from where they differ on, with the name
    // whole; else the name cut in its middle: the paths they tell apart have the
    // same name.
    bool shortenNeeded(QString *text)
    {
        if (m_path.parts.size() < 2 || !m_path.needed.contains(true))
            return false;
        if (usable(joined(m_path.parts, m_shown)))
            return false; // nothing to do here that dropping did not
        QStringList parts = m_path.parts;
        for (int i = 1; i < parts.size() - 1; ++i) {
            const int differsAt = m_path.differsAt.at(i);
            if (m_shown.at(i) && m_path.needed.at(i) && differsAt > 1 && differsAt < parts.at(i).size())
                parts[i] = Ellipsis + parts.at(i).mid(differsAt);
        }
        const QString name = parts.last();
        const auto place = [&parts, this](const QString &shortName) {
            QStringList shown = parts;
            shown.last() = shortName;
            return joined(shown, m_shown);
        };
        if (usable(place(name))) {
            *text = place(name);
            return true;
        }
        const int kept = mostKept(name, qMin(LeastOfNameKept, name.size()), m_width, place, m_measure);
        if (kept >= 0 && kept < name.size() && !m_taken(place(cut(name, kept)))) {
            *text = place(cut(name, kept));
            return true;
        }
        return false;
    }

    // The start and the folders left lose their middle, the name staying whole where
    // that leaves anything of them; else the whole loses its middle.
    QString cutWhole(const QString &text) const
    {
        QStringList cuts;
        if (m_path.parts.size() > 1) {
            const QString name = QDir::separator() + m_path.parts.last();
            const QString folders = text.left(text.size() - name.size());
            const int kept = mostKept(folders, 1, m_width, [&name](const QString &start) { return start + name; },
                                      m_measure);
            if (kept > 0)
                cuts.append(cut(folders, kept) + name);
        }
        const int kept = mostKept(text, 0, m_width, [](const QString &all) { return all; }, m_measure);
        cuts.append(cut(text, qMax(kept, 0)));
        for (const QString &shorter : qAsConst(cuts)) {
            if (usable(shorter))
                return shorter;
        }
        return text;
    }

    const Path &m_path;
    const int m_width;
    const Measure &m_measure;
    const std::function<bool(const QString &)> &m_taken;
    QVector<bool> m_shown;
    QVector<int> m_dropped;
};
} // namespace

QStringList fittedPaths(const QStringList &paths, int width, const Measure &measure)
{
    QVector<Path> split;
    split.reserve(paths.size());
    for (const QString &path : paths) {
        Path entry{path.split(QDir::separator()), {}, {}};
        // A path from the root starts with its first folder ("/home").
        if (entry.parts.size() > 2 && entry.parts.first().isEmpty())
            entry.parts.first() = QDir::separator() + entry.parts.takeAt(1);
        entry.needed.fill(false, entry.parts.size());
        entry.differsAt.fill(INT_MAX, entry.parts.size());
        split.append(entry);
    }
    for (int a = 0; a < split.size(); ++a)
        for (int b = 0; b < split.size(); ++b)
            if (a != b && split.at(a).parts.last() == split.at(b).parts.last())
                markDifferences(split[a], split.at(b));

    // Each path in turn gives up what it can without reading as another reads now:
    // whole, the paths all read apart, and so they stay.
    QStringList texts = paths;
    for (int i = 0; i < texts.size(); ++i) {
        const std::function<bool(const QString &)> taken = [&texts, i](const QString &text) {
            for (int other = 0; other < texts.size(); ++other)
                if (other != i && texts.at(other) == text)
                    return true;
            return false;
        };
        texts[i] = Fitting(split.at(i), width, measure, taken).text();
    }
    return texts;
}
