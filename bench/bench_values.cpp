// Times the per-cell value utilities: number parsing over 10,000,000 cells (a
// column of 1,000,000 varied texts read ten times), number formatting, a value
// sort, and similarity over 1,000,000 pairs of short texts.
#include "core/numbertext.h"
#include "core/similarity.h"
#include "core/valuecompare.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QStringList>
#include <QTextStream>

#include <random>

namespace {
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Both figures come from the same nanosecond count: 10,000,000 items in 500,000,000 ns print as
// 500 ms and 50.0 ns each. The count is the divisor, so it must not be zero.
void report(const char *what, qint64 count, qint64 nanoseconds)
{
    out() << what << ": " << count << " in " << QString::number(nanoseconds / 1e6, 'f', 0) << " ms, "
          << QString::number(double(nanoseconds) / double(count), 'f', 1) << " ns each" << Qt::endl;
}

// Numbers as users' files hold them: plain, grouped, signed, with a currency sign,
// padded, in exponent form, and a few that are not numbers at all.
QStringList numericColumn(int rows)
{
    // A constant seed gives the same cells on every run, so times and printed totals can be
    // compared between builds.
    std::mt19937 random(1);
    QStringList cells;
    cells.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const int n = int(random() % 1000000);
        switch (i % 8) {
        case 0: cells.append(QString::number(n)); break;
        // QLocale() is the default locale, which main sets to US English before this runs, so an n
        // of 100000 becomes 125,000.00 with its grouping comma.
        case 1: cells.append(QLocale().toString(n * 1.25, 'f', 2)); break;
        case 2: cells.append(QString::number(-n / 1000.0, 'f', 3)); break;
        case 3: cells.append(QStringLiteral("$%1").arg(n % 1000)); break;
        case 4: cells.append(QStringLiteral(" %1 ").arg(n)); break;
        // An n of 123456 becomes 123.456 and is written as 1.2346e+02.
        case 5: cells.append(QString::number(n * 1e-3, 'e', 4)); break;
        case 6: cells.append(QString::number(n % 100) + QStringLiteral(".000")); break;
        // Rows 7, 23, 39 and so on read n/a, rows 15, 31, 47 and so on are empty: 62,500 of each
        // in a million rows.
        default: cells.append(i % 16 == 7 ? QStringLiteral("n/a") : QString()); break;
        }
    }
    return cells;
}

// Makes one random edit: a character replaced, removed or inserted. The text must not be empty,
// because its size is the divisor that picks the position.
QString typo(const QString &text, std::mt19937 &random)
{
    QString result = text;
    const int position = int(random() % unsigned(result.size()));
    switch (random() % 3) {
    // The letter drawn can equal the one already there, which leaves the text unchanged.
    case 0: result[position] = QChar('a' + int(random() % 26)); break;
    case 1: result.remove(position, 1); break;
    default: result.insert(position, QChar('a' + int(random() % 26))); break;
    }
    return result;
}

void benchNumbers()
{
    const QStringList cells = numericColumn(1000000);
    const int passes = 10;
    QElapsedTimer timer;

    double sum = 0.0;
    qint64 numbers = 0;
    timer.start();
    for (int pass = 0; pass < passes; ++pass) {
        for (const QString &cell : cells) {
            bool ok = false;
            sum += textToDouble(cell, false, true, &ok);
            numbers += ok;
        }
    }
    // The elapsed time is read as an argument, before report prints anything, so the output is not
    // timed.
    report("textToDouble, currency ignored", qint64(passes) * cells.size(), timer.nsecsElapsed());
    out() << "  " << numbers << " numbers, sum " << sum << Qt::endl;

    qint64 integers = 0;
    timer.start();
    for (int pass = 0; pass < passes; ++pass) {
        for (const QString &cell : cells) {
            bool ok = false;
            textToLongLong(cell, true, false, &ok);
            integers += ok;
        }
    }
    report("textToLongLong", qint64(passes) * cells.size(), timer.nsecsElapsed());
    out() << "  " << integers << " integers" << Qt::endl;

    qint64 length = 0;
    timer.start();
    // The values run from -1000 to 368999.63 and turn positive at i = 2703, so both signs are
    // formatted.
    for (int i = 0; i < cells.size(); ++i)
        length += doubleToString(i * 0.37 - 1000.0, false, 10, true).size();
    report("doubleToString", cells.size(), timer.nsecsElapsed());

    // The copy shares its data with cells until one of them is written to, so a detach caused by
    // the sort falls inside the timed span.
    QStringList values = cells;
    timer.start();
    sortValues(values, QString());
    report("sortValues (1,000,000 values)", values.size(), timer.nsecsElapsed());
    Q_UNUSED(length)
}

void benchSimilarity()
{
    static const char *const names[] = {"Anderson", "Baker", "Carter", "Dawson", "Edwards", "Fletcher",
                                        "Gonzalez", "Harrison", "Ingram", "Jefferson", "Kowalski", "Lindqvist",
                                        "Montgomery", "Nakamura", "O'Sullivan", "Peterson"};
    std::mt19937 random(2);
    QVector<QString> left;
    QVector<QString> right;
    const int pairs = 1000000;
    left.reserve(pairs);
    right.reserve(pairs);
    for (int i = 0; i < pairs; ++i) {
        const QString a = QString::fromLatin1(names[random() % 16]);
        // Half the pairs are near matches, half are unrelated names.
        left.append(a);
        // The second draw picks the same name once in 16 times, so about 31,250 of the 500,000
        // unrelated pairs are in fact equal.
        right.append(i % 2 == 0 ? typo(a, random) : QString::fromLatin1(names[random() % 16]));
    }

    QElapsedTimer timer;
    qint64 similar = 0;
    timer.start();
    for (int i = 0; i < pairs; ++i)
        similar += similarityPercent(left.at(i), right.at(i), 80) >= 0;
    report("similarityPercent at 80", pairs, timer.nsecsElapsed());
    out() << "  " << similar << " pairs at least 80 % similar" << Qt::endl;

    qint64 total = 0;
    timer.start();
    for (int i = 0; i < pairs; ++i)
        total += editDistance(left.at(i), right.at(i));
    report("editDistance", pairs, timer.nsecsElapsed());
    out() << "  mean distance " << double(total) / pairs << Qt::endl;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Must come before benchNumbers, whose column is written with the default locale: another one
    // could group digits differently and change the texts being parsed.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    benchNumbers();
    benchSimilarity();
    return 0;
}
