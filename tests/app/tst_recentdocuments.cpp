#include "app/fittedpaths.h"
#include "app/openrecentdialog.h"
#include "app/recentdocuments.h"

#include "core/options.h"
#include "core/ui/drawntextrecorder.h"
#include "core/ui/widgethelpers.h"
#include "settings/settings.h"
#include "tests/settings/testsettings.h"
#include "tests/support/layoutfaults.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

// The recent documents: the two lists and their limits, the submenu and the
// open-recent dialog with its age filter.
class TestRecentDocuments : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listsKeepTheNewestUpToTheirLimits();
    void savingAgainMovesToTheTop();
    void listsSurviveInThePreferences();
    void menuLeavesOutCurrentMissingAndCaseDuplicates();
    void menuIsDisabledWithNothingToShowAndClearKeepsTheDialogList();
    void portableEntriesAreRelativeToTheProgramFolder();
    void fittedPathsKeepTheirStartNameAndDifferences_data();
    void fittedPathsKeepTheirStartNameAndDifferences();
    void fittedPathsOfManyDeepDocumentsNeverReadAlike();
    void menuEntriesOfLongPathsKeepTheirStartAndName_data();
    void menuEntriesOfLongPathsKeepTheirStartAndName();
    void dialogLocationsOfOneNameReadApart();
    void dialogFiltersByAge_data();
    void dialogFiltersByAge();
    void dialogListsEachExistingDocumentOnceNewestFirst();
    void dialogStoresItsChoicesEvenWhenCancelled();
    void dialogChoicesAndButtonsTakeMoreRowsWhereNarrow();
    void dialogColumnsShowTheirTextsWhereThereIsRoom_data();
    void dialogColumnsShowTheirTextsWhereThereIsRoom();
    void dialogColumnsShareTheRoomWhereNeitherShowsWhole_data();
    void dialogColumnsShareTheRoomWhereNeitherShowsWhole();

private:
    QString makeDocument(const QString &name, int daysOld = 0)
    {
        const QString path = QDir::toNativeSeparators(m_dir->filePath(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write("<document/>");
        file.flush(); // written before its time is set
        file.setFileTime(QDateTime::currentDateTime().addDays(-daysOld), QFileDevice::FileModificationTime);
        return path;
    }
    QTreeWidget *table(OpenRecentDialog &dialog) { return dialog.findChild<QTreeWidget *>("m_listView"); }
    QStringList shownPaths(OpenRecentDialog &dialog)
    {
        QStringList paths;
        for (int row = 0; row < table(dialog)->topLevelItemCount(); ++row)
            paths.append(table(dialog)->topLevelItem(row)->text(1));
        return paths;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestSettings> m_settings;
};

void TestRecentDocuments::init()
{
    m_settings.reset();
    m_settings = std::make_unique<TestSettings>();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestRecentDocuments::listsKeepTheNewestUpToTheirLimits()
{
    RecentDocuments recent;
    for (int i = 1; i <= 9; ++i)
        recent.add(makeDocument(QStringLiteral("doc%1.transform").arg(i)));
    QCOMPARE(recent.menuEntries().size(), 7);
    QCOMPARE(recent.windowEntries().size(), 9);
    QCOMPARE(recent.menuEntries().constFirst(), m_dir->filePath("doc9.transform"));
    QCOMPARE(recent.menuEntries().constLast(), m_dir->filePath("doc3.transform"));
    for (int i = 10; i <= 16; ++i)
        recent.add(makeDocument(QStringLiteral("doc%1.transform").arg(i)));
    QCOMPARE(recent.windowEntries().size(), 15);
    QCOMPARE(recent.windowEntries().constLast(), m_dir->filePath("doc2.transform"));
}

void TestRecentDocuments::savingAgainMovesToTheTop()
{
    RecentDocuments recent;
    const QString a = makeDocument("a.transform");
    const QString b = makeDocument("b.transform");
    recent.add(a);
    recent.add(b);
    recent.add(m_dir->path() + "/./a.transform"); // the same file written another way
    QCOMPARE(recent.menuEntries(), (QStringList{a, b}));
    QCOMPARE(recent.windowEntries(), (QStringList{a, b}));
}

void TestRecentDocuments::listsSurviveInThePreferences()
{
    RecentDocuments recent;
    recent.add(makeDocument("a.transform"));
    recent.add(makeDocument("b.transform"));
    recent.clearMenu();
    recent.save(*m_settings->store());

    RecentDocuments later;
    later.load(*m_settings->reopen());
    QCOMPARE(later.menuEntries(), QStringList());
    QCOMPARE(later.windowEntries(), recent.windowEntries());

    // Preferences that only have the short list fill the long one from it.
    m_settings->store()->QSettings::setValue("recent_docs", QStringList{m_dir->filePath("a.transform")});
    m_settings->store()->QSettings::remove("recent_docs_window");
    later.load(*m_settings->store());
    QCOMPARE(later.windowEntries(), later.menuEntries());
}

void TestRecentDocuments::menuLeavesOutCurrentMissingAndCaseDuplicates()
{
    RecentDocuments recent;
    const QString current = makeDocument("current.transform");
    const QString kept = makeDocument("kept.transform");
    const QString gone = makeDocument("gone.transform");
    recent.add(kept);
    recent.add(current);
    recent.add(gone);
    QFile::remove(gone);
    // Another spelling of kept's path, newer: only the first one in list order shows.
    QString upper = kept;
    upper.replace("kept", "KEPT");
    m_settings->store()->QSettings::setValue("recent_docs", QStringList{upper, kept, current});
    recent.load(*m_settings->store());
    const QStringList shown = recent.menuEntriesToShow(current);
    QCOMPARE(shown.size(), 1);
    QVERIFY(!shown.contains(current));
    QVERIFY(recent.canOpenRecent(current));

    QMenu menu;
    QString chosen;
    recent.fillMenu(&menu, current, &menu, [&chosen](const QString &entry) { chosen = entry; }, [] {});
    QCOMPARE(menu.actions().size(), 3); // the entry, a separator, Clear
    QAction *entry = menu.actions().at(0);
    QCOMPARE(entry->statusTip(), QStringLiteral("Open this transform template document."));
    entry->trigger();
    QCOMPARE(chosen, shown.constFirst());
    QCOMPARE(menu.actions().at(2)->text(), QStringLiteral("&Clear Menu"));
    QCOMPARE(menu.actions().at(2)->statusTip(), QStringLiteral("Clear recent transform template documents menu."));
    QVERIFY(menu.isEnabled());
}

void TestRecentDocuments::menuIsDisabledWithNothingToShowAndClearKeepsTheDialogList()
{
    RecentDocuments recent;
    const QString only = makeDocument("only.transform");
    recent.add(only);
    QMenu menu;
    bool cleared = false;
    recent.fillMenu(&menu, only, &menu, [](const QString &) {}, [&cleared] { cleared = true; });
    QVERIFY(menu.actions().isEmpty());
    QVERIFY(!menu.isEnabled());
    QVERIFY(!recent.canOpenRecent(only)); // the current document alone

    recent.add(makeDocument("other.transform"));
    recent.fillMenu(&menu, only, &menu, [](const QString &) {}, [&cleared] { cleared = true; });
    QVERIFY(menu.isEnabled());
    menu.actions().constLast()->trigger();
    QVERIFY(cleared);
    recent.clearMenu();
    recent.fillMenu(&menu, only, &menu, [](const QString &) {}, [] {});
    QVERIFY(!menu.isEnabled());
    QCOMPARE(recent.windowEntries().size(), 2);
    QVERIFY(recent.canOpenRecent(only));
}

void TestRecentDocuments::portableEntriesAreRelativeToTheProgramFolder()
{
    RecentDocuments recent(m_dir->path());
    QDir(m_dir->path()).mkpath("docs");
    const QString path = makeDocument("docs/a.transform");
    recent.add(path);
    const QString stored = QDir::toNativeSeparators(QStringLiteral("docs/a.transform"));
    QCOMPARE(recent.menuEntries(), QStringList{stored});
    QCOMPARE(recent.resolved(stored), path);
    // Shown as stored, found wherever the program was started from.
    QCOMPARE(recent.menuEntriesToShow(QString()), QStringList{stored});
    QVERIFY(recent.menuEntriesToShow(path).isEmpty());

    OpenRecentDialog dialog(nullptr, recent.windowEntries(), QString(), m_dir->path());
    QCOMPARE(shownPaths(dialog), QStringList{path});
}

namespace {
int characters(const QString &text)
{
    return text.size();
}

// The text drawn within the rectangle's height (a menu's entry, a table's cell), its
// pieces from the left, as the style drew it: cut, its mnemonics taken out.
QString drawnWithin(const DrawnTextRecorder &recorder, const QRect &rect)
{
    QVector<DrawnTextRecorder::Text> pieces;
    for (const DrawnTextRecorder::Text &piece : recorder.texts()) {
        const QPointF middle = piece.rect.center();
        if (middle.y() >= rect.top() && middle.y() <= rect.bottom() && middle.x() >= rect.left()
            && middle.x() <= rect.right())
            pieces.append(piece);
    }
    std::sort(pieces.begin(), pieces.end(),
              [](const DrawnTextRecorder::Text &a, const DrawnTextRecorder::Text &b) { return a.rect.x() < b.rect.x(); });
    QString text;
    for (const DrawnTextRecorder::Text &piece : qAsConst(pieces))
        text += piece.text;
    return text;
}

QStringList native(const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths)
        result.append(QDir::toNativeSeparators(path));
    return result;
}
} // namespace

void TestRecentDocuments::fittedPathsKeepTheirStartNameAndDifferences_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<int>("width"); // in characters
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("room enough: whole") << QStringList{"/home/ann/q&a.transform", "short.transform"} << 30
                                        << QStringList{"/home/ann/q&a.transform", "short.transform"};
    QTest::newRow("folders go from the middle, each run one ellipsis")
        << QStringList{"/home/ann/clients/north/finance/q3/report.transform"} << 40
        << QStringList{"/home/ann/\u2026/finance/q3/report.transform"};
    QTest::newRow("down to the start and the name")
        << QStringList{"/home/ann/clients/north/finance/q3/report.transform"} << 24
        << QStringList{"/home/\u2026/report.transform"};
    QTest::newRow("a relative path keeps its first folder")
        << QStringList{"clients/north/finance/q3/report.transform"} << 32
        << QStringList{"clients/\u2026/q3/report.transform"};
    QTest::newRow("one name in folders that differ in their middle")
        << QStringList{"/home/ann/fiscal-2026-first-half/R&D & forecasts/P&L walk.transform",
                       "/home/ann/fiscal-2026-second-half/R&D & forecasts/P&L walk.transform"}
        << 52
        << QStringList{"/home/\u2026/fiscal-2026-first-half/\u2026/P&L walk.transform",
                       "/home/\u2026/fiscal-2026-second-half/\u2026/P&L walk.transform"};
    QTest::newRow("narrower: the differences from where they start, the name cut")
        << QStringList{"/home/ann/fiscal-2026-first-half/R&D & forecasts/P&L walk.transform",
                       "/home/ann/fiscal-2026-second-half/R&D & forecasts/P&L walk.transform"}
        << 30
        << QStringList{"/home/\u2026/\u2026first-half/\u2026/P&L \u2026orm",
                       "/home/\u2026/\u2026second-half/\u2026/P&L\u2026orm"};
    QTest::newRow("one name, one path a folder deeper")
        << QStringList{"/data/clients/north/archive/report.transform",
                       "/data/clients/north/archive/old/report.transform"}
        << 33
        << QStringList{"/data/\u2026/archive/report.transform", "/data/\u2026/old/report.transform"};
    QTest::newRow("a name longer than the room loses its middle")
        << QStringList{"/home/ann/a very long name of a document.transform"} << 20
        << QStringList{"/home/\u2026/a \u2026transform"};
}

// A path too long keeps its start and its file's name whole and loses whole folders
// from its middle, but not those that tell it from another document of its name.
void TestRecentDocuments::fittedPathsKeepTheirStartNameAndDifferences()
{
    QFETCH(QStringList, paths);
    QFETCH(int, width);
    QFETCH(QStringList, texts);
    const QStringList fitted = fittedPaths(native(paths), width, characters);
    QCOMPARE(fitted, native(texts));
    for (const QString &text : fitted)
        QVERIFY2(text.size() <= width, qPrintable(text));
}

// Documents of a few names, deep in folders of a few names: no two read alike, each
// keeps within the room, its start and the end of its name.
void TestRecentDocuments::fittedPathsOfManyDeepDocumentsNeverReadAlike()
{
    const QStringList folders{"clients", "north", "south", "finance", "fiscal-2026-first-half",
                              "fiscal-2026-second-half", "R&D", "archive", "review", "q3"};
    const QStringList names{"report.transform", "P&L walk.transform", "a.transform"};
    QRandomGenerator random(130);
    const int width = 64;
    for (int set = 0; set < 400; ++set) {
        QStringList paths;
        while (paths.size() < RecentDocuments::MaxMenuEntries) {
            QString path = QStringLiteral("/home/ann");
            const int depth = random.bounded(1, 9);
            for (int i = 0; i < depth; ++i)
                path += QLatin1Char('/') + folders.at(random.bounded(folders.size()));
            path += QLatin1Char('/') + names.at(random.bounded(names.size()));
            path = QDir::toNativeSeparators(path);
            if (!paths.contains(path))
                paths.append(path);
        }
        const QStringList texts = fittedPaths(paths, width, characters);
        for (int i = 0; i < texts.size(); ++i) {
            const QString why = paths.at(i) + QStringLiteral(" read ") + texts.at(i) + QStringLiteral(" among\n")
                + texts.join(QLatin1Char('\n'));
            QVERIFY2(texts.at(i).size() <= width, qPrintable(why));
            QVERIFY2(texts.indexOf(texts.at(i)) == i, qPrintable(why));
            // The name may give up its middle to folders that tell it from another.
            QVERIFY2(texts.at(i).startsWith(QDir::toNativeSeparators(QStringLiteral("/home")))
                         && texts.at(i).endsWith(QFileInfo(paths.at(i)).fileName().right(1)),
                     qPrintable(why));
        }
    }
}

void TestRecentDocuments::menuEntriesOfLongPathsKeepTheirStartAndName_data()
{
    QTest::addColumn<qreal>("fontScale"); // of the menu's own font
    QTest::newRow("the application's font") << 1.0;
    QTest::newRow("a menu font half as large again") << 1.5;
}

// Documents in deep folders on a screen narrower than their paths, two of one name
// in folders that differ in their middle: the submenu keeps within the screen and
// shows each entry whole or as its start, the folders in which it differs from
// another and its file's name, so that no two read alike; the style draws each as so
// fitted, every "&" shown; an entry cut short still opens its whole path.
void TestRecentDocuments::menuEntriesOfLongPathsKeepTheirStartAndName()
{
    QFETCH(qreal, fontScale);
    // Kept relative to the program's folder, as a portable install keeps them: the
    // paths measured are the test's own, wherever the temporary folder lies.
    const QString firm = QStringLiteral("clients/northwind trading company/finance and accounting/");
    const QString half = firm + QStringLiteral("fiscal-2026-%1-half/R&D budget & forecasts/");
    const QString quarter = firm + QStringLiteral("quarterly close/fiscal 2024/third quarter/");
    const QStringList documents{half.arg("first") + QStringLiteral("P&L walk.transform"),
                                half.arg("second") + QStringLiteral("P&L walk.transform"),
                                quarter + QStringLiteral("reconciliation & review/bank statements matched.transform"),
                                quarter + QStringLiteral("audit preparation/archive/vendor invoices checked.transform"),
                                QStringLiteral("q&a.transform")};
    RecentDocuments recent(m_dir->path());
    for (const QString &document : documents) {
        QVERIFY(QDir(m_dir->path()).mkpath(QFileInfo(document).path()));
        QVERIFY(!makeDocument(document).isEmpty());
        recent.add(m_dir->filePath(document));
    }

    QMenu menu;
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion"))); // the program's
    menu.setStyle(fusion.get());
    QFont font = menu.font();
    font.setPointSizeF(font.pointSizeF() * fontScale);
    menu.setFont(font);
    QString chosen;
    recent.fillMenu(&menu, QString(), &menu, [&chosen](const QString &entry) { chosen = entry; }, [] {});
    QObject::connect(&menu, &QMenu::aboutToShow, [&menu] { RecentDocuments::fitEntriesToScreen(&menu); });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(QFontMetrics(font).horizontalAdvance(documents.constFirst()) > screen.width());
    menu.popup(screen.topLeft());
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // As wide as its texts need, and the screen holds it (where on the screen the
    // menu lies is the platform's part).
    QVERIFY2(menu.width() >= menu.sizeHint().width() && menu.width() <= screen.width(),
             qPrintable(QStringLiteral("%1 px wide, %2 needed").arg(menu.width()).arg(menu.sizeHint().width())));

    DrawnTextRecorder drawn(&menu);
    menu.render(&drawn);
    const QChar ellipsis(0x2026);
    QSet<QString> texts;
    QList<QAction *> cut;
    for (QAction *action : menu.actions()) {
        if (action->data().isNull())
            continue;
        const QString entry = action->data().toString();
        const QString text = action->text().replace(QLatin1String("&&"), QLatin1String("&"));
        QCOMPARE(drawnWithin(drawn, menu.actionGeometry(action)), text);
        texts.insert(text);
        if (entry == QLatin1String("q&a.transform")) {
            QCOMPARE(text, entry); // room enough: whole, its ampersand no shortcut letter
            continue;
        }
        cut.append(action);
        QVERIFY2(text.contains(ellipsis) && text.startsWith(QStringLiteral("clients") + QDir::separator())
                     && text.endsWith(QDir::separator() + QFileInfo(entry).fileName()),
                 qPrintable(text));
        if (entry.contains(QLatin1String("-half")))
            QVERIFY2(text.contains(entry.contains(QLatin1String("first")) ? QStringLiteral("fiscal-2026-first-half")
                                                                            : QStringLiteral("fiscal-2026-second-half")),
                     qPrintable(text));
    }
    QCOMPARE(cut.size(), 4);
    QCOMPARE(texts.size(), documents.size());
    menu.close();
    for (QAction *action : cut) {
        action->trigger();
        QCOMPARE(chosen, action->data().toString());
    }
}

// In the open-recent dialog too, documents of one name in folders that differ in
// their middle read apart where the locations do not show whole.
void TestRecentDocuments::dialogLocationsOfOneNameReadApart()
{
    const QString half = QStringLiteral("fiscal-2026-%1-half/R&D & forecasts/archive/");
    QStringList documents;
    for (const QString &which : {QStringLiteral("first"), QStringLiteral("second")}) {
        QVERIFY(QDir(m_dir->path()).mkpath(half.arg(which)));
        documents.append(makeDocument(half.arg(which) + QStringLiteral("P&L walk.transform")));
    }
    OpenRecentDialog dialog(nullptr, documents, QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget *list = table(dialog);
    // Narrower than the locations, wherever the temporary folder lies.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    list->setColumnWidth(1, list->fontMetrics().horizontalAdvance(documents.constFirst()) * 2 / 3 + 2 * margin);
    DrawnTextRecorder drawn(list->viewport());
    list->viewport()->render(&drawn);
    QStringList shown;
    for (int row = 0; row < 2; ++row)
        shown.append(drawnWithin(drawn, list->visualRect(list->model()->index(row, 1))));
    const QString why = shown.join(QLatin1String(" | "));
    QVERIFY2(shown.at(0) != shown.at(1), qPrintable(why));
    for (const QString &text : shown)
        QVERIFY2(text.contains(QChar(0x2026)) && text.endsWith(QStringLiteral("P&L walk.transform"))
                     && (text.contains(QStringLiteral("first-half")) || text.contains(QStringLiteral("second-half"))),
                 qPrintable(why));
}

void TestRecentDocuments::dialogFiltersByAge_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("daysOld");
    QTest::addColumn<bool>("listed");
    QTest::newRow("all, a year") << int(RecentFilterAll) << 365 << true;
    QTest::newRow("30 days, 30") << int(RecentFilterLast30Days) << 30 << true;
    QTest::newRow("30 days, 31") << int(RecentFilterLast30Days) << 31 << false;
    QTest::newRow("7 days, 7") << int(RecentFilterLast7Days) << 7 << true;
    QTest::newRow("7 days, 8") << int(RecentFilterLast7Days) << 8 << false;
}

void TestRecentDocuments::dialogFiltersByAge()
{
    QFETCH(int, filter);
    QFETCH(int, daysOld);
    QFETCH(bool, listed);
    const QString fresh = makeDocument("fresh.transform");
    const QString old = makeDocument("old.transform", daysOld);
    OpenRecentDialog dialog(nullptr, {old, fresh}, QString());
    auto *combo = dialog.findChild<QComboBox *>("m_lastModifiedCombo");
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(2), QStringLiteral("Modified in last 7days"));
    combo->setCurrentIndex(filter);
    QCOMPARE(shownPaths(dialog), listed ? (QStringList{fresh, old}) : (QStringList{fresh}));
}

void TestRecentDocuments::dialogListsEachExistingDocumentOnceNewestFirst()
{
    const QString older = makeDocument("older.transform", 2);
    const QString newer = makeDocument("newer.transform", 1);
    const QString current = makeDocument("current.transform");
    QString twin = older;
    twin.replace("older", "OLDER");
    OpenRecentDialog dialog(nullptr, {older, current, twin, m_dir->filePath("gone.transform"), newer}, current);
    QCOMPARE(shownPaths(dialog), (QStringList{newer, older}));
    QCOMPARE(table(dialog)->topLevelItem(0)->text(0), QStringLiteral("newer.transform"));
    QCOMPARE(table(dialog)->topLevelItem(0)->text(2),
             QFileInfo(newer).lastModified().toString(Qt::ISODate));
    // The whole date and time shows, with the stored widths of the other columns,
    // and the margins the style keeps beside a cell's text.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QTreeWidget *list = table(dialog);
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int dateEnd = list->header()->sectionViewportPosition(2)
        + list->fontMetrics().horizontalAdvance(list->topLevelItem(0)->text(2)) + 2 * margin;
    QVERIFY(dateEnd <= list->viewport()->width());
    // The newest row starts selected: OK opens it.
    QCOMPARE(dialog.selectedFile(), newer);
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>("m_buttonBox")->button(QDialogButtonBox::Ok);
    QVERIFY(ok->isEnabled());
    table(dialog)->clearSelection();
    QVERIFY(!ok->isEnabled());
    QCOMPARE(dialog.selectedFile(), QString());
}

void TestRecentDocuments::dialogStoresItsChoicesEvenWhenCancelled()
{
    {
        OpenRecentDialog dialog(nullptr, {makeDocument("a.transform")}, QString());
        QCOMPARE(dialog.findChild<QComboBox *>("m_startOpenComboBox")->currentIndex(), int(StartupShowOpenRecent));
        dialog.findChild<QComboBox *>("m_lastModifiedCombo")->setCurrentIndex(RecentFilterLast7Days);
        dialog.findChild<QComboBox *>("m_startOpenComboBox")->setCurrentIndex(StartupOpenPrevious);
        table(dialog)->setColumnWidth(1, 123);
        dialog.reject();
    }
    const std::unique_ptr<Settings> later = m_settings->reopen();
    QCOMPARE(later->openRecentFilter(), int(RecentFilterLast7Days));
    QCOMPARE(later->openPreviousAtStart(), int(StartupOpenPrevious));
    QCOMPARE(later->QSettings::value("open_recent_col_width_1").toInt(), 123);
    QVERIFY(later->QSettings::contains("open_recent_window_geometry"));
}

// On a screen too narrow for the row of choices and buttons (200% on a small one),
// they take more rows rather than being drawn over one another or cut, the
// choices giving way down to the choice shown; with room they share one row.
void TestRecentDocuments::dialogChoicesAndButtonsTakeMoreRowsWhereNarrow()
{
    OpenRecentDialog dialog(nullptr, {makeDocument("a.transform")}, QString());
    auto *filter = dialog.findChild<QComboBox *>("m_lastModifiedCombo");
    auto *startup = dialog.findChild<QComboBox *>("m_startOpenComboBox");
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    filter->setCurrentIndex(RecentFilterAll);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto top = [&dialog](const QWidget *control) { return control->mapTo(&dialog, QPoint(0, 0)).y(); };
    const auto checkWhole = [&] {
        const QStringList faults = layoutFaults(&dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        for (QComboBox *combo : dialog.findChildren<QComboBox *>()) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->currentText()) <= field.width(),
                     qPrintable(combo->currentText()));
        }
    };

    dialog.resize(dialog.minimumSizeHint().width(), dialog.height());
    QTRY_COMPARE(dialog.width(), dialog.minimumSizeHint().width());
    QTRY_VERIFY(top(buttons) > top(startup) && top(startup) > top(filter));
    checkWhole();
    // Another choice, longer, keeps whole too.
    filter->setCurrentIndex(RecentFilterLast30Days);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    checkWhole();

    dialog.resize(dialog.sizeHint().width(), dialog.height());
    QTRY_VERIFY(top(buttons) == top(startup) && top(startup) == top(filter));
    checkWhole();
}

void TestRecentDocuments::dialogColumnsShowTheirTextsWhereThereIsRoom_data()
{
    QTest::addColumn<QList<int>>("storedWidths"); // of the columns, none stored when empty
    QTest::addColumn<bool>("largeGeometry"); // a size stored on a larger screen
    QTest::addColumn<bool>("narrowedFirst"); // made narrow, then wide again
    // The widths a smaller window gave way to.
    const QList<int> narrow{100, 100, 700};
    QTest::newRow("widths stored narrow") << narrow << false << false;
    QTest::newRow("widths stored narrow, size from a larger screen") << narrow << true << false;
    QTest::newRow("narrowed, then widened") << QList<int>() << false << true;
    QTest::newRow("size from a larger screen, narrowed, then widened") << QList<int>() << true << true;
    // Widths and a size stored on a larger screen, wider than the names need.
    QTest::newRow("name stored wide") << QList<int>{700, 350, 850} << true << false;
    QTest::newRow("location stored wide") << QList<int>{120, 900, 200} << true << false;
    QTest::newRow("both stored wide") << QList<int>{600, 700, 850} << true << false;
}

// The name and location columns give way to the last-modified time only while the
// table lacks the room: where it has room to spare, they show their texts whole
// rather than the time's column stretching empty beside them, whatever widths a
// narrower window left them or the preferences kept from another screen. And no
// column's text is cut while another column has room beyond its own.
void TestRecentDocuments::dialogColumnsShowTheirTextsWhereThereIsRoom()
{
    QFETCH(QList<int>, storedWidths);
    QFETCH(bool, largeGeometry);
    QFETCH(bool, narrowedFirst);
    const QString geometryKey = QStringLiteral("open_recent_window_geometry");
    if (largeGeometry) {
        QWidget larger;
        larger.setGeometry(QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->availableSize() * 2));
        saveWidgetGeometry(&larger, geometryKey);
    }
    for (int column = 0; column < storedWidths.size(); ++column)
        m_settings->store()->QSettings::setValue(QStringLiteral("open_recent_col_width_%1").arg(column),
                                                storedWidths.at(column));
    const QStringList documents{makeDocument("recent report 1.transform"), makeDocument("recent report 2.transform")};
    OpenRecentDialog dialog(nullptr, documents, QString());
    QTreeWidget *list = table(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (narrowedFirst) {
        const int wide = dialog.width();
        dialog.resize(dialog.minimumSizeHint().width(), dialog.height());
        QTRY_VERIFY(list->columnWidth(1) < static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(1));
        dialog.resize(wide, dialog.height());
        QTRY_COMPARE(dialog.width(), wide);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    const QHeaderView *header = list->header();
    // Measured as the table measures its cells (public as a view's).
    const QAbstractItemView *view = list;
    const auto needed = [view, header](int column) {
        return qMax(view->sizeHintForColumn(column), header->sectionSizeHint(column));
    };
    QVERIFY(header->length() <= list->viewport()->width());
    QVERIFY(list->columnWidth(2) >= needed(2));
    // The name shows whole (the table has the room for it beside the time and a
    // location cut short), the location takes what the two leave, up to its text.
    const int room = list->viewport()->width();
    QVERIFY(needed(0) + 100 + needed(2) <= room);
    const QString widths = QStringLiteral("columns %1, %2, %3 px for texts of %4, %5, %6 in %7")
                               .arg(list->columnWidth(0))
                               .arg(list->columnWidth(1))
                               .arg(list->columnWidth(2))
                               .arg(needed(0))
                               .arg(needed(1))
                               .arg(needed(2))
                               .arg(room);
    QVERIFY2(list->columnWidth(0) >= needed(0), qPrintable(widths));
    QVERIFY2(list->columnWidth(1) >= qMin(needed(1), room - list->columnWidth(0) - needed(2)), qPrintable(widths));
    for (int cut = 0; cut < 3; ++cut) {
        for (int roomy = 0; roomy < 3; ++roomy) {
            QVERIFY2(list->columnWidth(cut) >= needed(cut) || list->columnWidth(roomy) <= needed(roomy),
                     qPrintable(widths));
        }
    }
}

void TestRecentDocuments::dialogColumnsShareTheRoomWhereNeitherShowsWhole_data()
{
    QTest::addColumn<QList<int>>("storedWidths"); // of the columns, none stored when empty
    QTest::newRow("widths stored wide on a larger screen") << QList<int>{800, 900, 850};
    QTest::newRow("no widths stored") << QList<int>();
    QTest::newRow("widths stored narrow") << QList<int>{100, 100, 700};
}

// One document with a long name among short ones, in a deep folder, the widths
// kept from a larger screen: where the table cannot show both the names and the
// locations whole beside the time, neither column takes more than half of the room
// the time leaves, so that the locations are read as well as the names.
void TestRecentDocuments::dialogColumnsShareTheRoomWhereNeitherShowsWhole()
{
    QFETCH(QList<int>, storedWidths);
    {
        QWidget larger;
        larger.setGeometry(QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->availableSize() * 2));
        saveWidgetGeometry(&larger, QStringLiteral("open_recent_window_geometry"));
    }
    for (int column = 0; column < storedWidths.size(); ++column)
        m_settings->store()->QSettings::setValue(QStringLiteral("open_recent_col_width_%1").arg(column),
                                                storedWidths.at(column));
    const QString folder = QStringLiteral("projects/customers/quarterly reports/second quarter/checked");
    QVERIFY(QDir(m_dir->path()).mkpath(folder));
    const QString longName = folder + QStringLiteral("/sales of every region joined with the products and the "
                                                     "customers, checked and sorted by date.transform");
    const QStringList documents{makeDocument(longName), makeDocument(folder + QStringLiteral("/orders.transform")),
                                makeDocument(folder + QStringLiteral("/regions.transform"))};
    QVERIFY(!documents.contains(QString()));
    OpenRecentDialog dialog(nullptr, documents, QString());
    QTreeWidget *list = table(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    const QHeaderView *header = list->header();
    const QAbstractItemView *view = list;
    const auto needed = [view, header](int column) {
        return qMax(view->sizeHintForColumn(column), header->sectionSizeHint(column));
    };
    const int room = list->viewport()->width() - list->columnWidth(2);
    const QString widths = QStringLiteral("columns %1, %2, %3 px for texts of %4, %5, %6 in %7")
                               .arg(list->columnWidth(0))
                               .arg(list->columnWidth(1))
                               .arg(list->columnWidth(2))
                               .arg(needed(0))
                               .arg(needed(1))
                               .arg(needed(2))
                               .arg(list->viewport()->width());
    QVERIFY2(list->columnWidth(2) >= needed(2), qPrintable(widths));
    // Neither shows whole beside the other: each has its half.
    QVERIFY2(needed(0) > room / 2 && needed(1) > room / 2, qPrintable(widths));
    QVERIFY2(header->length() <= list->viewport()->width(), qPrintable(widths));
    for (int column = 0; column < 2; ++column)
        QVERIFY2(qAbs(list->columnWidth(column) - room / 2) <= 1, qPrintable(widths));
}

QTEST_MAIN(TestRecentDocuments)
#include "tst_recentdocuments.moc"
