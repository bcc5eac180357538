#pragma once

#include "tests/app/modalanswerer.h"
#include "tests/support/darkappearance.h"
#include "tests/support/layoutfaults.h"

#include "app/application.h"
#include "app/mainwindow.h"
#include "core/options.h"
#include "settings/settings.h"

#include <QAction>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

// Every pair of Open Recent's stored choices (what to show, what to do at start-up),
// in both appearances, as the rows of a test with the columns "dark", "filter" and
// "startup".
inline void addOpenRecentChoiceRows()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("startup");
    for (const bool dark : {false, true}) {
        for (const int filter : {RecentFilterAll, RecentFilterLast30Days, RecentFilterLast7Days}) {
            for (const int startup : {StartupOpenNothing, StartupOpenPrevious, StartupShowOpenRecent})
                QTest::addRow("%s, filter %d, start-up %d", dark ? "dark" : "light", filter, startup)
                    << dark << filter << startup;
        }
    }
}

// What keeps the table's last-modified times from showing whole, empty when nothing
// does: columns wider than the table (it scrolls sideways), or a time whose text,
// with the margins the style keeps beside it, is wider than what shows of its cell.
inline QStringList modifiedTimeFaults(const QTreeWidget *table)
{
    QStringList faults;
    if (table->header()->length() > table->viewport()->width())
        faults << QStringLiteral("columns %1 px wide in a table of %2")
                      .arg(table->header()->length())
                      .arg(table->viewport()->width());
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    for (int row = 0; row < table->topLevelItemCount(); ++row) {
        const QString text = table->topLevelItem(row)->text(2);
        const int needed = table->fontMetrics().horizontalAdvance(text) + 2 * margin;
        const QRect shown = table->visualRect(table->model()->index(row, 2)) & table->viewport()->rect();
        if (shown.width() < needed)
            faults << QStringLiteral("%1 (%2 px) in %3 px").arg(text).arg(needed).arg(shown.width());
    }
    return faults;
}

// What is wrong with Open Recent opened from the window with these choices stored,
// in the appearance asked for: its controls drawn over one another or squeezed, a
// last-modified time cut, and what unfit finds of the dialog as a whole (its place
// on the screen).
inline QStringList openRecentFaults(MainWindow *window, bool dark, int filter, int startup,
                                    const std::function<QString(const QDialog *)> &unfit)
{
    const AppearanceScope appearance(dark);
    if (!appearance.applied())
        return {QStringLiteral("no dark style sheet")};
    app()->settings()->setOpenRecentFilter(filter);
    app()->settings()->setOpenPreviousAtStart(startup);
    QStringList faults{QStringLiteral("not shown")};
    ModalAnswerer answerer;
    answerer.add([&](QDialog *dialog) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        faults = layoutFaults(dialog);
        const auto *table = dialog->findChild<QTreeWidget *>(QStringLiteral("m_listView"));
        if (!table || table->topLevelItemCount() == 0)
            faults << QStringLiteral("no documents listed");
        else
            faults << modifiedTimeFaults(table);
        const QString problem = unfit(dialog);
        if (!problem.isEmpty())
            faults << problem;
        dialog->reject();
    });
    window->findChild<QAction *>(QStringLiteral("m_fileOpenRecentAction"))->trigger();
    return faults;
}
