/*
 * Checks the preferences store key by key: defaults, storing, caching and what a later run reads
 * back. typedKeys() describes the preferences as records with a getter, a setter and two values,
 * and typedRoundTrip runs one common sequence over each record. Further tests handle behaviour
 * that does not fit the pattern, such as one-time flags, out-of-range values, defaults that follow
 * the palette or locale, and the choice between a portable and a native file. Calls qualified with
 * QSettings:: go around the store's cache to the underlying values, and reopen() gives a second
 * store with an empty cache.
 */
#include "tests/settings/testsettings.h"

#include "core/colorutils.h"
#include "settings/settings.h"
#include "core/options.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QtTest>

#include <functional>

namespace {
// One typed preference: its key, its path, the value read from an empty store, a
// different value to store, and how the getter and setter are called.
struct TypedKey
{
    QString key;
    bool cached = true;
    QVariant defaultValue;
    // Must differ from defaultValue, or a lost write would look like a success; typedRoundTrip
    // checks this.
    QVariant sample;
    std::function<QVariant(const Settings &)> get;
    std::function<void(Settings &, const QVariant &)> set;
    bool held = false; // cached, stored only by storePendingValues
};

// How a value travels: Direct goes to the underlying settings on each read, Cached is remembered
// by the store after the first read or write, and Held is cached and also written late, when the
// pending values are stored.
enum Path { Direct, Cached, Held };

// Wraps a pair of member function pointers in lambdas that call them on whatever store is passed
// in. T is deduced from both the default and the sample, so the two must have exactly the same
// type; that is why a zero total is written as qulonglong(0) and an empty text as QString(). Held
// sets both flags, since a held value is cached too.
template<typename T, typename Getter, typename Setter>
TypedKey typedKey(const char *key, Path path, const T &defaultValue, const T &sample, Getter getter, Setter setter)
{
    return {QString::fromLatin1(key), path != Direct, QVariant::fromValue(defaultValue), QVariant::fromValue(sample),
            [getter](const Settings &s) { return QVariant::fromValue((s.*getter)()); },
            [setter](Settings &s, const QVariant &v) { (s.*setter)(v.value<T>()); }, path == Held};
}

// Rebuilds the expected default for data_font from the application's current font, changing only
// the family and the style hint. Size and weight stay those of the platform, so the expected value
// cannot be a constant.
QFont applicationMonospaceFont()
{
    QFont font = QGuiApplication::font();
    font.setFamily(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// Builds the list anew at each call, since it needs the running application's fonts. Each key must
// match the name in the settings file letter for letter, because typedRoundTrip removes it and
// looks it up by that text.
QList<TypedKey> typedKeys()
{
    using S = Settings;
    const QFont sampleFont(QStringLiteral("DejaVu Sans"), 17, QFont::Bold);
    // The defaults are those of an empty store. For color_scheme and date_formats they also depend
    // on the surroundings: 1 expects a light window palette, and day-first formats expect a locale
    // that does not put the month first. The samples survive the trip exactly: scheme 8 lies
    // within the accepted 0 to 10, 12.5 and 0.25 have exact binary forms, and 5000000000 exceeds
    // the 32-bit limit of 4294967295, so a narrower type on the way would show.
    QList<TypedKey> keys{
        typedKey("batch_clear_before_append", Cached, false, true, &S::batchClearBeforeAppend, &S::setBatchClearBeforeAppend),
        typedKey("batch_completion_sound", Cached, false, true, &S::batchCompletionSound, &S::setBatchCompletionSound),
        typedKey("beep_after_processing", Direct, false, true, &S::beepAfterProcessing, &S::setBeepAfterProcessing),
        typedKey("blocked_input_extensions", Cached, S::defaultBlockedExtensions(), QStringLiteral("exe"),
                 &S::blockedInputExtensions, &S::setBlockedInputExtensions),
        typedKey("blocked_output_extensions", Cached, S::defaultBlockedOutputExtensions(), QStringLiteral("zip,7z"),
                 &S::blockedOutputExtensions, &S::setBlockedOutputExtensions),
        typedKey("changed_data_color", Cached, QColor(0x4d, 0x8a, 0xff), QColor(1, 2, 3), &S::changedDataColor,
                 &S::setChangedDataColor),
        typedKey("color_scheme", Cached, 1, 8, &S::colorScheme, &S::setColorScheme),
        typedKey("compare_data_by_index", Cached, 0, 1, &S::compareDataByIndex, &S::setCompareDataByIndex),
        typedKey("compare_data_case_sensitive", Cached, true, false, &S::compareDataCaseSensitive,
                 &S::setCompareDataCaseSensitive),
        typedKey("compare_data_sort_by_key", Cached, false, true, &S::compareDataSortByKey, &S::setCompareDataSortByKey),
        typedKey("compare_data_sync_horiz", Cached, true, false, &S::compareDataSyncHoriz, &S::setCompareDataSyncHoriz),
        typedKey("compare_data_sync_vert", Cached, true, false, &S::compareDataSyncVert, &S::setCompareDataSyncVert),
        typedKey("compare_headers_by_index", Cached, 0, 2, &S::compareHeadersByIndex, &S::setCompareHeadersByIndex),
        typedKey("compare_headers_show_index", Cached, 0, 1, &S::compareHeadersShowIndex, &S::setCompareHeadersShowIndex),
        typedKey("copy_data_as", Cached, 0, 2, &S::copyDataAs, &S::setCopyDataAs),
        typedKey("custom_gradient_effect", Cached, 0, 7, &S::customGradientEffect, &S::setCustomGradientEffect),
        typedKey("data_font", Direct, applicationMonospaceFont(), sampleFont, &S::dataFont, &S::setDataFont),
        typedKey("date_formats", Cached, S::defaultDateFormatsDayFirst(), QStringLiteral("yyyy.MM.dd"),
                 &S::dateFormatsText, &S::setDateFormats),
        typedKey("default_export_extension", Direct, QStringLiteral("csv"), QStringLiteral("tsv"),
                 &S::defaultExportExtension, &S::setDefaultExportExtension),
        typedKey("default_output_extension", Direct, QStringLiteral("csv"), QStringLiteral("xlsx"),
                 &S::defaultOutputExtension, &S::setDefaultOutputExtension),
        typedKey("explore_keys_show_duplicates", Cached, true, false, &S::exploreKeysShowDuplicates,
                 &S::setExploreKeysShowDuplicates),
        typedKey("explore_keys_window_index", Cached, 0, 3, &S::exploreKeysWindowIndex, &S::setExploreKeysWindowIndex),
        typedKey("filter_data_index", Cached, 0, 4, &S::filterDataIndex, &S::setFilterDataIndex),
        typedKey("find_all_any", Cached, 0, 1, &S::findAllAny, &S::setFindAllAny),
        typedKey("find_case_senstive", Cached, false, true, &S::findCaseSensitive, &S::setFindCaseSensitive),
        typedKey("find_in_col_names", Cached, false, true, &S::findInColNames, &S::setFindInColNames),
        typedKey("find_in_comments", Cached, false, true, &S::findInComments, &S::setFindInComments),
        typedKey("find_in_data", Cached, false, true, &S::findInData, &S::setFindInData),
        typedKey("find_in_ids", Cached, false, true, &S::findInIds, &S::setFindInIds),
        typedKey("find_in_names", Cached, true, false, &S::findInNames, &S::setFindInNames),
        typedKey("find_in_options", Cached, false, true, &S::findInOptions, &S::setFindInOptions),
        typedKey("find_of_inputs", Cached, true, false, &S::findOfInputs, &S::setFindOfInputs),
        typedKey("find_of_notes", Cached, true, false, &S::findOfNotes, &S::setFindOfNotes),
        typedKey("find_of_outputs", Cached, true, false, &S::findOfOutputs, &S::setFindOfOutputs),
        typedKey("find_of_transforms", Cached, true, false, &S::findOfTransforms, &S::setFindOfTransforms),
        typedKey("find_text", Cached, QString(), QStringLiteral("total"), &S::findText, &S::setFindText),
        typedKey("find_zoom_selected", Cached, false, true, &S::findZoomSelected, &S::setFindZoomSelected),
        typedKey("gray_left_pane_buttons", Direct, false, true, &S::grayLeftPaneButtons, &S::setGrayLeftPaneButtons),
        typedKey("last_updated_check", Direct, QDate(), QDate(2024, 2, 29), &S::lastUpdatedCheck,
                 &S::setLastUpdatedCheck),
        typedKey("locale", Direct, QLocale(), QLocale(QLocale::German, QLocale::Germany), &S::locale, &S::setLocale),
        typedKey("log_pane_shown", Direct, false, true, &S::logPaneShown, &S::setLogPaneShown),
        typedKey("max_memory_usage", Cached, 4.0, 12.5, &S::maxMemoryUsage, &S::setMaxMemoryUsage),
        typedKey("mouse_wheel_behaviour", Cached, 0, 2, &S::mouseWheelBehaviour, &S::setMouseWheelBehaviour),
        typedKey("num_col_frequences", Cached, 20, 50, &S::numColFrequencies, &S::setNumColFrequencies),
        typedKey("open_auto_run", Cached, 1, 4, &S::openAutoRun, &S::setOpenAutoRun),
        typedKey("open_previous_at_start", Cached, 2, 0, &S::openPreviousAtStart, &S::setOpenPreviousAtStart),
        typedKey("open_recent_filter", Cached, 0, 2, &S::openRecentFilter, &S::setOpenRecentFilter),
        typedKey("optimize_for", Cached, 0, 1, &S::optimizeFor, &S::setOptimizeFor),
        typedKey("previous_path", Cached, QString(), QStringLiteral("/d/flow.transform"), &S::previousPath,
                 &S::setPreviousPath),
        typedKey("processing_delay", Cached, 2.0, 0.25, &S::processingDelay, &S::setProcessingDelay),
        typedKey("sample_combo_index", Cached, 1, 3, &S::sampleComboIndex, &S::setSampleComboIndex),
        typedKey("show_advanced_transforms", Cached, true, false, &S::showAdvancedTransforms,
                 &S::setShowAdvancedTransforms),
        typedKey("show_bars_in_chars_table", Cached, true, false, &S::showBarsInCharsTable, &S::setShowBarsInCharsTable),
        typedKey("show_bars_in_col_frequencies", Cached, true, false, &S::showBarsInColFrequencies,
                 &S::setShowBarsInColFrequencies),
        typedKey("show_center_pane_tips", Cached, 2, 0, &S::showCenterPaneTips, &S::setShowCenterPaneTips),
        typedKey("show_changes", Cached, false, true, &S::showChanges, &S::setShowChanges),
        typedKey("show_comments", Cached, true, false, &S::showComments, &S::setShowComments),
        typedKey("show_percentages_in_col_frquencies", Cached, true, false, &S::showPercentagesInColFrequencies,
                 &S::setShowPercentagesInColFrequencies),
        typedKey("show_warnings", Cached, true, false, &S::showWarnings, &S::setShowWarnings),
        typedKey("show_whitespace_value_window", Cached, false, true, &S::showWhitespaceValueWindow,
                 &S::setShowWhitespaceValueWindow),
        typedKey("toolbar_icon_size", Direct, 1, 2, &S::toolbarIconSize, &S::setToolbarIconSize),
        typedKey("total_next_exp_rows_to_notify", Cached, 6, 9, &S::totalNextExpRowsToNotify,
                 &S::setTotalNextExpRowsToNotify),
        typedKey("total_rows_processed", Held, qulonglong(0), qulonglong(5000000000ULL), &S::totalRowsProcessed,
                 &S::setTotalRowsProcessed),
        typedKey("total_rows_processed_start_date", Cached, QDate(), QDate(2023, 12, 31),
                 &S::totalRowsProcessedStartDate, &S::setTotalRowsProcessedStartDate),
        typedKey("ui_font", Direct, QGuiApplication::font(), sampleFont, &S::uiFont, &S::setUiFont),
        typedKey("ui_theme", Direct, 0, 2, &S::uiTheme, &S::setUiTheme),
        typedKey("use_native_file_dialogs", Direct, true, false, &S::useNativeFileDialogs, &S::setUseNativeFileDialogs),
        typedKey("verify_fail_error_color", Cached, QColor(0xe7, 0x40, 0x5b), QColor(Qt::red), &S::verifyFailErrorColor,
                 &S::setVerifyFailErrorColor),
        typedKey("verify_fail_info_color", Cached, QColor(0xed, 0xb4, 0x05), QColor(Qt::blue), &S::verifyFailInfoColor,
                 &S::setVerifyFailInfoColor),
        typedKey("verify_fail_warning_color", Cached, QColor(0xea, 0x8f, 0x06), QColor(Qt::green),
                 &S::verifyFailWarningColor, &S::setVerifyFailWarningColor),
    };
    // Accessors whose shape differs from a plain getter and setter.
    keys.append({QStringLiteral("custom_color_input_box"), true, QVariant::fromValue(QColor(9, 8, 7)),
                 QVariant::fromValue(QColor(1, 1, 1)),
                 [](const Settings &s) {
                     // This getter takes its fallback from the caller, as text, so the default in
                     // the record is simply the colour passed in here.
                     return QVariant::fromValue(s.customColor(ColorRoleInputBox, colorToString(QColor(9, 8, 7))));
                 },
                 [](Settings &s, const QVariant &v) { s.setCustomColor(ColorRoleInputBox, v.value<QColor>()); }});
    // The widths form one list but lie under numbered keys; the record names only the first, which
    // stands for the list when the test looks into the file.
    keys.append({QStringLiteral("splitter_width_1"), true, QVariantList{100, 600, 300}, QVariantList{10, 20, 30},
                 [](const Settings &s) {
                     QVariantList widths;
                     for (const int width : s.splitterWidths())
                         widths.append(width);
                     return QVariant(widths);
                 },
                 [](Settings &s, const QVariant &v) {
                     QList<int> widths;
                     for (const QVariant &width : v.toList())
                         widths.append(width.toInt());
                     s.setSplitterWidths(widths);
                 }});
    return keys;
}
}

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void typedRoundTrip_data();
    void typedRoundTrip();
    void cachedReadKeepsFirstDefault();
    void cachedWriteIsRead();
    void testAndSetFlag();
    void colourTextWithTwoParts();
    void colorSchemeReadBack_data();
    void colorSchemeReadBack();
    void colorSchemeDefaultFollowsSystem();
    void splitterWidths();
    void autoUpdateIntervalDays_data();
    void autoUpdateIntervalDays();
    void installPageOncePerVersion();
    void sessions();
    void dateFormats();
    void portableOrNative();
    void registeredStore();
};

void TestSettingsStore::typedRoundTrip_data()
{
    QTest::addColumn<int>("index");
    // The row holds only a position, and typedRoundTrip picks the record from its own call, so the
    // order of typedKeys() must not vary between calls.
    const QList<TypedKey> keys = typedKeys();
    for (int i = 0; i < keys.size(); ++i)
        QTest::newRow(qPrintable(keys.at(i).key)) << i;
}

// From an empty store every getter gives its default; a value set comes back equal,
// in the same run and in a later one (also when its store went without a sync); a
// change made by another store on the same file shows through a directly read key
// but not through a cached one; and a held value reaches the file only when the
// pending values are stored.
void TestSettingsStore::typedRoundTrip()
{
    QFETCH(int, index);
    const TypedKey key = typedKeys().at(index);
    QVERIFY(key.defaultValue != key.sample);
    TestSettings test;
    Settings &store = *test.store();

    // Besides checking the default, this read fills the cache of a cached key, which the
    // comparison after the block relies on.
    QCOMPARE(key.get(store), key.defaultValue);
    {
        // The other store is destroyed at the end of the block. For the held key this matters, as
        // its value is expected in the file afterwards although storePendingValues was not called
        // here.
        const std::unique_ptr<Settings> other = test.reopen();
        key.set(*other, key.sample);
    }
    QCOMPARE(key.get(store), key.cached ? key.defaultValue : key.sample);
    QCOMPARE(key.get(*test.reopen()), key.sample);
    test.store()->QSettings::remove(key.key);

    key.set(store, key.sample);
    QCOMPARE(key.get(store), key.sample);
    if (key.held) {
        // QSettings objects on the same file in one process see each other's changes without a
        // sync, so a missing key here means that the value is still held in memory.
        QVERIFY(!QSettings(test.iniPath(), QSettings::IniFormat).contains(key.key));
        store.storePendingValues();
    }
    QVERIFY(QSettings(test.iniPath(), QSettings::IniFormat).contains(key.key));
    store.sync();
    QCOMPARE(key.get(*test.reopen()), key.sample);
}

void TestSettingsStore::cachedReadKeepsFirstDefault()
{
    TestSettings test;
    Settings &store = *test.store();
    QCOMPARE(store.value("absent", 1).toInt(), 1);
    // The first call cached its fallback 1, so the 2 offered here is ignored. The fallback is not
    // written to the file, and a store with an empty cache therefore takes its own 2.
    QCOMPARE(store.value("absent", 2).toInt(), 1);
    QVERIFY(!store.contains("absent"));
    QCOMPARE(test.reopen()->value("absent", 2).toInt(), 2);
}

void TestSettingsStore::cachedWriteIsRead()
{
    TestSettings test;
    Settings &store = *test.store();
    // setValue fills the cache as well as the file: after the removal the store still says 5 while
    // the underlying settings fall back to 0.
    store.setValue("k", 5);
    store.QSettings::remove("k"); // behind the cache's back
    QCOMPARE(store.value("k", 0).toInt(), 5);
    QCOMPARE(store.QSettings::value("k", 0).toInt(), 0);
}

void TestSettingsStore::testAndSetFlag()
{
    TestSettings test;
    QVERIFY(!test.store()->flag("warn_javascript_decimal"));
    // Returns the value from before the call and then sets the flag, so the first call gives false
    // and the second true. The plain flag() above must not set anything, or this would already be
    // true.
    QVERIFY(!test.store()->testAndSetFlag("warn_javascript_decimal"));
    QVERIFY(test.store()->testAndSetFlag("warn_javascript_decimal"));
    QVERIFY(test.store()->flag("warn_javascript_decimal"));
    test.store()->sync();
    QVERIFY(test.reopen()->testAndSetFlag("warn_javascript_decimal"));
}

void TestSettingsStore::colourTextWithTwoParts()
{
    TestSettings test;
    // A stored colour needs three parts. With only 10 and 20 the result is an invalid colour, not
    // the default, while a key with nothing stored still gets its default.
    test.store()->QSettings::setValue("changed_data_color", QString("10" + QString(QChar(0x1F)) + "20"));
    QVERIFY(!test.store()->changedDataColor().isValid());
    QCOMPARE(test.store()->verifyFailInfoColor(), QColor(0xed, 0xb4, 0x05));
}

// Of the stored numbers, 0 and 10 are kept as the ends of the range, while 11, 12 and -1 read as
// 1. Text that is no number converts to 0 and so ends as the custom theme.
void TestSettingsStore::colorSchemeReadBack_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("11") << QVariant(11) << 1;
    QTest::newRow("12") << QVariant(12) << 1;
    QTest::newRow("-1") << QVariant(-1) << 1;
    QTest::newRow("custom") << QVariant(0) << 0;
    QTest::newRow("sapphire") << QVariant(10) << 10;
    QTest::newRow("text") << QVariant("dark") << 0;
}

void TestSettingsStore::colorSchemeReadBack()
{
    QFETCH(QVariant, stored);
    QFETCH(int, expected);
    TestSettings test;
    test.store()->QSettings::setValue("color_scheme", stored);
    QCOMPARE(test.store()->colorScheme(), expected);
}

void TestSettingsStore::colorSchemeDefaultFollowsSystem()
{
    TestSettings test;
    {
        DarkSystem dark;
        QCOMPARE(test.store()->colorScheme(), 7);
    }
    // The default is worked out anew at each read; only a stored value sticks.
    QCOMPARE(test.reopen()->colorScheme(), 1);
}

void TestSettingsStore::splitterWidths()
{
    TestSettings test;
    Settings &store = *test.store();
    // Three widths are expected, so a list of two is dropped whole: the defaults come back and no
    // key is written.
    store.setSplitterWidths({1, 2});
    QCOMPARE(store.splitterWidths(), (QList<int>{100, 600, 300}));
    QVERIFY(!store.contains("splitter_width_1"));
    // Set to 0 in the underlying settings and read by a fresh store, because this one has cached
    // the defaults. One zero width makes the whole list empty.
    store.QSettings::setValue("splitter_width_2", 0);
    QCOMPARE(test.reopen()->splitterWidths(), QList<int>());
}

void TestSettingsStore::autoUpdateIntervalDays_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("days");
    QTest::newRow("daily") << 0 << 1;
    QTest::newRow("weekly") << 1 << 7;
    QTest::newRow("monthly") << 2 << 30;
    QTest::newRow("3") << 3 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void TestSettingsStore::autoUpdateIntervalDays()
{
    QFETCH(int, index);
    QFETCH(int, days);
    QCOMPARE(Settings::autoUpdateIntervalDays(index), days);
}

void TestSettingsStore::installPageOncePerVersion()
{
    TestSettings test;
    QCOMPARE(test.store()->autoUpdateInterval(), 1);
    // The first call answers true and stores false, which later calls and later stores then find.
    // The key ends in v200, so a key with another ending would start out unset again.
    QVERIFY(test.store()->showInstallPage());
    QVERIFY(!test.store()->showInstallPage());
    QVERIFY(!test.reopen()->showInstallPage());
    QCOMPARE(test.store()->QSettings::value("show_install_page_v200"), QVariant(false));
}

void TestSettingsStore::sessions()
{
    TestSettings test;
    QCOMPARE(test.store()->sessions(), 0);
    // Two stores each add one, and the first must then report 2, although it had already read 0.
    // The count must therefore come from the file's current value, not from a cache.
    test.store()->incrementSessions();
    test.reopen()->incrementSessions();
    QCOMPARE(test.store()->sessions(), 2);
}

void TestSettingsStore::dateFormats()
{
    {
        TestSettings test;
        // The locale has to be set before the first read of the formats, which picks month first
        // or day first and then stays.
        test.store()->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(test.store()->firstDateFormat(), QStringLiteral("M/d/yyyy"));
        // Cached once read: a later change of locale leaves the formats alone.
        test.store()->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(test.store()->firstDateFormat(), QStringLiteral("M/d/yyyy"));
    }
    {
        TestSettings test;
        test.store()->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(test.store()->firstDateFormat(), QStringLiteral("d/M/yyyy"));
        QCOMPARE(test.store()->dateFormats().size(), 12);
        // The text is split at line breaks and empty lines are dropped, which leaves two formats.
        // An empty text is a valid setting of its own: it gives no formats, and firstDateFormat()
        // returns an empty string rather than a default.
        test.store()->setDateFormats("\nyyyy-MM-dd\n\nd.M.yyyy\n");
        QCOMPARE(test.store()->dateFormats(), (QStringList{"yyyy-MM-dd", "d.M.yyyy"}));
        test.store()->setDateFormats("");
        QCOMPARE(test.store()->firstDateFormat(), QString());
    }
}

void TestSettingsStore::portableOrNative()
{
    TestSettings test;
    // An empty folder inside the temporary one plays the program's folder. The choice depends on
    // whether it holds the portable ini file, so the native store is tried before that file is
    // created.
    const QString programDir = test.dir() + "/program";
    QVERIFY(QDir().mkpath(programDir));

    std::unique_ptr<Settings> store = openSettingsStore(programDir);
    QCOMPARE(store->portable(), 0);
    QCOMPARE(store->format(), QSettings::NativeFormat);
    QVERIFY2(store->fileName().startsWith(test.userDir() + "/PellamDigital/"), qPrintable(store->fileName()));
    QVERIFY(store->fileName().contains("Quarrow"));
    store.reset();

    QFile ini(portableSettingsPath(programDir));
    QCOMPARE(ini.fileName(), programDir + "/quarrow.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // QSettings keeps keys without a group under [General] in an ini file, so find_text is found
    // by its plain name.
    ini.write("[General]\nfind_text=portable\n");
    ini.close();
    store = openSettingsStore(programDir);
    QCOMPARE(store->portable(), 1);
    QCOMPARE(store->fileName(), ini.fileName());
    QCOMPARE(store->findText(), QStringLiteral("portable"));
    QVERIFY(store->isWritable());
    QCOMPARE(portableSettingsPath(), QCoreApplication::applicationDirPath() + "/quarrow.ini");
}

void TestSettingsStore::registeredStore()
{
    // Relies on earlier tests having destroyed their TestSettings, whose destructor puts back the
    // store that was registered before, here none.
    QCOMPARE(settings(), nullptr);
    {
        TestSettings test;
        QCOMPARE(settings(), test.store());
    }
    QCOMPARE(settings(), nullptr);
}

QTEST_MAIN(TestSettingsStore)
#include "tst_settings.moc"
