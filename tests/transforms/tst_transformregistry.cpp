#include "transforms/transformregistry.h"

#include "core/dataset.h"
#include "transforms/framework/transform.h"

#include <QtTest>

#include <memory>

namespace {

// Stands in for a transform class in the look-up by persisted name.
class NamedTransform : public TransformOf<NamedTransform>
{
public:
    NamedTransform() : NamedTransform(TransformType::Calculate) {}
    explicit NamedTransform(TransformType type) : TransformOf(type) {}
    QString description() const override { return QString(); }
    Dataset execute(const QList<Node *> &, bool *) override { return {}; }
};

} // namespace

class TestTransformRegistry : public QObject
{
    Q_OBJECT

private slots:
    void createdTransformsMatchTheirEntry();
    void prototypesInTypeIdOrder();
    void prototypeByTypeName();
};

// Types whose class is not written yet give null and are passed over.
void TestTransformRegistry::createdTransformsMatchTheirEntry()
{
    for (const TransformInfo &info : transformCatalogue()) {
        const std::unique_ptr<Transform> transform(createTransform(info.type));
        if (!transform)
            continue;
        QCOMPARE(transform->typeId(), info.typeId());
        QCOMPARE(transform->typeName(), QString::fromLatin1(info.typeName));
        QCOMPARE(transform->displayName(), QString::fromLatin1(info.displayName));
        QVERIFY(transform->parameters().isEmpty());
        QVERIFY2(!transform->description().isEmpty(), info.kind);
    }
}

void TestTransformRegistry::prototypesInTypeIdOrder()
{
    const QList<Transform *> prototypes = createTransformPrototypes();
    int created = 0;
    for (const TransformInfo &info : transformCatalogue()) {
        const std::unique_ptr<Transform> transform(createTransform(info.type));
        if (transform) {
            QVERIFY(created < prototypes.size());
            QCOMPARE(prototypes.at(created)->typeId(), info.typeId());
            ++created;
        }
    }
    QCOMPARE(prototypes.size(), created);
    qDeleteAll(prototypes);
}

void TestTransformRegistry::prototypeByTypeName()
{
    NamedTransform calculate;
    NamedTransform concatRows(TransformType::ConcatRows);
    const QList<Transform *> prototypes{&calculate, &concatRows};
    QCOMPARE(::prototypeByTypeName(prototypes, QStringLiteral("Concat_Rows")), &concatRows);
    QCOMPARE(::prototypeByTypeName(prototypes, QStringLiteral("Calculate")), &calculate);
    QVERIFY(!::prototypeByTypeName(prototypes, QStringLiteral("Concat Rows")));
    QVERIFY(!::prototypeByTypeName(prototypes, QStringLiteral("concat_rows")));
    QVERIFY(!::prototypeByTypeName({}, QStringLiteral("Calculate")));
}

QTEST_MAIN(TestTransformRegistry)
#include "tst_transformregistry.moc"
