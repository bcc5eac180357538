#include "tests/parameters/termeditors.h"
#include "tests/widgets/focuswindow.h"

#include "core/options.h"
#include "parameters/replacetablewidget.h"
#include "parameters/replacetermsparameterwidget.h"
#include "transforms/format/transformreplacemulti.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/replaceterms.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

namespace {

const QString step = QStringLiteral("'Replace' change");

ReplaceTerm replaceTerm(int type, const QString &find, const QString &with)
{
    ReplaceTerm t;
    t.matchType = type;
    t.replace = find;
    t.with = with;
    return t;
}

// A ReplaceMulti item on the City column after the source, with its editor shown.
struct ReplaceEditor
{
    explicit ReplaceEditor(const QList<ReplaceTerm> *stored = nullptr)
        : f([](Node *) { return QList<Parameter *>(); }, placesTable()),
          item(addAfterSource(f, new TransformReplaceMulti)),
          parameter(item->transform()->parameter(QStringLiteral("Replace")))
    {
        item->transform()->parameter(QStringLiteral("Columns"))->setValue(columnRefListToVariant({ColumnRef(1, 2)}));
        if (stored)
            parameter->setValue(replaceTermsToVariant(*stored));
        editor = new ReplaceTermsParameterWidget(nullptr, parameter);
        window = std::make_unique<FocusWindow>(editor);
        grid = editor->findChild<ReplaceTableWidget *>();
    }

    QAbstractButton *button(const QString &tip) const { return buttonWithTip(editor, tip); }
    QComboBox *typeCombo(int row) const { return static_cast<QComboBox *>(grid->cellWidget(row, 0)); }
    QLineEdit *field(int row, int column) const { return static_cast<QLineEdit *>(grid->cellWidget(row, column)); }
    QList<ReplaceTerm> stored() const { return parameter->replaceTerms(); }
    QStringList cities() const
    {
        QStringList list;
        for (const QStringList &row : runAndRead(item).mid(1))
            list.append(row.at(1));
        return list;
    }

    EditorFixture f;
    TransformNode *item;
    Parameter *parameter;
    ReplaceTermsParameterWidget *editor = nullptr;
    std::unique_ptr<FocusWindow> window; // owns the editor
    ReplaceTableWidget *grid = nullptr;
};

} // namespace

class TestReplaceEditor : public QObject
{
    Q_OBJECT

private slots:
    // Terms set up from the editor, one step each, and applied by the transform
    // from the top down: moving a term changes the result.
    void buildingTermsFromTheEditor()
    {
        ReplaceEditor e;
        QVERIFY(e.window->exposed);
        QCOMPARE(e.grid->rowCount(), 1);
        QCOMPARE(e.typeCombo(0)->currentText(), QStringLiteral("Text"));
        QVERIFY(replaceTermsHaveNoEffect(e.stored()));
        QVERIFY(!e.button("Move selected replace term(s) up")->isEnabled());

        typeInto(e.field(0, 1), "a");
        typeInto(e.field(0, 2), "o");
        e.grid->setFocus();
        e.f.undo.clear();
        QTest::keyClick(e.grid, Qt::Key_Insert);
        QCOMPARE(e.f.undo.steps(), QStringList{step});
        chooseWithKeys(e.typeCombo(1), ReplaceRegex);
        typeInto(e.field(1, 1), "^Par");
        typeInto(e.field(1, 2), "X");
        QCOMPARE(e.stored(), (QList<ReplaceTerm>{replaceTerm(ReplaceText, "a", "o"), replaceTerm(ReplaceRegex, "^Par", "X")}));
        QCOMPARE(e.cities(), (QStringList{"Poris", "Lyon", "Modrid", "Rome"}));

        e.grid->selectRow(1);
        e.f.undo.clear();
        clickOn(e.button("Move selected replace term(s) up"));
        QCOMPARE(e.f.undo.steps(), QStringList{step});
        QCOMPARE(e.stored().first(), replaceTerm(ReplaceRegex, "^Par", "X"));
        QCOMPARE(e.cities(), (QStringList{"Xis", "Lyon", "Modrid", "Rome"}));
    }

    // A match type without find text turns the field off and keeps its text; a
    // broken pattern is marked as it is typed.
    void findFieldFollowsTheMatchType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("marked");
        QTest::newRow("digits") << int(ReplaceDigits) << "kept" << false << false;
        QTest::newRow("empty") << int(ReplaceEmpty) << "kept" << false << false;
        QTest::newRow("regex") << int(ReplaceRegex) << "[0-9]+" << true << false;
        QTest::newRow("broken regex") << int(ReplaceRegex) << "[0-9" << true << true;
        QTest::newRow("regex of a variable") << int(ReplaceRegex) << "$(Country)[" << true << false;
        QTest::newRow("exact text") << int(ReplaceExactText) << "[0-9" << true << false;
    }

    void findFieldFollowsTheMatchType()
    {
        QFETCH(int, type);
        QFETCH(QString, find);
        QFETCH(bool, enabled);
        QFETCH(bool, marked);
        ReplaceEditor e;
        typeInto(e.field(0, 1), find);
        chooseWithKeys(e.typeCombo(0), type);
        QCOMPARE(e.field(0, 1)->isEnabled(), enabled);
        QCOMPARE(markedInvalid(e.field(0, 1)), marked);
        QCOMPARE(e.stored(), QList<ReplaceTerm>{replaceTerm(type, find, QString())});
        // Marked or cleared again when the type changes under the text.
        chooseWithKeys(e.typeCombo(0), ReplaceText);
        QVERIFY(!markedInvalid(e.field(0, 1)));
    }

    void copyAndPasteKeepAwkwardTerms()
    {
        const QList<ReplaceTerm> awkward{replaceTerm(ReplaceText, "a,b", "say \"hi\""),
                                         replaceTerm(ReplaceRegex, "line1\r\nline2", "  padded  "),
                                         replaceTerm(ReplaceDigits, "", "tab\there"),
                                         replaceTerm(ReplaceNonAscii, "cr\ronly", "lf\nonly"),
                                         replaceTerm(ReplaceExactText, "", "")};
        ReplaceEditor e(&awkward);
        clickOn(e.button("Copy replacement terms"));
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat("text/csv"));
        QCOMPARE(QString::fromUtf8(data->data("text/csv")), data->text());

        clickOn(e.button("Remove all replacement"));
        QCOMPARE(e.grid->rowCount(), 0);
        QVERIFY(warningFramed(e.grid->viewport()));
        for (const char *tip : {"Copy", "Remove selected", "Move selected replace term(s) up",
                                   "Move selected replace term(s) down", "Remove all"})
            QVERIFY2(!e.button(tip)->isEnabled(), tip);
        e.f.undo.clear();
        clickOn(e.button("Paste in replacement"));
        QCOMPARE(e.stored(), awkward);
        QCOMPARE(e.f.undo.steps(), QStringList{step});
    }

    void pasteShapes_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("added"); // type|find|with
        QTest::newRow("old and new values") << "Paris,Lutetia\r\nRome,Roma" << QStringList{"1|Paris|Lutetia", "1|Rome|Roma"};
        QTest::newRow("one column") << "Lyon\n\nNice" << QStringList{"1|Lyon|w", "1|Nice|w"};
        QTest::newRow("unknown type code") << "11,a,b\n-1,c,d\n5,e,f" << QStringList{"0|a|b", "0|c|d", "5|e|f"};
    }

    // Fewer columns take the rest from the last term; unknown codes become Text.
    void pasteShapes()
    {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, added);
        const QList<ReplaceTerm> last{replaceTerm(ReplaceExactText, "f", "w")};
        ReplaceEditor e(&last);
        QGuiApplication::clipboard()->setText(clipboard);
        clickOn(e.button("Paste in replacement"));
        QList<ReplaceTerm> expected = last;
        for (const QString &code : added) {
            const QStringList parts = code.split(QLatin1Char('|'));
            expected.append(replaceTerm(parts.at(0).toInt(), parts.at(1), parts.at(2)));
        }
        QCOMPARE(e.stored(), expected);
    }

    void movingSeveralTermsKeepsTheirOrder()
    {
        const QList<ReplaceTerm> four{replaceTerm(0, "1", ""), replaceTerm(0, "2", ""), replaceTerm(0, "3", ""),
                                      replaceTerm(0, "4", "")};
        ReplaceEditor e(&four);
        e.grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 2), true);
        clickOn(e.button("Move selected replace term(s) down"));
        clickOn(e.button("Move selected replace term(s) down"));
        QCOMPARE(e.stored(), (QList<ReplaceTerm>{four.at(2), four.at(3), four.at(0), four.at(1)}));
        QVERIFY(!e.button("Move selected replace term(s) down")->isEnabled());
    }
};

QTEST_MAIN(TestReplaceEditor)
#include "tst_replaceeditor.moc"
