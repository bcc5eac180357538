/*
 * Checks a combo box that offers sample sizes for a given number of rows, remembers the choice in
 * the settings and picks the rows to sample. init() and cleanup() run around every test and data
 * row, so each starts with fresh settings and with a locale whose digit grouping the expected
 * texts rely on.
 */
#include "tests/settings/testsettings.h"

#include "widgets/samplingcombobox.h"

#include <QSignalSpy>
#include <QtTest>

class TestSamplingComboBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void items_data();
    void items();
    void choiceRememberedAndKept();
    void sampleRowsSpreadEvenly_data();
    void sampleRowsSpreadEvenly();

private:
    std::unique_ptr<TestSettings> m_settings;
    QLocale m_locale;
};

void TestSamplingComboBox::init()
{
    m_settings = std::make_unique<TestSettings>();
    // Kept so that cleanup() can put it back, which it does even after a failed check.
    m_locale = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestSamplingComboBox::cleanup()
{
    QLocale::setDefault(m_locale);
    m_settings.reset();
}

// The sizes are powers of ten from 1,000 that stay below the row count, followed by all rows. At
// exactly 1,000 rows the two would be the same, so only the last is offered.
void TestSamplingComboBox::items_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("remembered");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("current");
    QTest::newRow("500 rows") << 500 << 1 << QStringList{"All 500 rows"} << 0;
    QTest::newRow("50,000 rows") << 50000 << 1 << QStringList{"1,000 rows", "10,000 rows", "All 50,000 rows"} << 1;
    // A remembered index is brought into range: with three items, 3 becomes 2, and -4 in the next
    // row becomes 0.
    QTest::newRow("remembered beyond the last") << 50000 << 3
                                                << QStringList{"1,000 rows", "10,000 rows", "All 50,000 rows"} << 2;
    QTest::newRow("negative remembered") << 50000 << -4
                                         << QStringList{"1,000 rows", "10,000 rows", "All 50,000 rows"} << 0;
    QTest::newRow("exactly 1,000 rows") << 1000 << 0 << QStringList{"All 1,000 rows"} << 0;
    QTest::newRow("2,000,000 rows") << 2000000 << 4
                                    << QStringList{"1,000 rows", "10,000 rows", "100,000 rows", "1,000,000 rows",
                                                   "All 2,000,000 rows"}
                                    << 4;
}

void TestSamplingComboBox::items()
{
    QFETCH(int, rows);
    QFETCH(int, remembered);
    QFETCH(QStringList, texts);
    QFETCH(int, current);
    m_settings->store()->setSampleComboIndex(remembered);
    SamplingComboBox combo;
    QSignalSpy changed(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
    combo.setRowCount(rows);
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i)
        shown.append(combo.itemText(i));
    QCOMPARE(shown, texts);
    QCOMPARE(combo.currentIndex(), current);
    // With a single item there is nothing to choose, so the box is disabled.
    QCOMPARE(combo.isEnabled(), texts.size() >= 2);
    // An item's data holds its sample size as a number, so the last one equals the row count.
    QCOMPARE(combo.itemData(combo.count() - 1).toInt(), rows);
    // The spy was set before filling: the fill is silent, though the current index may end up at 1
    // or more.
    QCOMPARE(changed.count(), 0);
    QVERIFY(combo.updatesEnabled());
    // Filling does not store the choice.
    QCOMPARE(m_settings->store()->sampleComboIndex(), remembered);
}

void TestSamplingComboBox::choiceRememberedAndKept()
{
    SamplingComboBox combo;
    combo.setRowCount(50000);
    QCOMPARE(combo.currentIndex(), 1); // the default
    // A choice made after filling is stored at once.
    combo.setCurrentIndex(0);
    QCOMPARE(m_settings->store()->sampleComboIndex(), 0);

    // A refill keeps the current choice, whatever was remembered.
    m_settings->store()->setSampleComboIndex(2);
    combo.setRowCount(200000);
    QCOMPARE(combo.currentText(), QStringLiteral("1,000 rows"));

    // A new box has no choice to keep, so it takes the remembered index 2, here 100,000 of the
    // 200,000 rows.
    SamplingComboBox next;
    next.setRowCount(200000);
    QCOMPARE(next.currentIndex(), 2);
}

void TestSamplingComboBox::sampleRowsSpreadEvenly_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<int>("last");
    // The expected rows fit i * rows / (count + 1) rounded down, with i from 1: 10000 / 1001 is
    // about 9.99, which gives 9, 19, 29 and at last 9990.
    QTest::newRow("1,000 of 10,000") << 10000 << 0 << 1000 << QList<int>{9, 19, 29} << 9990;
    QTest::newRow("all of 10,000") << 10000 << 1 << 10000 << QList<int>{0, 1, 2} << 9999;
    // By the same sum the step is exactly 1, so the sample is rows 1 to 10000 and row 0 is left
    // out.
    QTest::newRow("10,000 of 10,001") << 10001 << 1 << 10000 << QList<int>{1, 2, 3} << 10000;
    // The -1 is not compared, as an empty sample has no last row.
    QTest::newRow("all of none") << 0 << 0 << 0 << QList<int>() << -1;
}

void TestSamplingComboBox::sampleRowsSpreadEvenly()
{
    QFETCH(int, rows);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(QList<int>, first);
    QFETCH(int, last);
    SamplingComboBox combo;
    combo.setRowCount(rows);
    combo.setCurrentIndex(index);
    const QList<RowIndex> sample = combo.sampleRows();
    QCOMPARE(sample.size(), count);
    for (int i = 0; i < first.size(); ++i)
        QCOMPARE(sample.at(i).value(), first.at(i));
    if (count > 0)
        QCOMPARE(sample.last().value(), last);
    // Strictly ascending, so no row is taken twice.
    for (int i = 1; i < sample.size(); ++i)
        QVERIFY(sample.at(i - 1) < sample.at(i));
}

QTEST_MAIN(TestSamplingComboBox)
#include "tst_samplingcombobox.moc"
