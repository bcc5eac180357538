// The data view on a 10,000,000-row x 8 table: the first paint after the result
// exists and how long attaching the other rows keeps the window busy after it,
// scrolling a page at a time, and the statistics of 100,000 selected cells.
// Run by hand; runs offscreen unless a platform is chosen, with the program's
// allocator when it is installed.
#include "analysis/datatablemodel.h"
#include "analysis/datatableview.h"
#include "bench/bigtable.h"
#include "bench/programallocator.h"
#include "core/dataset.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <QTextStream>

#include <algorithm>

namespace {
constexpr int Rows = 10000000;
constexpr int Columns = BigTableColumns;

// The least a table view does with the same number of rows: the floor that Qt's
// own header sets on the first paint.
class PlainModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : Rows; }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : Columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QString::number(index.row())) : QVariant();
    }
};

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    QElapsedTimer timer;
    timer.start();
    Dataset table = bigTable(Rows);
    out << "table of " << table.rowCount() << " x " << table.columnCount() << " built in " << timer.elapsed()
        << " ms\n";

    DataTableView view(nullptr, true);
    view.resize(1200, 800);
    view.show();
    app.processEvents();

    timer.start();
    view.setDataset(&table, nullptr, nullptr);
    view.refreshData();
    view.repaint();
    const qint64 firstPaint = timer.nsecsElapsed();
    // The rows past the first screenful are attached once the event loop turns.
    timer.start();
    while (view.dataModel()->hasPendingRows())
        app.processEvents();
    const qint64 rest = timer.nsecsElapsed();
    const int attached = view.model()->rowCount();

    {
        QTableView plain;
        plain.resize(1200, 800);
        plain.show();
        app.processEvents();
        PlainModel model;
        timer.start();
        plain.setModel(&model);
        plain.repaint();
        const qint64 floor = timer.nsecsElapsed();
        out << "first paint: " << QString::number(firstPaint / 1e6, 'f', 1) << " ms (goal 50); all " << attached
            << " rows attached " << QString::number(rest / 1e6, 'f', 1)
            << " ms after it; a plain table view: " << QString::number(floor / 1e6, 'f', 1) << " ms\n";
    }

    // A page at a time, from the top and from the middle of the table.
    QList<double> frames;
    for (int start : {0, Rows / 2}) {
        view.verticalScrollBar()->setValue(start);
        view.repaint();
        for (int i = 0; i < 100; ++i) {
            timer.start();
            view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            view.repaint();
            frames.append(timer.nsecsElapsed() / 1e6);
        }
    }
    if (qEnvironmentVariableIsSet("QUARROW_BENCH_DETAIL")) {
        for (int i = 0; i < frames.size(); ++i) {
            if (frames.at(i) > 10)
                out << "  frame " << i << ": " << frames.at(i) << " ms\n";
        }
    }
    out << "page down: median " << QString::number(median(frames), 'f', 2) << " ms, slowest "
        << QString::number(*std::max_element(frames.begin(), frames.end()), 'f', 2) << " ms over " << frames.size()
        << " frames (goal 16)\n";

    const QModelIndex topLeft = view.model()->index(0, 0);
    const QModelIndex bottomRight = view.model()->index(100000 / Columns - 1, Columns - 1);
    view.setCurrentIndex(topLeft);
    view.selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
    QString summary;
    QList<double> summaries;
    for (int i = 0; i < 5; ++i) {
        timer.start();
        summary = view.selectionSummary();
        summaries.append(timer.nsecsElapsed() / 1e6);
    }
    out << "summary of 100,000 cells: median " << QString::number(median(summaries), 'f', 1)
        << " ms (goal 100): " << summary << "\n";
    return 0;
}
