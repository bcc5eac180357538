// Fitting a window to a desktop of many screens: the first fit to a desktop works
// out its largest rectangles, later fits to the same screens reuse them. Two
// layouts that are no rectangle and whose screens' edges cut the desktop into many
// cells: a row of screens side by side, each a little larger than the last; and a
// square grid, every other screen smaller. The main window's fit and a dialog's.
// Run by hand:
//     bench_windowfit [largest number of screens]
#include "core/ui/windowfit.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <cstdlib>

namespace {

QVector<QRect> growingRow(int screens)
{
    QVector<QRect> areas;
    int x = 0;
    for (int k = 0; k < screens; ++k) {
        const QSize size(1366 + 37 * k, 768 + 23 * k);
        areas.append(QRect(QPoint(x, 0), size));
        x += size.width();
    }
    return areas;
}

QVector<QRect> grid(int screens)
{
    QVector<QRect> areas;
    int across = 1;
    while (across * across < screens)
        ++across;
    for (int k = 0; k < screens; ++k) {
        const int row = k / across;
        const int column = k % across;
        const QSize size = (row + column) % 2 ? QSize(1366, 768) : QSize(1920, 1080);
        areas.append(QRect(QPoint(column * 1920, row * 1080), size));
    }
    return areas;
}

void measure(QTextStream &out, const char *layout, const QVector<QRect> &areas)
{
    const QMargins frame(1, 20, 1, 5);
    constexpr int Fits = 10000;
    // A window over the corner of the first screens, where it must move.
    const QRect window(1000, 500, 1000, 600);
    QElapsedTimer timer;
    timer.start();
    QRect fitted = geometryWithinDesktop(window, frame, QSize(), areas, WholeArea);
    const qint64 firstNs = timer.nsecsElapsed();
    timer.restart();
    for (int i = 0; i < Fits; ++i)
        fitted = geometryWithinDesktop(window.translated(i % 7, 0), frame, QSize(), areas, WholeArea);
    const qint64 laterNs = timer.nsecsElapsed();
    // A dialog there, which also weighs every screen on its own.
    timer.restart();
    QRect dialog;
    for (int i = 0; i < Fits; ++i) {
        dialog = geometryWithinDesktop(window.translated(i % 7, 0), frame, QSize(200, 100), areas, DialogShare,
                                       LeastSize::GivesWay);
    }
    const qint64 dialogNs = timer.nsecsElapsed();
    out << layout << ", " << areas.size() << " screens: first fit " << QString::number(firstNs / 1e6, 'f', 3)
        << " ms, later fits " << QString::number(laterNs / 1e3 / Fits, 'f', 2) << " us each (fitted to "
        << fitted.x() << "," << fitted.y() << "), a dialog's " << QString::number(dialogNs / 1e3 / Fits, 'f', 2)
        << " us (to " << dialog.x() << "," << dialog.y() << ")\n";
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    const int largest = argc > 1 ? std::max(1, std::atoi(argv[1])) : 36;
    QTextStream out(stdout);
    for (const int screens : {4, 9, 16, 25, 36, 49, 64}) {
        if (screens > largest)
            break;
        measure(out, "a row, each larger", growingRow(screens));
        measure(out, "a grid of two sizes", grid(screens));
    }
    return 0;
}
