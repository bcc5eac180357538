#include "tests/parameters/termeditors.h"
#include "tests/widgets/focuswindow.h"

#include "core/ui/balloontip.h"
#include "parameters/filtercolumnsparameterwidget.h"
#include "parameters/filtercolumnstablewidget.h"
#include "transforms/framework/filterspec.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/row/transformfilter.h"
#include "widgets/columncombobox.h"
#include "widgets/lineeditwithinsertcontrolchars.h"
#include "widgets/singlecolumnfilteredwidget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString step = QStringLiteral("'Filtering' change");

FilterSpec spec(bool keep, bool any, const QStringList &codes)
{
    FilterSpec s;
    s.keep = keep;
    s.matchAny = any;
    s.terms = terms(codes);
    return s;
}

// A Filter item after the source, with its editor shown.
struct FilterEditor
{
    explicit FilterEditor(const FilterSpec *stored = nullptr, const SourceTable &table = placesTable())
        : f([](Node *) { return QList<Parameter *>(); }, table),
          item(addAfterSource(f, new TransformFilter)),
          parameter(item->transform()->parameter(QStringLiteral("Columns")))
    {
        if (stored)
            parameter->setValue(filterSpecToVariant(*stored));
        editor = new FilterColumnsParameterWidget(nullptr, parameter);
        window = std::make_unique<FocusWindow>(editor);
        grid = editor->findChild<FilterColumnsTableWidget *>();
        const QList<QComboBox *> combos = editor->findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly);
        keepCombo = combos.at(0);
        matchCombo = combos.at(1);
        summary = editor->findChild<QLabel *>();
    }

    QAbstractButton *button(const QString &tip) const { return buttonWithTip(editor, tip); }
    QComboBox *columnCombo(int row) const
    {
        return static_cast<SingleColumnFilteredWidget *>(grid->cellWidget(row, 0))->comboBox();
    }
    QComboBox *operatorCombo(int row) const { return static_cast<QComboBox *>(grid->cellWidget(row, 1)); }
    QLineEdit *field(int row) const { return static_cast<QLineEdit *>(grid->cellWidget(row, 2)); }
    FilterSpec stored() const { return parameter->filterSpec(); }

    EditorFixture f;
    TransformNode *item;
    Parameter *parameter;
    FilterColumnsParameterWidget *editor = nullptr;
    std::unique_ptr<FocusWindow> window; // owns the editor
    FilterColumnsTableWidget *grid = nullptr;
    QComboBox *keepCombo = nullptr;
    QComboBox *matchCombo = nullptr;
    QLabel *summary = nullptr;
};

} // namespace

class TestFilterEditor : public QObject
{
    Q_OBJECT

private slots:
    void init() { BalloonTip::hideBalloon(); }

    // A filter set up from the keyboard and the buttons: each action is one undo
    // step, the summary says what the stored value does, and the Filter item keeps
    // exactly the rows the summary describes.
    void buildingAFilterFromTheEditor()
    {
        FilterEditor e;
        QVERIFY(e.window->exposed);
        QCOMPARE(e.grid->rowCount(), 1); // the default term
        QVERIFY(!e.matchCombo->isEnabled());
        QSignalSpy changed(e.editor, SIGNAL(parameterValueChanged(bool)));

        chooseWithKeys(e.columnCombo(0), 1);  // Country
        chooseWithKeys(e.operatorCombo(0), 1); // =
        typeInto(e.field(0), "France");
        e.grid->setFocus();
        QTest::keyClick(e.grid, Qt::Key_Insert);
        QCOMPARE(e.grid->rowCount(), 2);
        QVERIFY(e.matchCombo->isEnabled());
        QVERIFY(BalloonTip::isShowing()); // the all/any hint, on the second term
        chooseWithKeys(e.columnCombo(1), 2); // City
        typeInto(e.field(1), "ar");
        chooseWithKeys(e.matchCombo, 0);     // Matching all

        QCOMPARE(e.stored(), spec(true, false, {"1|1|France", "2|0|ar"}));
        QCOMPARE(e.summary->text(), QStringLiteral("Keep (Country = 'France') AND (City c 'ar')"));
        QVERIFY(!e.f.undo.steps().isEmpty());
        QCOMPARE(e.f.undo.steps(), QStringList(QVector<QString>(e.f.undo.steps().size(), step).toList()));
        QVERIFY(e.f.undo.allFinished());
        QCOMPARE(changed.count(), e.f.undo.steps().size());
        QCOMPARE(runAndRead(e.item), (QList<QStringList>{{"Country", "City", "Amount"}, {"France", "Paris", "10"}}));

        // One step for Insert, one for the keep choice.
        e.f.undo.clear();
        chooseWithKeys(e.keepCombo, 1);
        QCOMPARE(e.f.undo.steps(), QStringList{step});
        QCOMPARE(e.summary->text(), QStringLiteral("Remove (Country = 'France') AND (City c 'ar')"));
        QCOMPARE(runAndRead(e.item), (QList<QStringList>{{"Country", "City", "Amount"},
                                                           {"France", "Lyon", "20"},
                                                           {"Spain", "Madrid", "30"},
                                                           {"Italy", "Rome", ""}}));

        // Delete takes the selected term; with one term left "all or any" is moot.
        e.f.undo.clear();
        e.grid->selectRow(0);
        e.grid->setFocus();
        QTest::keyClick(e.grid, Qt::Key_Delete);
        QCOMPARE(e.f.undo.steps(), QStringList{step});
        QCOMPARE(e.stored().terms, terms({"2|0|ar"}));
        QVERIFY(!e.matchCombo->isEnabled());
    }

    void theHintComesOnce()
    {
        const FilterSpec one = spec(true, true, {"0|0|x"});
        FilterEditor e(&one);
        clickOn(e.button("Add a filter"));
        QVERIFY(BalloonTip::isShowing());
        BalloonTip::hideBalloon();
        e.grid->selectRow(1);
        clickOn(e.button("Remove selected"));
        clickOn(e.button("Add a filter"));
        QVERIFY(e.matchCombo->isEnabled());
        QVERIFY(!BalloonTip::isShowing());
    }

    void summaries_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("any");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("summary");
        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten.append(QStringLiteral("2|1|%1").arg(i));
        QTest::newRow("no terms") << true << true << QStringList() << "No filter terms";
        QTest::newRow("any column, emptiness, or") << false << true << QStringList{"0|0|x", "3|19|ignored"}
                                                   << QString::fromUtf8("Remove (<Any> c 'x') OR (Amount \u2205)");
        QTest::newRow("a column gone is left out") << true << false << QStringList{"-1|1|a", "2|1|b"}
                                                   << "Keep (City = 'b')";
        QTest::newRow("ten terms")
            << true << true << ten
            << QString::fromUtf8("Keep (City = '0') OR (City = '1') OR (City = '2') OR (City = '3') OR (City = '4') "
                                 "OR (City = '5') OR (City = '6') OR (City = '7') OR (City = '8') OR \u2026");
    }

    void summaries()
    {
        QFETCH(bool, keep);
        QFETCH(bool, any);
        QFETCH(QStringList, codes);
        QFETCH(QString, summary);
        const FilterSpec stored = spec(keep, any, codes);
        FilterEditor e(&stored);
        QCOMPARE(e.summary->text(), summary);
        QCOMPARE(e.grid->rowCount(), codes.size());
        QVERIFY(e.f.undo.steps().isEmpty());
    }

    // The value field follows the operator: off for the emptiness tests (its text
    // kept), and marked while a regular expression in it does not compile.
    void valueFieldFollowsTheOperator_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("marked");
        QTest::newRow("is empty") << int(MatchIsEmpty) << "kept" << false << false;
        QTest::newRow("is not empty") << int(MatchIsNotEmpty) << "kept" << false << false;
        QTest::newRow("regex") << int(MatchRegex) << "a+b" << true << false;
        QTest::newRow("broken regex") << int(MatchRegex) << "(a" << true << true;
        QTest::newRow("broken not-regex") << int(MatchNotRegex) << "[a" << true << true;
        QTest::newRow("regex of a variable") << int(MatchRegex) << "$(City)(" << true << false;
        QTest::newRow("contains a parenthesis") << int(MatchContains) << "(a" << true << false;
    }

    void valueFieldFollowsTheOperator()
    {
        QFETCH(int, op);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(bool, marked);
        FilterEditor e;
        typeInto(e.field(0), text);
        chooseWithKeys(e.operatorCombo(0), op);
        QCOMPARE(e.field(0)->isEnabled(), enabled);
        QCOMPARE(markedInvalid(e.field(0)), marked);
        QCOMPARE(e.stored().terms, QList<Condition>{Condition(ColumnRef(), op, text)});
        if (marked) {
            QVERIFY(e.field(0)->toolTip().endsWith(QLatin1String("first column value.")));
            // Mended as it is typed.
            typeInto(e.field(0), "a");
            QVERIFY(!markedInvalid(e.field(0)));
            QVERIFY(e.field(0)->toolTip().startsWith(QLatin1String("The term you wish")));
        }
    }

    // Terms holding commas, quotes, line breaks, spaces and tabs come back from the
    // clipboard exactly, in one step.
    void copyAndPasteKeepAwkwardTerms()
    {
        const FilterSpec awkward = spec(true, true,
                                        {"0|0|a,b", "1|1|say \"hi\"", "2|8|line1\r\nline2", "3|19|",
                                         "0|9|  padded  ", "1|2|tab\there", "2|0|lf\nonly", "3|1|cr\ronly"});
        FilterEditor e(&awkward);
        clickOn(e.button("Copy filter terms"));
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat("text/csv"));
        QCOMPARE(QString::fromUtf8(data->data("text/csv")), data->text());
        QVERIFY(data->text().startsWith(QLatin1String(",0,\"a,b\"\r\n1*1,1,\"say \"\"hi\"\"\"\r\n")));

        clickOn(e.button("Remove all filter"));
        QCOMPARE(e.grid->rowCount(), 0);
        QVERIFY(warningFramed(e.grid->viewport()));
        QVERIFY(!e.button("Copy filter terms")->isEnabled());
        e.f.undo.clear();
        clickOn(e.button("Paste in filter terms"));
        QCOMPARE(e.stored(), awkward);
        QCOMPARE(e.f.undo.steps(), QStringList{step});
    }

    // Pasted text of fewer columns takes the rest from the last term; what is no
    // column of the source or no operator falls back to "<Any>" and Contains.
    void pasteShapes_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("added");
        QTest::newRow("one column from a spreadsheet") << "Paris\r\n\r\nLyon\n" << QStringList{"2|1|Paris", "2|1|Lyon"};
        QTest::newRow("two columns") << "1*1,Spain" << QStringList{"1|1|Spain"};
        QTest::newRow("unknown column and operator") << "7*7,99,x\n1*3,abc,y"
                                                    << QStringList{"0|0|x", "3|0|y"};
    }

    void pasteShapes()
    {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, added);
        const FilterSpec last = spec(true, true, {"2|1|x"});
        FilterEditor e(&last);
        QGuiApplication::clipboard()->setText(clipboard);
        clickOn(e.button("Paste in filter terms"));
        QCOMPARE(e.stored().terms, terms(QStringList{"2|1|x"} + added));
    }

    // Without source columns the editor is read-only and the stored terms, columns
    // included, stay as they were.
    void readOnlyWithoutSourceColumns_data()
    {
        QTest::addColumn<bool>("failed");
        QTest::newRow("source failed") << true;
        QTest::newRow("source not run") << false;
    }

    void readOnlyWithoutSourceColumns()
    {
        QFETCH(bool, failed);
        const FilterSpec stored = spec(false, false, {"2|1|Paris", "3|4|5"});
        FilterEditor e(&stored);
        e.window.reset();
        if (failed)
            e.f.rerunSource(placesTable(), true);
        else
            e.f.makeSourceStale();
        const QVariant before = e.parameter->value();

        e.editor = new FilterColumnsParameterWidget(nullptr, e.parameter);
        FocusWindow window(e.editor);
        auto *grid = e.editor->findChild<FilterColumnsTableWidget *>();
        QCOMPARE(grid->rowCount(), 2);
        QVERIFY(!grid->isEnabled());
        for (const char *tip : {"Add a filter", "Paste in", "Remove all", "Remove selected"})
            QVERIFY2(!buttonWithTip(e.editor, tip)->isEnabled(), tip);
        for (QComboBox *combo : e.editor->findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY(!combo->isEnabled());
        QTest::keyClick(grid, Qt::Key_Insert);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(e.parameter->value(), before);
        QVERIFY(e.f.undo.steps().isEmpty());
    }

    // A term on a column the source no longer has shows "<Any>" but keeps its
    // reference through an edit of another term.
    void aColumnGoneKeepsItsReference()
    {
        const FilterSpec stored = spec(true, true, {"2|1|Paris", "1|1|France"});
        FilterEditor e(&stored);
        e.window.reset();
        e.f.rerunSource({{"Country", "Amount"}, {{"France", "10"}}, {ColumnRef(1, 1), ColumnRef(1, 3)}});
        e.editor = new FilterColumnsParameterWidget(nullptr, e.parameter);
        FocusWindow window(e.editor);
        auto *grid = e.editor->findChild<FilterColumnsTableWidget *>();
        auto *chooser = static_cast<SingleColumnFilteredWidget *>(grid->cellWidget(0, 0));
        QCOMPARE(chooser->comboBox()->currentText(), QStringLiteral("<Any>"));
        typeInto(static_cast<QLineEdit *>(grid->cellWidget(1, 2)), "Spain");
        QCOMPARE(e.parameter->filterSpec().terms, terms({"2|1|Paris", "1|1|Spain"}));
    }

    // The editor follows its source: re-run with its columns moved, it offers them
    // as they now are and binds a pick to the column shown, keeping the other
    // rows' columns; failed, it turns read-only; run again, editable.
    void followsItsSource()
    {
        const FilterSpec stored = spec(true, true, {"2|1|Paris", "1|1|France"});
        FilterEditor e(&stored);
        e.f.rerunSource({{"Amount", "Country", "City"}, {}, {ColumnRef(1, 3), ColumnRef(1, 1), ColumnRef(1, 2)}});
        QCOMPARE(e.columnCombo(1)->itemText(3), QStringLiteral("City"));
        chooseWithKeys(e.columnCombo(1), 3);
        QCOMPARE(e.stored().terms, terms({"2|1|Paris", "2|1|France"}));

        e.f.rerunSource(placesTable(), true);
        QVERIFY(!e.grid->isEnabled());
        QVERIFY(!e.button("Add a filter")->isEnabled());
        QCOMPARE(e.stored().terms, terms({"2|1|Paris", "2|1|France"}));
        e.f.rerunSource(placesTable());
        QVERIFY(e.grid->isEnabled());
        QCOMPARE(e.columnCombo(0)->currentText(), QStringLiteral("City"));
    }
};

QTEST_MAIN(TestFilterEditor)
#include "tst_filtereditor.moc"
