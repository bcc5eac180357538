#pragma once

#include "tests/app/modalanswerer.h"
#include "tests/support/layoutfaults.h"

#include "app/application.h"
#include "app/mainwindow.h"
#include "core/options.h"
#include "settings/settings.h"

#include <QAction>
#include <QtTest>

#include <functional>

// Every pair of Open Recent's stored choices (what to show, what to do at start-up),
// as the rows of a test with the columns "filter" and "startup".
inline void addOpenRecentChoiceRows()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("startup");
    for (const int filter : {RecentFilterAll, RecentFilterLast30Days, RecentFilterLast7Days}) {
        for (const int startup : {StartupOpenNothing, StartupOpenPrevious, StartupShowOpenRecent})
            QTest::addRow("filter %d, start-up %d", filter, startup) << filter << startup;
    }
}

// What is wrong with Open Recent opened from the window with these choices stored:
// its controls drawn over one another or squeezed, and what unfit finds of the
// dialog as a whole (its place on the screen).
inline QStringList openRecentFaults(MainWindow *window, int filter, int startup,
                                    const std::function<QString(const QDialog *)> &unfit)
{
    app()->settings()->setOpenRecentFilter(filter);
    app()->settings()->setOpenPreviousAtStart(startup);
    QStringList faults{QStringLiteral("not shown")};
    ModalAnswerer answerer;
    answerer.add([&](QDialog *dialog) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        faults = layoutFaults(dialog);
        const QString problem = unfit(dialog);
        if (!problem.isEmpty())
            faults << problem;
        dialog->reject();
    });
    window->findChild<QAction *>(QStringLiteral("m_fileOpenRecentAction"))->trigger();
    return faults;
}
