// Times two analysis dialogs as the user meets them: the column values dialog
// counting every row of a 1,000,000-row column (about 50,000 distinct values, a
// third of them numbers), plain and with the statistics, and the duplicate
// explorer's run on 100,000 rows, exact on two columns and fuzzy at 90 % on names.
// Prints the best of three times. Run by hand; runs offscreen unless a platform is
// chosen.
#include "analysis/colfrequenciesdialog.h"
#include "analysis/datatablemodel.h"
#include "analysis/exploreduplicatesdialog.h"
#include "core/dataset.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QRandomGenerator>
#include <QTextStream>
#include <QToolButton>

#include <functional>

namespace {
constexpr int FrequencyRows = 1000000;
constexpr int DuplicateRows = 100000;
constexpr int Repeats = 3;

Dataset frequencyTable()
{
    QRandomGenerator random(3);
    Dataset table;
    table.setColumnCount(1);
    table.setHeader({QStringLiteral("Value")});
    table.reserveRows(FrequencyRows);
    for (int r = 0; r < FrequencyRows; ++r) {
        const int value = random.bounded(50000);
        table.appendRow({value % 3 ? QStringLiteral("customer %1").arg(value) : QString::number(value * 0.25)}, false);
    }
    return table;
}

// name, city, id: names from a few thousand, a tenth of them misspelt.
Dataset duplicatesTable()
{
    QRandomGenerator random(5);
    Dataset table;
    table.setColumnCount(3);
    table.setHeader({QStringLiteral("Name"), QStringLiteral("City"), QStringLiteral("Id")});
    table.reserveRows(DuplicateRows);
    for (int r = 0; r < DuplicateRows; ++r) {
        QString name = QStringLiteral("Person %1 %2").arg(random.bounded(20000)).arg(QChar('A' + random.bounded(26)));
        if (random.bounded(10) == 0)
            name[random.bounded(name.size())] = QLatin1Char('x');
        table.appendRow({name, QStringLiteral("City %1").arg(random.bounded(300)), QString::number(r)}, false);
    }
    return table;
}

double bestOf(const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < Repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = qMin(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    {
        Dataset table = frequencyTable();
        DataTableModel model(nullptr, &table, nullptr, nullptr);
        ColFrequenciesDialog dialog(nullptr, &model, 0);
        auto *sample = dialog.findChild<QComboBox *>(QStringLiteral("m_sampleComboBox"));
        sample->setCurrentIndex(sample->count() - 1);
        out << "column values, " << FrequencyRows << " rows, all rows: " << bestOf([&]() { dialog.updateTables(); })
            << " ms" << Qt::endl;
        dialog.findChild<QCheckBox *>(QStringLiteral("m_includeStatsCheckBox"))->setChecked(true);
        out << "column values, " << FrequencyRows << " rows, with statistics: "
            << bestOf([&]() { dialog.updateTables(); }) << " ms" << Qt::endl;
    }

    const Dataset people = duplicatesTable();
    const struct {
        const char *name;
        QList<int> columns;
        int closeness;
    } runs[] = {{"exact on name and city", {1, 2}, 100}, {"fuzzy at 90% on name", {1}, 90}};
    for (const auto &run : runs) {
        ExploreDuplicatesDialog dialog(nullptr, &people, run.columns, run.closeness, true, false, false);
        auto *button = dialog.findChild<QToolButton *>(QStringLiteral("m_runToolButton"));
        const double ms = bestOf([&]() { button->click(); });
        out << "explore duplicates, " << DuplicateRows << " rows, " << run.name << ": " << ms << " ms ("
            << dialog.findChild<QLabel *>(QStringLiteral("m_infoLabel"))->text() << ")" << Qt::endl;
    }
    return 0;
}
