/*
 * Checks that the catalogue of transforms, the creation of a transform by type, the list of
 * prototypes and the document format agree with one another. The checks over all types loop over
 * the catalogue, so a new entry is covered without a change here. A type without a class is
 * reported by one test and skipped by the others. One list of prototypes is created before the
 * first test and deleted after the last; reading a document back needs it.
 */
#include "transforms/transformregistry.h"

#include "core/dataset.h"
#include "document/batchsettings.h"
#include "document/documentreader.h"
#include "document/documentwriter.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "tests/settings/testsettings.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Stands in for a transform class in the look-up by persisted name.
class NamedTransform : public TransformOf<NamedTransform>
{
public:
    NamedTransform() : NamedTransform(TransformType::Calculate) {}
    // The type passed in decides which persisted name the object answers to, so one class can
    // stand for several catalogue entries.
    explicit NamedTransform(TransformType type) : TransformOf(type) {}
    QString description() const override { return QString(); }
    Dataset execute(const QList<Node *> &, bool *) override { return {}; }
};

// "key=stored text", one per option, in order.
QStringList optionTexts(const Transform &transform)
{
    // Key and text are joined, so comparing two lists shows a lost option, a changed order and a
    // value that moved to another key.
    QStringList texts;
    for (const Parameter *parameter : transform.parameters())
        texts.append(parameter->key() + QLatin1Char('=') + parameter->toText());
    return texts;
}

// Moves every value option away from its default, so that a document that lost an
// option, or gave it to another, shows. Texts hold what the document must escape.
void changeValueOptions(Transform &transform)
{
    for (Parameter *parameter : transform.parameters()) {
        switch (parameter->kind()) {
        case ParameterKind::Bool:
            parameter->setValue(!parameter->toBool());
            break;
        case ParameterKind::Selection:
            // An empty list has no last entry to take, so such an option keeps its value.
            if (!parameter->options().toStringList().isEmpty())
                parameter->setValue(parameter->options().toStringList().constLast());
            break;
        case ParameterKind::Text:
        case ParameterKind::LongText:
        case ParameterKind::Script:
            // The text is appended, so it differs from the default whatever that is. It brings in
            // markup characters, quotes, a letter outside ASCII and a line break at the end, which
            // a careless reader would trim.
            parameter->setValue(parameter->toString() + QStringLiteral(" <a^b & \"100%\">\u00e9\n"));
            break;
        case ParameterKind::Int:
            // Steps up, or down when already at the maximum, so the value stays in range: with a
            // maximum of 10, 9 becomes 10 and 10 becomes 9.
            parameter->setValue(parameter->toInt() < parameter->maximumInt() ? parameter->toInt() + 1
                                                                            : parameter->toInt() - 1);
            break;
        case ParameterKind::Real:
            // Works like the whole numbers, but tests the sum, as a value just under the maximum
            // could overshoot: with a maximum of 1.0, 0.9 becomes 0.65 and not 1.15.
            parameter->setValue(parameter->toReal() + 0.25 <= parameter->maximumReal() ? parameter->toReal() + 0.25
                                                                                       : parameter->toReal() - 0.25);
            break;
        case ParameterKind::Char:
            parameter->setValue(QChar(QLatin1Char('^')));
            break;
        default:
            // Options of other kinds keep what createParameters() gave them.
            break;
        }
    }
}

} // namespace

class TestTransformRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void createdTransformsMatchTheirEntry();
    void everyTypeHasItsClass();
    void clonedAndReadBackFromADocument_data();
    void clonedAndReadBackFromADocument();
    void prototypesInTypeIdOrder();
    void prototypeByTypeName();

private:
    TestSettings m_settings;
    QList<Transform *> m_prototypes;
};

void TestTransformRegistry::initTestCase()
{
    m_prototypes = createTransformPrototypes();
}

void TestTransformRegistry::cleanupTestCase()
{
    qDeleteAll(m_prototypes);
    // qDeleteAll() deletes the objects but leaves their pointers in the list.
    m_prototypes.clear();
}

void TestTransformRegistry::createdTransformsMatchTheirEntry()
{
    for (const TransformInfo &info : transformCatalogue()) {
        const std::unique_ptr<Transform> transform(createTransform(info.type));
        if (!transform)
            continue; // everyTypeHasItsClass() names it
        QCOMPARE(transform->typeId(), info.typeId());
        QCOMPARE(transform->typeName(), QString::fromLatin1(info.typeName));
        QCOMPARE(transform->displayName(), QString::fromLatin1(info.displayName));
        // Creation alone adds no options; they appear once createParameters() is called.
        QVERIFY(transform->parameters().isEmpty());
        QVERIFY2(!transform->description().isEmpty(), info.kind);
    }
}

// Every type of the catalogue has its class.
void TestTransformRegistry::everyTypeHasItsClass()
{
    // The names are gathered first, so a single failure lists every type without a class and not
    // just the first.
    QStringList missing;
    for (const TransformInfo &info : transformCatalogue()) {
        const std::unique_ptr<Transform> transform(createTransform(info.type));
        if (!transform)
            missing.append(QString::fromLatin1(info.kind));
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no class: ") + missing.join(QStringLiteral(", "))));
}

void TestTransformRegistry::clonedAndReadBackFromADocument_data()
{
    QTest::addColumn<int>("type");
    for (const TransformInfo &info : transformCatalogue()) {
        if (const std::unique_ptr<Transform> transform(createTransform(info.type)); transform)
            QTest::newRow(info.kind) << info.typeId();
    }
}

// A transform item without inputs, its value options away from their defaults: a
// clone and the item read back from a saved document have the same type and the
// same stored text for every option.
void TestTransformRegistry::clonedAndReadBackFromADocument()
{
    QFETCH(int, type);
    std::unique_ptr<Transform> transform(createTransform(TransformType(type)));
    QVERIFY(transform);
    transform->createParameters({}, true);
    changeValueOptions(*transform);
    const QStringList texts = optionTexts(*transform);
    QStringList keys;
    for (const Parameter *parameter : transform->parameters())
        keys.append(parameter->key());
    // Two options under one key would make the set smaller than the list: three keys with one
    // repeated give 2 against 3.
    QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());

    const std::unique_ptr<Transform> clone(transform->clone());
    QVERIFY(clone);
    QCOMPARE(clone->typeId(), type);
    QCOMPARE(optionTexts(*clone), texts);
    // Equal texts would also result if the clone shared its options with the original, so each
    // pair must be two separate objects.
    for (int i = 0; i < texts.size(); ++i)
        QVERIFY(clone->parameters().at(i) != transform->parameters().at(i));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one.transform"));
    {
        // This scene ends with the block, before the document is read, so what is read back can
        // only come from the file.
        GraphScene scene;
        // After release() the pointer is null, so the checks further down compare with the type
        // and texts taken earlier.
        scene.addItem(new TransformNode(transform.release()));
        QString error;
        QVERIFY2(writeDocument(nullptr, scene, QString(), BatchSettings(), path, true, &error), qPrintable(error));
    }
    GraphScene scene;
    DocumentProperties properties;
    QString error;
    QVERIFY2(readDocument(&scene, path, m_prototypes, &properties, &error), qPrintable(error));
    QCOMPARE(properties.warnings, QString());
    const QList<TransformNode *> nodes = scene.transformNodes();
    QCOMPARE(nodes.size(), 1);
    Transform *read = nodes.first()->transform();
    QVERIFY(read);
    QCOMPARE(read->typeId(), type);
    // Compared first as read, then again after applyPendingText(), which shows that parsing a text
    // and writing it out again changes nothing.
    QCOMPARE(optionTexts(*read), texts);
    // Parsed, each text gives the value it was written from.
    for (Parameter *parameter : read->parameters())
        parameter->applyPendingText();
    QCOMPARE(optionTexts(*read), texts);
}

void TestTransformRegistry::prototypesInTypeIdOrder()
{
    const QList<Transform *> prototypes = createTransformPrototypes();
    int created = 0;
    for (const TransformInfo &info : transformCatalogue()) {
        const std::unique_ptr<Transform> transform(createTransform(info.type));
        if (transform) {
            // Checked before at(), which must not be given an index past the end. The index moves
            // on only for types that have a class, so one without leaves no gap in the prototypes.
            QVERIFY(created < prototypes.size());
            QCOMPARE(prototypes.at(created)->typeId(), info.typeId());
            ++created;
        }
    }
    // Rules out surplus prototypes at the end, which the loop would not notice.
    QCOMPARE(prototypes.size(), created);
    qDeleteAll(prototypes);
}

void TestTransformRegistry::prototypeByTypeName()
{
    NamedTransform calculate;
    NamedTransform concatRows(TransformType::ConcatRows);
    // The list points at objects on the stack, so it must not go through qDeleteAll() as the
    // created prototypes do.
    const QList<Transform *> prototypes{&calculate, &concatRows};
    // The leading :: is needed because this slot has the same name and would hide the free
    // function.
    QCOMPARE(::prototypeByTypeName(prototypes, QStringLiteral("Concat_Rows")), &concatRows);
    QCOMPARE(::prototypeByTypeName(prototypes, QStringLiteral("Calculate")), &calculate);
    // The match is exact: a space for the underscore or a different case finds nothing, and
    // neither does an empty list.
    QVERIFY(!::prototypeByTypeName(prototypes, QStringLiteral("Concat Rows")));
    QVERIFY(!::prototypeByTypeName(prototypes, QStringLiteral("concat_rows")));
    QVERIFY(!::prototypeByTypeName({}, QStringLiteral("Calculate")));
}

QTEST_MAIN(TestTransformRegistry)
#include "tst_transformregistry.moc"
