#include "transforms/framework/transform.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "tests/settings/testsettings.h"
#include "transforms/framework/messageblock.h"
#include "transforms/framework/parameter.h"
#include "testnode.h"

#include <QtTest>

#include <memory>

namespace {

const QStringList oneColumn{QStringLiteral("a")};

// The key is also passed as the label. A null source gives an option that is not bound to an
// input.
Parameter *columnOption(const QString &key, Node *source)
{
    return new Parameter(ParameterKind::SingleColumn, key, key, source);
}

Parameter *textOption(const QString &key, const QString &value = QString())
{
    return new Parameter(ParameterKind::Text, key, key, value, QVariant());
}

// One input, a column option and a text option.
class OneInputTransform : public TransformOf<OneInputTransform>
{
    Q_OBJECT

public:
    OneInputTransform() : TransformOf(TransformType::Case) {}

    QString description() const override { return QStringLiteral("One input"); }

    // The base call has to come first: it empties the option list, so options added before it
    // would be lost. value(0) yields null for an empty input list, which at(0) would not allow.
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override
    {
        Transform::createParameters(inputs, applyDefaults);
        addParameter(columnOption(QStringLiteral("Column"), inputs.value(0)));
        addParameter(textOption(QStringLiteral("Text")));
        addParameter(columnOption(QStringLiteral("Other_Column"), inputs.value(0)));
    }

    // Counts the rows, reporting progress as a row-by-row transform does.
    Dataset execute(const QList<Node *> &inputs, bool *) override
    {
        // A report is made for each row; thinning them out is left to reportProgress(), which
        // progressEveryThousandRows() checks.
        const Dataset *data = inputs.value(0)->dataset();
        for (int row = 0; row < data->rowCount(); ++row)
            reportProgress(row, data->rowCount());
        MessageBlock block;
        block.add(QStringLiteral("detail"));
        // With one detail in the block the heading becomes "1 thing:". The warning and the summary
        // give cloneIsIndependent() something that a copy must not take over.
        addWarnings(block, QStringLiteral("%1 thing:").arg(block.count()));
        setSummary(QStringLiteral("No changes"));
        return *data;
    }

    ParameterStates parameterStates() const override { return states; }

    // Set directly by unsetOptions() to choose which options count as disabled.
    ParameterStates states;
};

// Two inputs with their key options second and fourth, as a join has them.
class KeyedTransform : public TransformOf<KeyedTransform>
{
public:
    KeyedTransform() : TransformOf(TransformType::Join) {}

    QString description() const override { return QStringLiteral("Keyed"); }

    // The order of the additions matters: the two column options must end up at indexes 1 and 3,
    // which updateInputOrder() passes on.
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override
    {
        Transform::createParameters(inputs, applyDefaults);
        addParameter(textOption(QStringLiteral("Join_Type"), QStringLiteral("inner")));
        addParameter(columnOption(QStringLiteral("Column_1"), inputs.value(0)));
        addParameter(new Parameter(ParameterKind::Bool, QStringLiteral("Case_Sensitive"), QString(), true, QVariant()));
        addParameter(columnOption(QStringLiteral("Column_2"), inputs.value(1)));
    }

    Dataset execute(const QList<Node *> &, bool *) override { return {}; }

    bool updateInputOrder(const QList<Node *> &upstream) override
    {
        // 1 and 3 are the positions of Column_1 and Column_2 in the list built above, and 4 is the
        // length of that list.
        return keepKeyOptionsInInputOrder(upstream, 1, 3, 4);
    }
};

// Any number of inputs, one column option per input.
class UnlimitedTransform : public TransformOf<UnlimitedTransform>
{
public:
    UnlimitedTransform() : TransformOf(TransformType::Stack) {}

    QString description() const override { return QString(); }

    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override
    {
        Transform::createParameters(inputs, applyDefaults);
        // Three options are made whatever the number of inputs; those beyond the last input get a
        // null source.
        for (int i = 0; i < 3; ++i)
            addParameter(columnOption(QStringLiteral("Column_%1").arg(i + 1), inputs.value(i)));
    }

    Dataset execute(const QList<Node *> &, bool *) override { return {}; }
};

// Answers what the catalogue says of type, or the inputs and name it is given.
class CatalogueTransform : public Transform
{
public:
    // A negative count or an empty name means the catalogue's answer is used, so 0 would count as
    // an override.
    explicit CatalogueTransform(TransformType type, int minInputs = -1, int maxInputs = -1,
                                const QString &name = QString())
        : Transform(type), m_min(minInputs), m_max(maxInputs), m_name(name)
    {
    }

    // Builds the copy from the constructor arguments, so options and messages are not carried
    // over.
    Transform *clone() const override { return new CatalogueTransform(TransformType(typeId()), m_min, m_max, m_name); }
    QString description() const override { return QString(); }
    Dataset execute(const QList<Node *> &, bool *) override { return {}; }
    int minInputs() const override { return m_min < 0 ? Transform::minInputs() : m_min; }
    int maxInputs() const override { return m_max < 0 ? Transform::maxInputs() : m_max; }
    QString displayName() const override { return m_name.isEmpty() ? Transform::displayName() : m_name; }

private:
    int m_min;
    int m_max;
    QString m_name;
};

// Reads a Selection option the way an execute does.
class ChoiceTransform : public TransformOf<ChoiceTransform>
{
public:
    // The using declarations below make the two base methods public members here, so the test can
    // call them directly.
    ChoiceTransform() : TransformOf(TransformType::Case) {}
    QString description() const override { return QString(); }
    Dataset execute(const QList<Node *> &, bool *) override { return {}; }
    using Transform::selectedIndex;
    using Transform::selectedIndexOrNone;
};

// The list borrows the nodes; owned must outlive it and the options bound to its entries.
QList<Node *> nodes(const std::vector<std::unique_ptr<TestNode>> &owned)
{
    QList<Node *> list;
    for (const auto &node : owned)
        list.append(node.get());
    return list;
}

// Gives one entry per option, in option order, with null for an option without a source. A whole
// binding can thus be compared in one step.
QList<Node *> sources(const Transform &transform)
{
    QList<Node *> list;
    for (const Parameter *p : transform.parameters())
        list.append(p->sourceNode());
    return list;
}

} // namespace

class TestTransform : public QObject
{
    Q_OBJECT

private slots:
    void catalogueAnswers();
    // Qt Test runs the slot with the _data suffix first and then the slot of the same name once
    // per row it added. The other pairs below work alike.
    void keywords_data();
    void keywords();
    void matchingKeywordCount_data();
    void matchingKeywordCount();
    void buttonToolTip_data();
    void buttonToolTip();
    void helpImage();
    void parameterLookup();
    void createParametersReplacesOptions();
    void unsetOptions_data();
    void unsetOptions();
    void cloneIsIndependent();
    void setSourceNodes();
    void updateInputOrder_data();
    void updateInputOrder();
    void progressEveryThousandRows_data();
    void progressEveryThousandRows();
    void messageBlocks_data();
    void messageBlocks();
    void keyReportsGoToTheirLists();
    void columnDateFormats();
    void unknownChoices_data();
    void unknownChoices();
};

void TestTransform::catalogueAnswers()
{
    const OneInputTransform t;
    QCOMPARE(t.typeId(), 1);
    QCOMPARE(t.displayName(), QStringLiteral("Case"));
    QCOMPARE(t.typeName(), QStringLiteral("Case"));
    QCOMPARE(t.category(), int(FormatCategory));
    QVERIFY(t.supportsCompareChanges());
    QVERIFY(!t.isAdvanced());
    QVERIFY(!t.usesDateFormats());

    const CatalogueTransform concatRows(TransformType::ConcatRows);
    QCOMPARE(concatRows.displayName(), QStringLiteral("Concat Rows"));
    // The type name has an underscore where the display name has a space.
    QCOMPARE(concatRows.typeName(), QStringLiteral("Concat_Rows"));
    QVERIFY(concatRows.isAdvanced());
    QVERIFY(concatRows.hidesDisabledParameters());

    const KeyedTransform join;
    QCOMPARE(join.minInputs(), 2);
    QCOMPARE(join.maxInputs(), 2);
    QVERIFY(join.supportsExploreKeys());
    QVERIFY(!join.supportsExploreDuplicates());
    QVERIFY(!join.isHiddenFromActionPane());
    QVERIFY(join.topKeyParameterKey().isEmpty());

    QCOMPARE(UnlimitedTransform().maxInputs(), UnlimitedInputs);
}

void TestTransform::keywords_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name"); // replaces the display name when set
    QTest::addColumn<QStringList>("expected");

    // The expected words are those of the display name in lower case, plus related words: Join
    // gains "blends" and "merges", Concat gains "columns". For Split Rows the name already covers
    // the set.
    QTest::newRow("merge") << int(TransformType::Join) << QString() << QStringList{"join", "blends", "merges"};
    QTest::newRow("column") << int(TransformType::Concat) << QString() << QStringList{"concat", "cols", "columns"};
    QTest::newRow("row") << int(TransformType::SplitRows) << QString() << QStringList{"split", "rows"};
    QTest::newRow("format") << int(TransformType::DateFormat) << QString()
                            << QStringList{"datetime", "format", "formatting", "formats"};
    QTest::newRow("analysis") << int(TransformType::Count) << QString()
                              << QStringList{"count", "analyse", "analyze", "analysis"};
    QTest::newRow("other adds nothing") << int(TransformType::Clone) << QString() << QStringList{"clone"};
    // Splitting at single spaces keeps empty parts, so the two spaces put an empty word between
    // "big" and "clone".
    QTest::newRow("double space gives the empty word") << int(TransformType::Clone) << QStringLiteral("Big  Clone")
                                                       << QStringList{"big", "", "clone"};
}

void TestTransform::keywords()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    const CatalogueTransform t(TransformType(type), -1, -1, name);
    // Compared as sets, so the order of the expected words does not matter.
    QCOMPARE(t.keywords(), QSet<QString>(expected.cbegin(), expected.cend()));
}

void TestTransform::matchingKeywordCount_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("expected");

    // Concat Cols has the keywords concat, cols and columns.
    QTest::newRow("a word counts once") << QString() << QStringList{"col"} << 1;
    // The count is per typed word, not per keyword: "cols" and "col" give 2, although "col" begins
    // both "cols" and "columns".
    QTest::newRow("two words") << QString() << QStringList{"cols", "col"} << 2;
    QTest::newRow("a repeated word counts twice") << QString() << QStringList{"con", "con"} << 2;
    // "olumns" occurs inside "columns" but does not begin it, so it does not match.
    QTest::newRow("no match") << QString() << QStringList{"row", "olumns"} << 0;
    // The keywords are lower case and the typed word is not folded, so a caller has to pass
    // lower-case words.
    QTest::newRow("prefix test is case-sensitive") << QString() << QStringList{"Col"} << 0;
    // Each string begins with the empty one, so the empty word matches three keywords here and
    // still counts once.
    QTest::newRow("the empty word matches") << QString() << QStringList{""} << 1;
    QTest::newRow("no words") << QString() << QStringList() << 0;
    // This name produces an empty keyword. "" matches and counts 1; "x" must not match, which it
    // would if the test asked whether the word begins with the keyword.
    QTest::newRow("the empty keyword only matches the empty word")
        << QStringLiteral("A  B") << QStringList{"", "x"} << 1;
}

void TestTransform::matchingKeywordCount()
{
    QFETCH(QString, name);
    QFETCH(QStringList, words);
    QFETCH(int, expected);
    const CatalogueTransform t(TransformType::Concat, -1, -1, name);
    QCOMPARE(t.matchingKeywordCount(words), expected);
}

void TestTransform::buttonToolTip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("minInputs"); // -1: the catalogue's
    QTest::addColumn<int>("maxInputs");
    QTest::addColumn<QString>("items");

    QTest::newRow("one input") << int(TransformType::Case) << -1 << -1 << "1 input/transform item";
    QTest::newRow("join") << int(TransformType::Join) << -1 << -1 << "2 input/transform items";
    QTest::newRow("cross") << int(TransformType::Cross) << -1 << -1 << "2 or more input/transform items";
    QTest::newRow("stack") << int(TransformType::Stack) << -1 << -1 << "1 or more input/transform items";
    // Large numbers appear without a group separator: 12345, not 12,345.
    QTest::newRow("range") << int(TransformType::Case) << 2 << 12345 << "2 to 12345 input/transform items";
    // An impossible range gives an empty tooltip, which an empty items column stands for.
    QTest::newRow("maximum below minimum") << int(TransformType::Case) << 3 << 2 << QString();
}

void TestTransform::buttonToolTip()
{
    QFETCH(int, type);
    QFETCH(int, minInputs);
    QFETCH(int, maxInputs);
    QFETCH(QString, items);
    const CatalogueTransform t(TransformType(type), minInputs, maxInputs);
    const QString expected = items.isEmpty()
        ? QString()
        : QStringLiteral("Select ") + items
            + QStringLiteral(" in the Center pane\nand then click this button to perform this transform.");
    QCOMPARE(t.buttonToolTip(), expected);
}

void TestTransform::helpImage()
{
    const CatalogueTransform t(TransformType::Case);
    QCOMPARE(t.iconFile(), QString());
    // The icon file name is empty here, which leaves just the resource folder as the image source.
    QCOMPARE(t.helpImageHtml(), QStringLiteral("<img src=':/images/'>"));
}

void TestTransform::parameterLookup()
{
    TestNode top(oneColumn);
    TestNode bottom(oneColumn);
    KeyedTransform t;
    t.createParameters({&top, &bottom}, false);
    // Adds a second option under an existing key. It is kept, making five options, but lookup by
    // key finds the first one, hence "inner" below.
    t.addParameter(textOption(QStringLiteral("Join_Type"), QStringLiteral("second")));

    QCOMPARE(t.parameters().size(), 5);
    QCOMPARE(t.parameter(QStringLiteral("Join_Type"))->toString(), QStringLiteral("inner"));
    // Keys are compared with case, and a key that is not found gives null.
    QVERIFY(!t.parameter(QStringLiteral("join_type")));
    QVERIFY(!t.parameter(QStringLiteral("Missing")));

    QCOMPARE(t.parameterForNode(&bottom), t.parameter(QStringLiteral("Column_2")));
    // The text and bool options have no source node, so they do not show up in a lookup by node.
    QCOMPARE(t.parametersForNode(&top), QList<Parameter *>{t.parameter(QStringLiteral("Column_1"))});
    TestNode unrelated(oneColumn);
    QVERIFY(!t.parameterForNode(&unrelated));
    QVERIFY(t.parametersForNode(&unrelated).isEmpty());
}

void TestTransform::createParametersReplacesOptions()
{
    TestNode input(oneColumn);
    OneInputTransform t;
    t.createParameters({&input}, true);
    t.createParameters({}, true);
    // The second call replaced the options of the first: three remain, not six, and the column
    // option has lost its input.
    QCOMPARE(t.parameters().size(), 3);
    QVERIFY(!t.parameter(QStringLiteral("Column"))->sourceNode());

    // The base alone leaves no option.
    CatalogueTransform base(TransformType::Clone);
    base.addParameter(textOption(QStringLiteral("Text")));
    base.createParameters({&input}, true);
    QVERIFY(base.parameters().isEmpty());

    // Replacing the list keeps the options it still holds.
    Parameter *kept = t.parameters().at(1);
    Parameter *added = textOption(QStringLiteral("Added"), QStringLiteral("x"));
    // The options left out of the new list are dropped, while kept was in the old list as well and
    // has to stay valid.
    t.setParameters({kept, added});
    QCOMPARE(t.parameters(), (QList<Parameter *>{kept, added}));
    QCOMPARE(kept->key(), QStringLiteral("Text"));
    // Handing the transform its own list must not destroy the options in it; reading added
    // afterwards relies on that.
    t.setParameters(t.parameters());
    QCOMPARE(added->toString(), QStringLiteral("x"));
}

void TestTransform::unsetOptions_data()
{
    QTest::addColumn<QString>("text"); // value of the text option
    QTest::addColumn<ParameterStates>("states");
    QTest::addColumn<QStringList>("expected");

    // Without an input the two column options are not set, nor is an empty text.
    QTest::newRow("three unset") << QString() << ParameterStates() << QStringList{"3 options not set"};
    // Of the three unset options Column is disabled and not counted, which leaves Text and
    // Other_Column.
    QTest::newRow("one disabled")
        << QString() << ParameterStates{{"Column", false}} << QStringList{"2 options not set"};
    QTest::newRow("an enabled pair leaves it counted")
        << QString() << ParameterStates{{"Column", true}} << QStringList{"3 options not set"};
    // Column appears twice, first enabled and then disabled. The search has to go on past the
    // first pair to find the second; with both column options disabled only Text is left, and the
    // message uses the singular.
    QTest::newRow("an enabled pair does not stop the search")
        << QString() << ParameterStates{{"Column", true}, {"Other_Column", false}, {"Column", false}}
        << QStringList{"1 option not set"};
    // "column" does not match the key "Column", so nothing is disabled. The text is set, which
    // leaves the two column options.
    QTest::newRow("key compared exactly")
        << QStringLiteral("set") << ParameterStates{{"column", false}} << QStringList{"2 options not set"};
    // When nothing is left to report there is no warning, not one that says 0.
    QTest::newRow("all disabled or set")
        << QStringLiteral("set") << ParameterStates{{"Column", false}, {"Other_Column", false}} << QStringList();
}

void TestTransform::unsetOptions()
{
    QFETCH(QString, text);
    QFETCH(ParameterStates, states);
    QFETCH(QStringList, expected);
    OneInputTransform t;
    // Without inputs both column options stay unbound and therefore count as not set.
    t.createParameters({}, true);
    t.parameter(QStringLiteral("Text"))->setValue(text);
    t.states = states;
    t.reportUnsetOptions();
    QCOMPARE(t.warnings(), expected);
}

void TestTransform::cloneIsIndependent()
{
    TestNode input(oneColumn);
    input.data().appendRow({"a"}, false);
    OneInputTransform t;
    t.createParameters({&input}, true);
    t.parameter(QStringLiteral("Text"))->setValue(QStringLiteral("original"));
    bool failed = false;
    // Run once so that the original holds a warning and a summary before it is cloned.
    t.execute({&input}, &failed);
    QVERIFY(t.hasWarnings());

    // The caller owns the clone. It has no parent, as checked below, so no parent would delete it
    // a second time.
    std::unique_ptr<Transform> copy(t.clone());
    // Although clone() returns a Transform, the object has the subclass type.
    QVERIFY(dynamic_cast<OneInputTransform *>(copy.get()));
    QVERIFY(!copy->parent());
    QVERIFY(!copy->hasWarnings());
    QVERIFY(!copy->hasInfos());
    QVERIFY(copy->summary().isEmpty());
    QCOMPARE(copy->parameters().size(), 3);
    QCOMPARE(copy->parameter(QStringLiteral("Text"))->toString(), QStringLiteral("original"));
    // Options are copied but the nodes they point to are shared: both lists hold the same
    // pointers.
    QCOMPARE(sources(*copy), sources(t));

    copy->parameter(QStringLiteral("Text"))->setValue(QStringLiteral("changed"));
    // Separate option objects are what keeps a change in the copy from reaching the original.
    QVERIFY(copy->parameter(QStringLiteral("Text")) != t.parameter(QStringLiteral("Text")));
    QCOMPARE(t.parameter(QStringLiteral("Text"))->toString(), QStringLiteral("original"));

    t.clearMessages();
    QVERIFY(!t.hasWarnings());
    QVERIFY(t.summary().isEmpty());
}

void TestTransform::setSourceNodes()
{
    std::vector<std::unique_ptr<TestNode>> owned;
    for (int i = 0; i < 3; ++i)
        owned.push_back(std::make_unique<TestNode>(oneColumn));
    const QList<Node *> all = nodes(owned);
    // A typed null, so that it can stand in the expected node lists below.
    Node *const none = nullptr;

    // One input: every column option takes the first; the text option none.
    OneInputTransform one;
    one.createParameters({}, true);
    // Three nodes are offered, but this transform takes one input, so both column options are
    // bound to the first and the other two nodes go unused.
    one.setSourceNodes(all, true);
    QCOMPARE(sources(one), (QList<Node *>{all[0], none, all[0]}));

    // Several inputs: successive column options take successive inputs.
    KeyedTransform keyed;
    keyed.createParameters(all.mid(0, 2), true);
    // With one node for two key options, the second is set to null; it does not stay on all[1],
    // where createParameters() had put it.
    keyed.setSourceNodes({all[2]}, false);
    QCOMPARE(sources(keyed), (QList<Node *>{none, all[2], none, none}));
    // Binding follows the order of the list passed in, whatever the options pointed to before.
    keyed.setSourceNodes({all[1], all[0]}, false);
    QCOMPARE(sources(keyed), (QList<Node *>{none, all[1], none, all[0]}));
    keyed.setSourceNodes({}, false);
    QCOMPARE(sources(keyed), (QList<Node *>{none, none, none, none}));

    UnlimitedTransform unlimited;
    unlimited.createParameters({}, true);
    unlimited.setSourceNodes(all.mid(0, 2), false);
    // The third column option has no node left to take and stays null.
    QCOMPARE(sources(unlimited), (QList<Node *>{all[0], all[1], none}));
}

void TestTransform::updateInputOrder_data()
{
    // The vertical position grows downwards, so a topY of 200 over a bottomY of 0 means the top
    // key's input now lies below the other.
    QTest::addColumn<qreal>("topY");    // of the top key's input
    QTest::addColumn<qreal>("bottomY"); // of the bottom key's input
    QTest::addColumn<bool>("passUpstream");
    QTest::addColumn<bool>("bindBottom");
    QTest::addColumn<int>("dropOptions"); // removed from the end of the option list
    QTest::addColumn<bool>("swapped");

    QTest::newRow("top key's input moved below") << 200.0 << 0.0 << true << true << 0 << true;
    QTest::newRow("in order") << 0.0 << 200.0 << true << true << 0 << false;
    // Equal heights are no reason to swap, so nodes side by side keep their options as they are.
    QTest::newRow("same height") << 50.0 << 50.0 << true << true << 0 << false;
    QTest::newRow("no upstream nodes") << 200.0 << 0.0 << false << true << 0 << false;
    // With one key unbound there is nothing to swap it with, and the options stay as they are.
    QTest::newRow("bottom key without input") << 200.0 << 0.0 << true << false << 0 << false;
    // Dropping one option leaves three, so there is no option at index 3 and the method has to
    // return without touching that position.
    QTest::newRow("option list too short") << 200.0 << 0.0 << true << true << 1 << false;
}

void TestTransform::updateInputOrder()
{
    QFETCH(qreal, topY);
    QFETCH(qreal, bottomY);
    QFETCH(bool, passUpstream);
    QFETCH(bool, bindBottom);
    QFETCH(int, dropOptions);
    QFETCH(bool, swapped);

    TestNode first({"a", "b", "c"});
    TestNode second({"x", "y", "z"});
    first.setPos(0.0, topY);
    second.setPos(0.0, bottomY);
    KeyedTransform t;
    t.createParameters({&first, bindBottom ? &second : nullptr}, false);
    QList<Parameter *> options = t.parameters();
    for (int i = 0; i < dropOptions; ++i)
        options.removeLast();
    t.setParameters(options);
    Parameter *topKey = t.parameters().at(1);
    // value() gives null when the option at index 3 was dropped; the checks for bottomKey below
    // depend on it.
    Parameter *bottomKey = t.parameters().value(3);
    // The keys point at different columns, 1 and 3, so that a swap of the values can be told from
    // a swap of the nodes alone.
    topKey->setValue(topKey->columnNumberToVariant(ColumnNumber(1)));
    if (bottomKey)
        bottomKey->setValue(bottomKey->columnNumberToVariant(ColumnNumber(3)));
    // Taken before the call, since the options themselves are changed by a swap.
    const QVariant topValue = topKey->value();
    const QVariant bottomValue = bottomKey ? bottomKey->value() : QVariant();

    // The nodes are listed in the reverse of their binding order. The "in order" row still expects
    // no swap, which shows that the position decides and not the order of this list.
    const QList<Node *> upstream = passUpstream ? QList<Node *>{&second, &first} : QList<Node *>();
    QCOMPARE(t.updateInputOrder(upstream), swapped);
    if (swapped) {
        // The option objects stay where they are in the list; their source nodes and values change
        // places.
        QCOMPARE(topKey->sourceNode(), &second);
        QCOMPARE(bottomKey->sourceNode(), &first);
        QCOMPARE(topKey->value(), bottomValue);
        QCOMPARE(bottomKey->value(), topValue);
        // After the swap the top key resolves to column 3 of its new node, the choice that was
        // made for the bottom key.
        QCOMPARE(topKey->column(), ColumnNumber(3));
    } else {
        // The bottom key is not checked here, as it may be null.
        QCOMPARE(topKey->sourceNode(), &first);
        QCOMPARE(topKey->value(), topValue);
    }
}

void TestTransform::progressEveryThousandRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<double>>("expected");
    QTest::newRow("no rows") << 0 << QList<double>();
    QTest::newRow("one row") << 1 << QList<double>{0.0};
    // Rows 0, 1000 and 2000 are reported, as 0/2500, 1000/2500 and 2000/2500. There is no closing
    // report of 1.0.
    QTest::newRow("2500 rows") << 2500 << QList<double>{0.0, 0.4, 0.8};
    // The last row index is 1999, so the reports stop at row 1000, which is 1000/2000 = 0.5.
    QTest::newRow("2000 rows") << 2000 << QList<double>{0.0, 0.5};
}

void TestTransform::progressEveryThousandRows()
{
    QFETCH(int, rows);
    QFETCH(QList<double>, expected);
    TestNode input(oneColumn);
    input.data().setRowCount(rows);
    OneInputTransform t;
    // The spy has to be connected before execute(), because the signals are emitted during that
    // call.
    QSignalSpy spy(&t, &Transform::processed);
    bool failed = false;
    t.execute({&input}, &failed);
    QList<double> fractions;
    for (const QList<QVariant> &args : spy)
        fractions.append(args.at(0).toDouble());
    QCOMPARE(fractions, expected);
}

void TestTransform::messageBlocks_data()
{
    QTest::addColumn<int>("items");
    // Both overflow texts empty means the block's default form.
    QTest::addColumn<QString>("overflowOne");
    QTest::addColumn<QString>("overflowMany");
    QTest::addColumn<QString>("footer");
    QTest::addColumn<QStringList>("expected");

    const QStringList five{"H:", "item 1", "item 2", "item 3", "item 4", "item 5"};
    // Without items there are no lines at all, not even the heading or the footer.
    QTest::newRow("none") << 0 << QString() << QString() << QStringLiteral("note") << QStringList();
    // A block that has items ends with an empty line, which sets it apart from the next one.
    QTest::newRow("two") << 2 << QString() << QString() << QString() << QStringList{"H:", "item 1", "item 2", ""};
    QTest::newRow("five") << 5 << QString() << QString() << QString() << five + QStringList{""};
    // Five items are listed and the rest is summed up: 6 - 5 = 1, in the singular.
    QTest::newRow("six, default form") << 6 << QString() << QString() << QString()
                                       << five + QStringList{"+ 1 other", ""};
    QTest::newRow("seven, default form") << 7 << QString() << QString() << QString()
                                         << five + QStringList{"+ 2 others", ""};
    // 1005 - 5 = 1000 items go into the overflow line, written without a group separator. The
    // footer follows it, before the closing empty line.
    QTest::newRow("own form") << 1005 << QStringLiteral("+ %1 more") << QStringLiteral("+ %1 more")
                              << QStringLiteral("(note)") << five + QStringList{"+ 1000 more", "(note)", ""};
}

void TestTransform::messageBlocks()
{
    QFETCH(int, items);
    QFETCH(QString, overflowOne);
    QFETCH(QString, overflowMany);
    QFETCH(QString, footer);
    QFETCH(QStringList, expected);

    MessageBlock block = overflowOne.isEmpty() ? MessageBlock() : MessageBlock(overflowOne, overflowMany);
    int built = 0;
    // addWith() takes a function that builds the text, so that texts beyond the listed ones need
    // not be built; built counts how often that happens.
    for (int i = 1; i <= items; ++i)
        block.addWith([&] { ++built; return QStringLiteral("item %1").arg(i); });
    block.setFooter(footer);
    QCOMPARE(block.count(), items);
    // For 1005 items the block still counts 1005, but the function runs just MaxDetails times.
    QCOMPARE(built, qMin(items, MessageBlock::MaxDetails));
    QCOMPARE(block.lines(QStringLiteral("H:")), expected);
}

void TestTransform::keyReportsGoToTheirLists()
{
    Dataset data;
    data.setColumnCount(1);
    // The second key differs from the others by a trailing space: it is not a duplicate of "a",
    // but it is a whitespace key and a miss.
    for (const char *key : {"a", "a ", "a"})
        data.appendRow({QString::fromLatin1(key)}, false);
    CatalogueTransform t(TransformType::Intersect);
    t.reportDuplicateKeys(QStringLiteral("Top key column"), &data, ColumnIndex(0), true);
    // The three lines are the heading, one detail and the closing empty line. "a " is not counted
    // with "a", hence 2 and not 3.
    QCOMPARE(t.warnings(), (QStringList{"1 duplicated key in the Top key column:", "'a' occurs 2 times", ""}));
    QVERIFY(!t.hasInfos());

    t.reportWhitespaceKeys(QStringLiteral("Top key column"), &data, ColumnIndex(0));
    QCOMPARE(t.infos().size(), 4);
    // The known keys hold just "a", so "a " in the second row is the single miss; rows are
    // numbered from 1 in the message.
    QCOMPARE(t.reportKeyMisses(QStringLiteral("Top key column"), &data, ColumnIndex(0), {"a"}, true), 1);
    // The first four infos came from the whitespace report, so the miss report starts at index 4.
    QCOMPARE(t.infos().mid(4), (QStringList{"1 miss in the Top key column:", "'a ' at row 2", ""}));
    // Still the three lines of the duplicate report: the two later reports added nothing to the
    // warnings.
    QCOMPARE(t.warnings().size(), 3);
}

void TestTransform::columnDateFormats()
{
    Dataset data;
    data.setColumnCount(3);
    data.appendRow({"2021-3-4", "31/12/2021", "text"}, false);
    data.appendRow({"", "1/2/2020", "2021-3-4"}, false);
    // The dataset has three columns, so 3 and -1 are out of range and must be left out of the
    // result without harm.
    const QSet<ColumnIndex> columns{ColumnIndex(0), ColumnIndex(1), ColumnIndex(2), ColumnIndex(3), ColumnIndex(-1)};
    const CatalogueTransform t(TransformType::Filter);

    // Before the application registers its preferences no column is a date.
    QVERIFY(t.columnDateFormats(&data, columns).isEmpty());

    // Has to be created after the check above, which depends on no preferences being registered
    // yet.
    TestSettings preferences;
    preferences.store()->setDateFormats(QStringLiteral("d/M/yyyy\nyyyy-M-d"));
    // The empty cell in column 0 does not keep it from being a date column. Column 2 is missing
    // because "text" fits neither format, even though its second cell is a date.
    const QMap<ColumnIndex, QString> expected{{ColumnIndex(0), "yyyy-M-d"}, {ColumnIndex(1), "d/M/yyyy"}};
    QCOMPARE(t.columnDateFormats(&data, columns), expected);
    QVERIFY(t.columnDateFormats(nullptr, columns).isEmpty());
}

void TestTransform::unknownChoices_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("indexOrNone");
    QTest::addColumn<QString>("warning");
    QTest::newRow("entry") << "Lower" << 2 << 2 << QString();
    // Choices are compared with case. "lower" is unknown, so the index falls back to the default 1
    // in one method and to -1 in the other.
    QTest::newRow("other case") << "lower" << 1 << -1 << "Option \"Case\": \"lower\" is not one of its choices; ";
    QTest::newRow("empty") << "" << 1 << -1 << "Option \"Case\": \"\" is not one of its choices; ";
}

// A stored text that is no entry never indexes -1 silently: the default, or nothing
// changed, with a warning that names the option and the text.
void TestTransform::unknownChoices()
{
    QFETCH(QString, stored);
    QFETCH(int, index);
    QFETCH(int, indexOrNone);
    QFETCH(QString, warning);
    Parameter option(ParameterKind::Selection, QStringLiteral("Case_Type"), QStringLiteral("Case"), QString(),
                     QStringList{"Upper", "Title", "Lower"});
    // The text is kept even if it is not one of the choices; the fallback happens when the index
    // is asked for.
    option.fromText(stored, 72);
    ChoiceTransform t;
    QCOMPARE(t.selectedIndex(&option, 1), index);
    if (warning.isEmpty()) {
        QVERIFY(!t.hasWarnings());
    } else {
        // The warning column holds the common start of the message; the ending depends on the
        // method called. Index 1 is "Title", so that is the choice named.
        QCOMPARE(t.warnings(), QStringList{warning + "\"Title\" used instead"});
    }
    // Without this the warning of the first call would still be in the list and the comparison
    // below would find two.
    t.clearMessages();
    QCOMPARE(t.selectedIndexOrNone(&option), indexOrNone);
    if (!warning.isEmpty())
        QCOMPARE(t.warnings(), QStringList{warning + "values left unchanged"});
    // Saving again keeps what the document held.
    QCOMPARE(option.toText(), stored);
}

QTEST_MAIN(TestTransform)
#include "tst_transform.moc"
