/*
 * Runs a real ActionPane in a window, with buttons for the registered transforms, and checks which
 * controls it shows and enables and which signals its buttons send. The transforms are created and
 * sorted once for the whole run, while the settings store is made anew before each test. The tests
 * build a local Pane, and most pair it with a Diagram whose items are handed over through
 * updateForNodes, or through setScene when the selection matters. They then work the pane's
 * controls by object name or mouse click and read the result through shown().
 */
#include "tests/settings/testsettings.h"

#include "core/filetype.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "panes/actionpane.h"
#include "panes/actionpanewidgets.h"
#include "panes/transformbutton.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"
#include "widgets/actionbutton.h"
#include "widgets/collapsibleheaderlabel.h"
#include "widgets/delayedfilteredit.h"
#include "widgets/editdelays.h"
#include "widgets/helpbutton.h"
#include "widgets/hoverbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

// The action pane over the real transform prototypes: the sections shown for the
// diagram's items, the category, advanced and keyword filters, enabling by the
// selection, and a click on any transform asking for that transform.
class TestActionPane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void sectionsFollowTheDiagram();
    void categoryAndAdvanced();
    void keywordFilter_data();
    void keywordFilter();
    void collapsedSectionStaysHidden();
    void enablingBySelection_data();
    void enablingBySelection();
    void everyTransformCanBeAdded();
    void advancedSwitchIsKeptForTheNextStart();

private:
    // Wraps one pane for the length of a test. The pane has no parent widget, so the unique_ptr is
    // its sole owner, and it is gone when the Pane leaves scope.
    struct Pane
    {
        Pane(const QList<Transform *> &prototypes)
        {
            pane = std::make_unique<ActionPane>(nullptr, prototypes);
            pane->resize(300, 800);
            // isVisible() stays false for a child until its window is shown, so the visibility
            // checks in the tests depend on this call.
            pane->show();
            (void)QTest::qWaitForWindowExposed(pane.get());
        }
        ActionPaneWidgets *content() const { return pane->content(); }
        template<class T>
        T *find(const char *name) const
        {
            // Searches the whole tree below the content widget for both type and object name, and
            // gives null if either differs. The tests use the result unchecked, so renaming a
            // control in the pane means changing the string here too.
            return content()->findChild<T *>(QLatin1String(name));
        }
        // Relies on a transform button having its transform's type name as object name, such as
        // "Split_Rows". The temporary made by qPrintable lives until find has returned.
        TransformButton *button(const QString &typeName) const { return find<TransformButton>(qPrintable(typeName)); }
        // The type names of the transform buttons shown, in order.
        QStringList shown() const
        {
            QStringList names;
            for (TransformButton *b : content()->transformButtons()) {
                // Asks for visibility relative to the content widget, so a button scrolled out of
                // view or covered still counts, while one hidden by a filter or a collapsed
                // section does not.
                if (b->isVisibleTo(content()))
                    names.append(b->transform()->typeName());
            }
            return names;
        }
        // Replaces the filter text and returns once the pane has acted on it, so callers can read
        // shown() straight away. With an empty text no key is sent, and clearing the field is the
        // whole edit.
        void type(const QString &text)
        {
            auto *edit = find<DelayedFilterEdit>("m_filterEdit");
            edit->clear();
            QTest::keyClicks(edit, text);
            // The filter applies once the typing pause has passed, however busy the machine.
            QTRY_VERIFY(!edit->hasPendingEdit());
        }
        std::unique_ptr<ActionPane> pane;
    };

    // A diagram with one item of each kind, none selected.
    struct Diagram
    {
        Diagram()
        {
            input = new InputNode(FileTypeDelimited, QStringLiteral("/nowhere/a.csv"), QString(), QString(), 0,
                                  QString());
            scene.addItem(input);
            // Goes through the addresses of the two members, so each gets its own Sort node.
            for (TransformNode **t : {&first, &second}) {
                *t = new TransformNode(createTransform(TransformType::Sort));
                scene.addItem(*t);
            }
            output = new OutputNode(FileTypeDelimited, QStringLiteral("/nowhere/b.csv"), QString(), QString());
            scene.addItem(output);
            note = new NoteNode;
            scene.addItem(note);
            // Joins the two transforms only; the input and the output stay unconnected.
            link = new Connection(first, second);
            scene.addItem(link);
        }
        // Owns the items added to it, so the plain pointers below are valid only as long as the
        // Diagram lives.
        GraphScene scene;
        InputNode *input = nullptr;
        TransformNode *first = nullptr;
        TransformNode *second = nullptr;
        OutputNode *output = nullptr;
        NoteNode *note = nullptr;
        Connection *link = nullptr;
    };

    std::unique_ptr<TestSettings> m_settings;
    // Owned by this class and shared by the panes of all tests. The panes are local to the tests,
    // so none is left when cleanupTestCase deletes the transforms.
    QList<Transform *> m_prototypes;
};

void TestActionPane::initTestCase()
{
    // Shortens the typing pause to 10 ms, since type() has to wait it out after each edit.
    setFilterEditMsecs(10);
    m_prototypes = createTransformPrototypes();
    // The pane is given the transforms in order of display name, which is the order
    // categoryAndAdvanced expects of the buttons.
    std::stable_sort(m_prototypes.begin(), m_prototypes.end(),
                     [](Transform *a, Transform *b) { return a->displayName() < b->displayName(); });
}

void TestActionPane::cleanupTestCase()
{
    qDeleteAll(m_prototypes);
}

// Qt Test calls this before each test function and again before each data row, so a preference
// changed in one row cannot reach the next.
void TestActionPane::init()
{
    // The store of the test before goes first: each registers the one before it.
    m_settings.reset();
    m_settings = std::make_unique<TestSettings>();
    // Marks the one-time hints as already seen.
    for (const char *key : {"tip_transform_button", "tip_advanced_transform", "tip_filter_transform",
                            "tip_input_button", "tip_edit_transform", "tip_help_transform"})
        m_settings->store()->setFlag(QLatin1String(key));
}

void TestActionPane::sectionsFollowTheDiagram()
{
    Pane p(m_prototypes);
    Diagram d;
    // The transform section and the output button are expected to appear together, so one
    // condition covers both.
    const auto transformSectionShown = [&] {
        return p.find<CollapsibleHeaderLabel>("m_transformHeader")->isVisible()
            && p.find<QComboBox>("m_categoryCombo")->isVisible() && !p.shown().isEmpty()
            && p.find<QWidget>("m_outputButton")->isVisible();
    };
    // An empty diagram offers only the ways to bring data in.
    p.pane->updateForNodes({});
    QVERIFY(p.find<QWidget>("m_inputFileButton")->isVisible());
    QVERIFY(p.find<QWidget>("m_inputClipboardButton")->isVisible());
    QVERIFY(!p.find<CollapsibleHeaderLabel>("m_transformHeader")->isVisible());
    QVERIFY(p.shown().isEmpty());
    QVERIFY(!p.find<CollapsibleHeaderLabel>("m_outputHeader")->isVisible());

    // Outputs and notes have no table to transform.
    p.pane->updateForNodes({d.output, d.note});
    QVERIFY(p.shown().isEmpty());
    QVERIFY(!p.find<QWidget>("m_outputButton")->isVisible());

    p.pane->updateForNodes({d.input});
    QVERIFY(transformSectionShown());
    // A transform alone is enough to bring up the sections, without an input beside it.
    p.pane->updateForNodes({d.first});
    QVERIFY(transformSectionShown());
}

void TestActionPane::categoryAndAdvanced()
{
    Pane p(m_prototypes);
    Diagram d;
    p.pane->updateForNodes({d.input});
    auto *advanced = p.find<QCheckBox>("m_advancedCheck");
    QVERIFY(advanced->isChecked());
    // With a new store the advanced box starts ticked and the category starts on one that leaves
    // nothing out, so the two counts agree.
    QCOMPARE(p.shown().size(), p.content()->transformButtons().size());

    advanced->setChecked(false);
    // Uses the category's enum value as the row of the combo box, so the entries of the combo must
    // stay in the order of the enum.
    p.find<QComboBox>("m_categoryCombo")->setCurrentIndex(MergeCategory);
    // The three names stand for the three cases: Join is in the category, Cross is in it but
    // advanced, and Sort belongs to another.
    const QStringList merges = p.shown();
    QVERIFY(merges.contains(QStringLiteral("Join")));
    QVERIFY(!merges.contains(QStringLiteral("Cross")));
    QVERIFY(!merges.contains(QStringLiteral("Sort")));
    for (TransformButton *b : p.content()->transformButtons()) {
        if (merges.contains(b->transform()->typeName()))
            QVERIFY(b->transform()->category() == MergeCategory && !b->transform()->isAdvanced());
    }

    // The category is still the merge one, so Cross coming back shows that only the advanced
    // switch held it out. The order check below therefore covers the merge transforms.
    advanced->setChecked(true);
    QVERIFY(p.shown().contains(QStringLiteral("Cross")));
    // The buttons keep the order of the names.
    const QStringList all = p.shown();
    // Compares neighbours with a strict less-than, so two shown transforms with the same display
    // name would fail as well.
    for (int i = 1; i < all.size(); ++i)
        QVERIFY(p.button(all.at(i - 1))->transform()->displayName() < p.button(all.at(i))->transform()->displayName());
}

void TestActionPane::keywordFilter_data()
{
    // The names under listed must be shown and those under hidden must not. They are samples, not
    // the full result; filtering tells whether the text is long enough to act as a filter.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<bool>("filtering");
    // A single letter leaves the list as it was, so Join and Sort both stay, and Cross is missing
    // only because advanced transforms are switched off.
    QTest::newRow("one letter does not filter") << "j" << QStringList{"Join", "Sort"} << QStringList{"Cross"} << false;
    QTest::newRow("one word") << "join" << QStringList{"Join"} << QStringList{"Sort", "Lookup"} << true;
    QTest::newRow("upper case and a hyphen") << "Sort-Rows" << QStringList{"Sort"} << QStringList{"Filter", "Join"}
                                             << true;
    QTest::newRow("comma") << "split,rows" << QStringList{"Split_Rows"} << QStringList{"Sort", "Join"} << true;
    // One letter alone is ignored, but two words filter even when each is a single letter.
    QTest::newRow("two one-letter words") << "s r" << QStringList{"Sample", "Slice", "Sort", "Split_Rows"}
                                          << QStringList() << true;
    // The dot joins its two sides into one word, "ngram", whereas the comma in the row above
    // separates words.
    QTest::newRow("punctuation dropped") << "n.gram" << QStringList{"Ngram"} << QStringList{"Sort"} << true;
    // The test switches advanced transforms off first, so this row shows that a keyword reaches
    // past that switch.
    QTest::newRow("advanced listed by keyword") << "cross" << QStringList{"Cross"} << QStringList{"Join"} << true;
    QTest::newRow("nothing matches") << "zzqq" << QStringList() << QStringList{"Join", "Sort", "Cross"} << true;
}

void TestActionPane::keywordFilter()
{
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, hidden);
    QFETCH(bool, filtering);
    Pane p(m_prototypes);
    Diagram d;
    p.pane->updateForNodes({d.input});
    auto *advanced = p.find<QCheckBox>("m_advancedCheck");
    advanced->setChecked(false);
    // Taken with advanced transforms off, this is the list that must stay for a text too short to
    // filter and come back once the text is cleared.
    const QStringList unfiltered = p.shown();

    p.type(text);
    const QStringList shown = p.shown();
    for (const QString &name : listed)
        QVERIFY2(shown.contains(name), qPrintable(name + QLatin1String(" not in ") + shown.join(',')));
    for (const QString &name : hidden)
        QVERIFY2(!shown.contains(name), qPrintable(name + QLatin1String(" in ") + shown.join(',')));
    if (!filtering)
        QCOMPARE(shown, unfiltered);
    // Every listed transform matches as many of the words as the best one.
    const QStringList words = ActionPaneWidgets::filterWords(text);
    // The first listed name sets the best count, so a data row must begin with a transform that
    // matches best. Each button is then checked both ways: shown if its count equals the best,
    // hidden if not. For "zzqq" nothing is listed, so there is no first name to take and the check
    // is skipped.
    if (filtering && !listed.isEmpty()) {
        const int best = p.button(listed.first())->transform()->matchingKeywordCount(words);
        for (TransformButton *b : p.content()->transformButtons())
            QCOMPARE(shown.contains(b->transform()->typeName()), b->transform()->matchingKeywordCount(words) == best);
    }
    // A keyword filter overrules the category and the advanced switch, so both are greyed while it
    // is active.
    QCOMPARE(p.find<QComboBox>("m_categoryCombo")->isEnabled(), !filtering);
    QCOMPARE(advanced->isEnabled(), !filtering);

    p.type(QString());
    QCOMPARE(p.shown(), unfiltered);
    QVERIFY(advanced->isEnabled());
}

void TestActionPane::collapsedSectionStaysHidden()
{
    Pane p(m_prototypes);
    Diagram d;
    p.pane->updateForNodes({d.input});
    // Narrows the list first, so that reopening the section has to bring back this category's rows
    // and not simply everything.
    p.find<QComboBox>("m_categoryCombo")->setCurrentIndex(RowCategory);
    const QStringList rows = p.shown();
    auto *header = p.find<CollapsibleHeaderLabel>("m_transformHeader");
    QTest::mouseClick(header, Qt::LeftButton);
    QVERIFY(!header->isOpen());
    QVERIFY(p.shown().isEmpty());
    QVERIFY(!p.find<QComboBox>("m_categoryCombo")->isVisible());
    QVERIFY(!p.find<QWidget>("m_filterEdit")->isVisible());
    // A change of the diagram runs the filter again.
    p.pane->updateForNodes({d.input, d.first});
    QVERIFY(p.shown().isEmpty());
    QVERIFY(!p.find<QCheckBox>("m_advancedCheck")->isVisible());

    // A second click on the header opens the section again, with the category chosen before still
    // in force.
    QTest::mouseClick(header, Qt::LeftButton);
    QCOMPARE(p.shown(), rows);
    QVERIFY(p.find<QComboBox>("m_categoryCombo")->isVisible());
}

void TestActionPane::enablingBySelection_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("sort");
    QTest::addColumn<bool>("join");
    QTest::addColumn<bool>("stack");
    QTest::addColumn<bool>("output");
    // In these rows Sort takes exactly one item, Join exactly two and Stack one or more, while an
    // output needs a single item with a table.
    QTest::newRow("nothing") << "" << false << false << false << false;
    QTest::newRow("one input") << "input" << true << false << true << true;
    QTest::newRow("one transform") << "first" << true << false << true << true;
    QTest::newRow("two items") << "input first" << false << true << true << false;
    QTest::newRow("three items") << "input first second" << false << false << true << false;
    QTest::newRow("an output with them") << "input output" << false << false << false << false;
    // The note blocks all three transforms but not the output, which still finds the one input.
    QTest::newRow("a note with them") << "input note" << false << false << false << true;
    // A connection selected by itself enables all three transforms, Join included, though no item
    // is selected.
    QTest::newRow("one connection") << "link" << true << true << true << false;
}

void TestActionPane::enablingBySelection()
{
    QFETCH(QString, selection);
    QFETCH(bool, sort);
    QFETCH(bool, join);
    QFETCH(bool, stack);
    QFETCH(bool, output);
    m_settings->store()->setGrayLeftPaneButtons(true);
    Pane p(m_prototypes);
    Diagram d;
    // Unlike the other tests, this one gives the pane the scene itself, so the buttons have to
    // follow the selection without a call from the test.
    p.pane->setScene(&d.scene);
    QCoreApplication::processEvents();
    const QMap<QString, QGraphicsItem *> items{{"input", d.input},   {"first", d.first}, {"second", d.second},
                                               {"output", d.output}, {"note", d.note},   {"link", d.link}};
    // Skipping empty parts matters for the "nothing" row: an empty string would otherwise split
    // into one empty name, whose lookup gives a null item. The names in the data rows must be keys
    // of the map for the same reason.
    for (const QString &name : selection.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        items.value(name)->setSelected(true);
    // Lets updates queued by the selection change reach the buttons before they are read.
    QCoreApplication::processEvents();

    QCOMPARE(p.button(QStringLiteral("Sort"))->mainButton()->isEnabled(), sort);
    QCOMPARE(p.button(QStringLiteral("Join"))->mainButton()->isEnabled(), join);
    QCOMPARE(p.button(QStringLiteral("Stack"))->mainButton()->isEnabled(), stack);
    QCOMPARE(p.content()->outputButton()->mainButton()->isEnabled(), output);
    // Help stays at hand on a greyed button.
    QVERIFY(p.button(QStringLiteral("Join"))->helpButton()->isEnabled());

    // Without the preference every button can be clicked; the window refuses.
    m_settings->store()->setGrayLeftPaneButtons(false);
    // Works the buttons out again for the same selection under the changed preference. In the
    // "nothing" row, for example, Join and the output button go from greyed to enabled.
    p.pane->enableButtonsForSelection(d.scene.nodes(true), d.scene.connections(true));
    QVERIFY(p.button(QStringLiteral("Join"))->mainButton()->isEnabled());
    QVERIFY(p.content()->outputButton()->mainButton()->isEnabled());
}

void TestActionPane::everyTransformCanBeAdded()
{
    Pane p(m_prototypes);
    Diagram d;
    p.pane->updateForNodes({d.input});
    // Pins the number of prototypes, so adding or removing a transform means changing this figure.
    QCOMPARE(p.content()->transformButtons().size(), 67);
    QList<Transform *> added;
    connect(p.pane.get(), &ActionPane::addedTransform, this, [&](Transform *t) { added.append(t); });
    QSignalSpy highlighted(p.pane.get(), &ActionPane::highlightTransformNodes);
    for (TransformButton *b : p.content()->transformButtons()) {
        // The buttons do not all fit in a pane 800 pixels high, so each is scrolled into view
        // before it is clicked.
        p.pane->ensureWidgetVisible(b);
        QTest::mouseClick(b->mainButton(), Qt::LeftButton);
        // Comparing with a list of one checks that the click sent the signal exactly once and with
        // the button's own transform. The list is emptied afterwards so that the next button
        // starts from nothing.
        QCOMPARE(added, QList<Transform *>{b->transform()});
        added.clear();
    }
    QVERIFY(m_settings->store()->flag(QStringLiteral("tip_transform_button")));

    TransformButton *join = p.button(QStringLiteral("Join"));
    // With its picture the tip is rich text.
    const QString tip = join->mainButton()->toolTip();
    QVERIFY(tip.startsWith(join->transform()->description()));
    QVERIFY(tip.contains(QLatin1String("<br>")) && !tip.contains(QLatin1Char('\n')));
    QVERIFY(tip.endsWith(QStringLiteral("Click the ? button for more details.")));
    // Drops whatever the clicks above recorded, so that entries 0 and 1 below come from the two
    // events sent here.
    highlighted.clear();
    // Sent straight to the button, so the result does not depend on where the real mouse pointer
    // is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(join->mainButton(), &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(join->mainButton(), &leave);
    QCOMPARE(highlighted.size(), 2);
    // The first argument switches the highlight on or off, and the second is the transform type as
    // an int.
    QCOMPARE(highlighted.at(0), (QVariantList{true, int(TransformType::Join)}));
    QCOMPARE(highlighted.at(1), (QVariantList{false, int(TransformType::Join)}));

    QSignalSpy file(p.pane.get(), &ActionPane::inputFileClicked);
    QSignalSpy clipboard(p.pane.get(), &ActionPane::inputClipboardClicked);
    QSignalSpy output(p.pane.get(), &ActionPane::outputFileClicked);
    QTest::mouseClick(p.find<ActionButton>("m_inputFileButton")->mainButton(), Qt::LeftButton);
    QTest::mouseClick(p.find<ActionButton>("m_inputClipboardButton")->mainButton(), Qt::LeftButton);
    QTest::mouseClick(p.content()->outputButton()->mainButton(), Qt::LeftButton);
    QCOMPARE(file.size() + clipboard.size() + output.size(), 3);
}

void TestActionPane::advancedSwitchIsKeptForTheNextStart()
{
    {
        // The inner block destroys the first pane before the store is read, and the second pane
        // then starts from the same store, as a new start of the program would.
        Pane p(m_prototypes);
        p.find<QCheckBox>("m_advancedCheck")->setChecked(false);
    }
    QVERIFY(!m_settings->store()->showAdvancedTransforms());
    Pane next(m_prototypes);
    QVERIFY(!next.find<QCheckBox>("m_advancedCheck")->isChecked());
}

// Supplies main() with the application object the widgets need. The moc include that follows is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestActionPane)
#include "tst_actionpane.moc"
