/*
 * Drives a transform pane the way a user would and checks what follows in the option, the undo
 * history, the node's status and the table shown. Each test builds its own PaneFixture, selects a
 * node so that its pane opens, then clicks or types into editors looked up by option key or object
 * name. Runs and layouts partly happen later, through the event loop, so the tests either poll
 * with the QTRY macros or send the pending layout requests before they measure. Two of the layout
 * tests put the pane in a bare host widget instead, to give it sizes a layout would refuse.
 * Dialogs are answered by handlers that have to be in place before the click that opens them.
 */
#include "tests/io/roundtripfixture.h"
#include "tests/panes/panefixture.h"
#include "tests/support/darkappearance.h"

#include "analysis/datatableview.h"
#include "core/ui/balloontip.h"
#include "panes/outputfolder.h"
#include "panes/transformitemwidget.h"
#include "parameters/parameterwidget.h"
#include "parameters/verifyruleswidget.h"
#include "settings/settings.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/verifyrules.h"
#include "transforms/transformregistry.h"
#include "widgets/formscrollarea.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <memory>

// The transform pane: an edit stores the option in one undo step and leads to a
// run showing the new result; the Run button with automatic running off; options
// disabled by others; every transform's options get their editors; the export.
class TestTransformItemWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: one ending in _data fills the table of rows for the slot
    // of the same name without the ending, which then runs once per row.
    void editStoresOptionInOneStepAndShowsResult();
    void withAutoRunOffOnlyRunButtonProcesses();
    void fittedDataColumnsKeepTheirWidthThroughReruns();
    void disabledOptionsAreHiddenOrGreyed_data();
    void disabledOptionsAreHiddenOrGreyed();
    void everyTransformHasAnEditorForEachOption();
    void exportWritesTheChosenType_data();
    void exportWritesTheChosenType();
    void failedExportSaysWhy_data();
    void failedExportSaysWhy();
    void exploreDuplicatesNeedsOneInput();
    void aListAmongTheOptionsLeavesTheDataItsShare();
    void compareRowMarksTheChangedCells();
    void exploredKeysShowInTheEditors();
    void optionsReadFromADocumentShowOnceTheirSourceRan();
    void verifyColoursKeepTheirLabelsWhole_data();
    void verifyColoursKeepTheirLabelsWhole();
    void verifyTreeShowsEveryRow_data();
    void verifyTreeShowsEveryRow();
    void verifyTableKeepsItsHeaderAndRows_data();
    void verifyTableKeepsItsHeaderAndRows();
    void verifyEditorsShowOnlyOnTheirRows_data();
    void verifyEditorsShowOnlyOnTheirRows();
    void aNewPaneOpensAtItsTopLeft_data();
    void aNewPaneOpensAtItsTopLeft();

private:
    // Gives null when what is shown is not a transform's pane. Looks the pane up afresh at each
    // call, so a test that expects a new pane should call it again rather than keep the pointer.
    static TransformItemWidget *transformPane(PaneFixture &f) { return qobject_cast<TransformItemWidget *>(f.shown()); }
    // Adds a Verify node fed by the fixture's source. The node is not run here, so a test that
    // needs its result calls process() itself.
    static TransformNode *addVerify(PaneFixture &f)
    {
        // The prototypes are plain heap objects that belong to the caller. The node gets a clone,
        // so the whole list can be deleted as soon as the clone is made.
        const QList<Transform *> prototypes = createTransformPrototypes();
        TransformNode *verify = f.addTransform(prototypeByTypeName(prototypes, QStringLiteral("Verify"))->clone(),
                                               {f.source}, QPointF(600, 0));
        qDeleteAll(prototypes);
        return verify;
    }
    // A transform's pane in a plain widget, which gives it the size it is told, below
    // its least size too (as a pane at 200% on a small screen is given).
    struct HostedPane
    {
        // The pane is given the address of host, and members are initialised in the order they are
        // declared, so host has to stay declared before pane.
        explicit HostedPane(TransformNode *item) : pane(new TransformItemWidget(&host, item))
        {
            host.resize(1200, 600);
            pane->setGeometry(0, 0, 1200, 600);
            host.show();
            // Kept as a flag because QVERIFY only leaves the function it stands in; inside a
            // constructor it would let the test go on. The test checks the flag itself.
            exposed = QTest::qWaitForWindowExposed(&host);
        }
        QWidget host;
        TransformItemWidget *pane;
        bool exposed = false;
    };
    // The verification colours' labels and buttons, in the order they show.
    static QList<QWidget *> verifyColourControls(const QWidget *pane)
    {
        // Stays empty when the pane has no such row, which the callers catch by comparing the
        // count with 6.
        QList<QWidget *> controls;
        const auto *row = pane->findChild<QLayout *>(QStringLiteral("verifyColorRow"));
        for (int i = 0; row && i < row->count(); ++i) {
            // Each item of the row is itself a layout, a group that keeps together when the row
            // wraps; an item without a layout would be a null dereference here. Spacers inside a
            // group have no widget and are passed over.
            for (int j = 0; j < row->itemAt(i)->layout()->count(); ++j) {
                if (QWidget *control = row->itemAt(i)->layout()->itemAt(j)->widget())
                    controls << control;
            }
        }
        return controls;
    }
    // Clicks 6 pixels from the left edge instead of at the centre: a check box stretched across
    // its form row reacts only over its box and label, and its centre may lie beyond both.
    static void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2)); }
    // The export's save dialog answers with path.
    static void answerSaveDialog(PaneFixture &f, const QString &path)
    {
        // The handler runs later, when the dialog opens, so it holds its own copy of path. A
        // dialog that is not a file dialog is rejected, which leaves the export undone and lets
        // the test fail on its checks instead of hanging.
        f.dialogs.handleDialog([path](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (!files)
                return int(QDialog::Rejected);
            files->selectFile(path);
            return int(QDialog::Accepted);
        });
    }
};

void TestTransformItemWidget::editStoresOptionInOneStepAndShowsResult()
{
    PaneFixture f;
    f.select(f.node);
    TransformItemWidget *pane = transformPane(f);
    QVERIFY(pane);
    // The value before the edit, so that "ANN" further down can only come from the new run.
    QCOMPARE(f.shownCell(0, 0), QStringLiteral("ann"));
    QWidget *suffix = pane->parameterWidget(QStringLiteral("Suffix"))->widget();
    QVERIFY(!suffix->isEnabled());

    // Forgets the steps recorded while setting up, so that the list compared below holds only what
    // the click adds.
    f.undo.clear();
    QSignalSpy modified(&f.pane, &ItemPane::changeNeedsSave);
    click(pane->parameterWidget(QStringLiteral("Upper"))->widget());
    QCOMPARE(f.node->transform()->parameter(QStringLiteral("Upper"))->toBool(), true);
    QCOMPARE(f.undo.steps(), QStringList{QStringLiteral("'Upper case' change")});
    QVERIFY(f.undo.allFinished());
    QCOMPARE(modified.count(), 1);
    // The option it switches on is editable at once.
    QVERIFY(suffix->isEnabled());

    // The run follows the edit through the event loop, hence the polling. The option, the undo
    // step and the signal above are compared directly, as they have to be right when the click
    // returns.
    QTRY_COMPARE(f.node->status(), int(Node::UpToDate));
    // The same pane must survive the run. Were it rebuilt, the editor in use would lose its focus
    // and the pointers taken above would dangle.
    QCOMPARE(f.shown(), static_cast<ItemWidget *>(pane));
    QTRY_COMPARE(f.shownCell(0, 0), QStringLiteral("ANN"));
    QCOMPARE(f.find<QLabel>("m_statusLabel")->text(), f.node->statusText());
}

void TestTransformItemWidget::withAutoRunOffOnlyRunButtonProcesses()
{
    PaneFixture f;
    // Switched off before the node is selected, so the pane opens with its Run button on show.
    f.window.autoRun = false;
    f.select(f.node);
    TransformItemWidget *pane = transformPane(f);
    auto *run = f.find<QToolButton>("m_runButton");
    QVERIFY(run->isVisible());
    QCOMPARE(run->toolTip(), QStringLiteral("Transform this data."));

    click(pane->parameterWidget(QStringLiteral("Upper"))->widget());
    QCOMPARE(f.node->status(), int(Node::Stale));
    QCOMPARE(f.find<QLabel>("m_statusLabel")->text(), QStringLiteral("Run to update"));
    // Gives a run queued by mistake the time to start; without the wait the node would still be
    // stale simply because no events had been handled.
    QTest::qWait(50);
    QCOMPARE(f.node->status(), int(Node::Stale));
    QVERIFY(!f.pane.isRunPending());

    QTest::mouseClick(run, Qt::LeftButton);
    // Compared without polling: the button has to run the transform within the click itself. Only
    // the table's new contents are waited for.
    QCOMPARE(f.node->status(), int(Node::UpToDate));
    QTRY_COMPARE(f.shownCell(1, 1), QStringLiteral("ROME"));

    f.window.autoRun = true;
    // Has the pane take up the changed flag, which must affect both the button's visibility and
    // the wording of its tip.
    f.pane.updateToolTips();
    QVERIFY(!run->isVisible());
    QCOMPARE(run->toolTip(), QStringLiteral("Transform data."));
}

// The data view fits a column to the values it first shows; re-runs with longer
// values leave that width, so the table does not jump at every edit.
void TestTransformItemWidget::fittedDataColumnsKeepTheirWidthThroughReruns()
{
    PaneFixture f;
    f.select(f.node);
    TransformItemWidget *pane = transformPane(f);
    QVERIFY(pane);
    QTRY_COMPARE(f.shownCell(1, 1), QStringLiteral("rome"));
    DataTableView *view = pane->dataView();
    // Taken only after the first values have arrived, as the width is fitted to those.
    const int fitted = view->columnWidth(1);
    // Makes sure the test can fail: a column already wide enough for 40 letters would keep its
    // width whatever the re-runs did.
    QVERIFY(fitted < view->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('x'))));

    click(pane->parameterWidget(QStringLiteral("Upper"))->widget());
    QTRY_COMPARE(f.shownCell(1, 1), QStringLiteral("ROME"));
    QWidget *suffix = pane->parameterWidget(QStringLiteral("Suffix"))->widget();
    // Works only because Upper was switched on first, which enables this editor. Each key is an
    // edit of its own, so several runs may happen on the way to the final value, "ROME" and 40
    // letters, 44 characters in a column fitted to the original texts.
    QTest::keyClicks(suffix, QString(40, QLatin1Char('x')));
    QTRY_COMPARE(f.shownCell(1, 1), QStringLiteral("ROME") + QString(40, QLatin1Char('x')));
    QCOMPARE(f.shown(), static_cast<ItemWidget *>(pane));
    // A width kept by a view that had been replaced would prove nothing, so the pane and its view
    // must both still be the same objects.
    QCOMPARE(pane->dataView(), view);
    QCOMPARE(view->columnWidth(1), fitted);
}

void TestTransformItemWidget::disabledOptionsAreHiddenOrGreyed_data()
{
    QTest::addColumn<bool>("hides");
    QTest::newRow("hidden") << true;
    QTest::newRow("greyed") << false;
}

void TestTransformItemWidget::disabledOptionsAreHiddenOrGreyed()
{
    QFETCH(bool, hides);
    PaneFixture f;
    // hides() hands back a reference, so this assignment changes the setting itself. It comes
    // before select(), so that the pane is created under it.
    UpperTransform::hides() = hides;
    f.select(f.node);
    TransformItemWidget *pane = transformPane(f);
    QWidget *suffix = pane->parameterWidget(QStringLiteral("Suffix"))->widget();
    // The option is disabled in both rows of the test; only whether it can be seen differs.
    // Switching Upper on must lead to the same end in both, shown and editable.
    QCOMPARE(suffix->isVisible(), !hides);
    QVERIFY(!suffix->isEnabled());

    click(pane->parameterWidget(QStringLiteral("Upper"))->widget());
    QVERIFY(suffix->isVisible());
    QVERIFY(suffix->isEnabled());
}

void TestTransformItemWidget::everyTransformHasAnEditorForEachOption()
{
    PaneFixture f;
    const QList<Transform *> prototypes = createTransformPrototypes();
    // An exact count, to be changed along with the list whenever a transform is added or removed.
    QCOMPARE(prototypes.size(), 67);
    // The second input for transforms that cannot do with one. It is run here so that it has data
    // before a pane asks for its columns.
    auto *second = f.addTransform(new TableSource, {}, QPointF(0, 600));
    static_cast<TableSource *>(second->transform())->table = namesTable();
    second->process(false, false);
    QWidget host;
    for (const Transform *prototype : prototypes) {
        const QString name = prototype->typeName();
        QList<Node *> inputs;
        // Gives each transform the fewest inputs that let its options fill in: none where it takes
        // none, the fixture's source where it takes at least one, and the second as well where it
        // needs two. A transform that accepts many but needs only one is thus shown with one.
        if (prototype->maxInputs() >= 1)
            inputs.append(f.source);
        if (prototype->minInputs() >= 2)
            inputs.append(second);
        TransformNode *item = f.addTransform(prototype->clone(), inputs, QPointF(600, 0));
        // Held by a pointer of its own although it is given a host, so that it can be destroyed on
        // each turn of the loop, and also when a failed check returns early.
        auto pane = std::make_unique<TransformItemWidget>(&host, item);
        int rows = 0;
        for (Parameter *parameter : item->transform()->parameters()) {
            ParameterWidget *editor = pane->parameterWidget(parameter->key());
            QVERIFY2(editor, qPrintable(name + QLatin1Char(' ') + parameter->key()));
            QCOMPARE(editor->parameter(), parameter);
            ++rows;
        }
        const auto *form = pane->findChild<QFormLayout *>(QStringLiteral("m_optionsForm"));
        QVERIFY(form);
        // Each option takes one row of the form and the explore button one more, so three options
        // and a button make 4 rows. Where disabled options are hidden, the number of rows depends
        // on the option values, and the count is not compared.
        const bool exploring = prototype->supportsExploreKeys() || prototype->supportsExploreDuplicates();
        if (!prototype->hidesDisabledParameters())
            QCOMPARE(form->rowCount(), rows + (exploring ? 1 : 0));
        // Compares presence with support, so the test fails both when the control is missing and
        // when it turns up on a transform that does not support it.
        QCOMPARE(pane->findChild<QCheckBox *>(QStringLiteral("m_compareCheck")) != nullptr,
                 prototype->supportsCompareChanges());
        QCOMPARE(pane->findChild<QWidget *>(QStringLiteral("m_verifyErrorColorButton")) != nullptr,
                 prototype->supportsVerifyFails());
        // The pane goes before the node it shows, so that it never refers to a deleted one.
        pane.reset();
        item->deleteWithConnections();
    }
    qDeleteAll(prototypes);
}

void TestTransformItemWidget::exportWritesTheChosenType_data()
{
    // The format travels as an int and is cast back in the test, which spares registering the enum
    // with Qt's meta-type system.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("file");
    QTest::newRow("csv") << int(roundtrip::Csv) << "result.csv";
    QTest::newRow("xlsx") << int(roundtrip::Xlsx) << "result.xlsx";
    QTest::newRow("json") << int(roundtrip::Json) << "result.json";
}

void TestTransformItemWidget::exportWritesTheChosenType()
{
    QFETCH(int, format);
    QFETCH(QString, file);
    PaneFixture f;
    f.select(f.node);
    QTemporaryDir dir;
    const QString path = QDir::toNativeSeparators(dir.filePath(file));
    // Has to come before the click: the dialog is answered while the click is still being handled.
    answerSaveDialog(f, path);
    QTest::mouseClick(f.find<QToolButton>("m_exportButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.dialogs().size(), 1);
    // Message texts are gathered apart from dialogs, so an empty list means that no error was
    // reported. If there was one, its wording becomes the failure message.
    QVERIFY2(f.dialogs.texts().isEmpty(), qPrintable(f.dialogs.texts().join('\n')));

    Dataset read;
    QString error;
    const auto readFormat = static_cast<roundtrip::Format>(format);
    QVERIFY2(roundtrip::read(readFormat, path, &read, &error), qPrintable(error));
    // Both sides go through the fixture's functions for this format, so the comparison covers what
    // the format can carry rather than an exact copy of the dataset.
    QCOMPARE(roundtrip::comparable(readFormat, read), roundtrip::expected(readFormat, *f.node->dataset()));
    // The extension is remembered without its dot, "csv" for result.csv.
    QCOMPARE(f.settings.store()->defaultExportExtension(), QFileInfo(file).suffix());
    // The remembered folder ends in a separator, while QTemporaryDir::path() does not, so one is
    // added before comparing.
    QCOMPARE(lastOutputFolder(), QDir::toNativeSeparators(dir.path()) + QDir::separator());
}

void TestTransformItemWidget::failedExportSaysWhy_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("folder cannot be written") << "blocked/result.csv";
    QTest::newRow("extension of no type") << "result.zzq";
}

void TestTransformItemWidget::failedExportSaysWhy()
{
    QFETCH(QString, file);
    PaneFixture f;
    f.select(f.node);
    QTemporaryDir dir;
    // An ordinary file called "blocked" stands where the first row of the test needs a folder, so
    // writing blocked/result.csv fails on each platform without touching permissions. The second
    // row does not use it and fails by its extension alone.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = QDir::toNativeSeparators(dir.filePath(file));
    answerSaveDialog(f, path);
    QTest::mouseClick(f.find<QToolButton>("m_exportButton"), Qt::LeftButton);
    // Both failures give the same message, naming the path in the platform's own notation, which
    // is why path was converted above. Nothing may be left on disk afterwards.
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("Unable to write to '%1'.").arg(path)});
    QVERIFY(!QFileInfo::exists(path));
}

void TestTransformItemWidget::exploreDuplicatesNeedsOneInput()
{
    PaneFixture f;
    const QList<Transform *> prototypes = createTransformPrototypes();
    Transform *dedupe = prototypeByTypeName(prototypes, QStringLiteral("Dedupe"));
    QVERIFY(dedupe);
    // Added with an empty input list, the case the message is about.
    TransformNode *item = f.addTransform(dedupe->clone(), {}, QPointF(600, 0));
    f.select(item);
    auto *explore = f.find<QPushButton>("m_exploreDuplicatesButton");
    QVERIFY(explore);
    QTest::mouseClick(explore, Qt::LeftButton);
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("An input is required to explore duplicates.")});
    // The message counts among the texts, not the dialogs, so an empty list here shows that the
    // explore dialog itself did not open.
    QVERIFY(f.dialogs.dialogs().isEmpty());
    qDeleteAll(prototypes);
}

// With room for everything, a list among the options (Dedupe's columns) takes no
// more than its share of the pane's height, the data's as large, or the least the
// options need where that is more; the options show without a scroll bar.
void TestTransformItemWidget::aListAmongTheOptionsLeavesTheDataItsShare()
{
    PaneFixture f;
    const QList<Transform *> prototypes = createTransformPrototypes();
    Transform *dedupe = prototypeByTypeName(prototypes, QStringLiteral("Dedupe"));
    QVERIFY(dedupe);
    TransformNode *item = f.addTransform(dedupe->clone(), {f.source}, QPointF(600, 0));
    f.select(item);
    // Carries out the layouts that selecting the node has asked for, since the heights below are
    // only right after that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto *options = f.find<QAbstractScrollArea>("m_optionsScrollArea");
    auto *tabs = f.find<QTabWidget>("m_tabWidget");
    QVERIFY(options && tabs);
    QVERIFY(!options->verticalScrollBar()->isVisible());
    // The extra pixel allows for an odd height cut in two: 601 pixels may give the options 301 and
    // the data 300.
    const int share = qMax(tabs->height() + 1, options->minimumSizeHint().height());
    QVERIFY2(options->height() <= share, qPrintable(QStringLiteral("%1 over %2").arg(options->height()).arg(share)));
    qDeleteAll(prototypes);
}

void TestTransformItemWidget::compareRowMarksTheChangedCells()
{
    PaneFixture f;
    f.select(f.node);
    TransformItemWidget *pane = transformPane(f);
    click(pane->parameterWidget(QStringLiteral("Upper"))->widget());
    QTRY_COMPARE(f.shownCell(0, 0), QStringLiteral("ANN"));
    DataTableView *view = f.shown()->dataView();
    auto *compare = f.find<QCheckBox>("m_compareCheck");
    auto *next = f.find<QToolButton>("m_nextChangeButton");
    auto *message = f.find<QLabel>("m_changeMessageLabel");
    auto *colour = f.find<QWidget>("m_changesColorButton");
    // Comparing starts switched off, with its companion controls hidden and no cell coloured, so
    // what follows is the effect of the click.
    QVERIFY(!compare->isChecked());
    QVERIFY(!next->isVisible() && !colour->isVisible());
    QVERIFY(!view->model()->index(0, 0).data(Qt::BackgroundRole).isValid());

    click(compare);
    QVERIFY(next->isVisible() && colour->isVisible());
    QCOMPARE(view->model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), view->changedDataColor());
    // The first step lands on the first changed cell and the next on column 1 of the same row, so
    // the search goes along a row before it goes down.
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(view->currentIndex(), view->model()->index(0, 0));
    QCOMPARE(message->text(), QStringLiteral("'ann'->'ANN'"));
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(view->currentIndex(), view->model()->index(0, 1));

    // Switching off must undo everything the row added: the buttons, the message and the colour of
    // the cells.
    click(compare);
    QVERIFY(!next->isVisible());
    QVERIFY(message->text().isEmpty());
    QVERIFY(!view->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
}

void TestTransformItemWidget::exploredKeysShowInTheEditors()
{
    PaneFixture f;
    auto *lower = f.addTransform(new TableSource, {}, QPointF(0, 600));
    Dataset towns;
    towns.setColumnCount(2);
    // Has no City column, so finding City among the top columns proves that the dialog took the
    // fixture's source as its top input.
    towns.setHeader({"Key", "Town"});
    towns.appendRow({"ann", "oslo"}, true);
    static_cast<TableSource *>(lower->transform())->table = towns;
    lower->process(false, false);
    const QList<Transform *> prototypes = createTransformPrototypes();
    TransformNode *join =
        f.addTransform(prototypeByTypeName(prototypes, QStringLiteral("Join"))->clone(), {lower, f.source},
                       QPointF(600, 0));
    qDeleteAll(prototypes);
    join->process(false, false);
    f.select(join);
    auto *topEditor = transformPane(f)->parameterWidget(QStringLiteral("Column_1"))->widget();
    auto *topCombo = topEditor->findChild<QComboBox *>();
    QVERIFY(topCombo);
    // findText() also gives -1 when the text is missing, so the check below fails both for a wrong
    // top input and for a handler that never ran.
    int cityInTop = -1;
    // The handler writes to a local by reference, which holds because the dialog opens and closes
    // within the click below.
    f.dialogs.handleDialog([&cityInTop](QDialog *dialog) {
        auto *top = dialog->findChild<QComboBox *>(QStringLiteral("m_topColComboBox"));
        cityInTop = top->findText(QStringLiteral("City"));
        top->setCurrentIndex(cityInTop);
        return int(QDialog::Accepted);
    });
    f.undo.clear();
    QTest::mouseClick(f.find<QPushButton>("m_exploreKeysButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.dialogs().size(), 1);
    // The upper item on the canvas is the top input, whatever the connection order.
    QVERIFY(cityInTop >= 0);
    QVERIFY2(topCombo->currentText().contains(QStringLiteral("City")), qPrintable(topCombo->currentText()));
    // However many key options the dialog sets, accepting it is one step to undo.
    QCOMPARE(f.undo.steps(), QStringList{QStringLiteral("explore keys")});
    QTRY_COMPARE(join->status(), int(Node::UpToDate));
}

void TestTransformItemWidget::optionsReadFromADocumentShowOnceTheirSourceRan()
{
    // A join read from a document, shown before its inputs ran: its key options are
    // still texts, and the editors show them once the run has read them.
    PaneFixture f;
    auto *lower = f.addTransform(new TableSource, {}, QPointF(0, 600));
    static_cast<TableSource *>(lower->transform())->table = namesTable();
    // With this source marked stale and the other never run, the join has no columns to match its
    // key texts against when its pane opens.
    f.source->setStatus(Node::Stale, false);
    const QList<Transform *> prototypes = createTransformPrototypes();
    TransformNode *join =
        f.addTransform(prototypeByTypeName(prototypes, QStringLiteral("Join"))->clone(), {lower, f.source},
                       QPointF(600, 0));
    qDeleteAll(prototypes);
    // Both keys wait as the text "2". Once the inputs have run, the editors must show it as the
    // City column, which both tables have.
    for (const char *key : {"Column_1", "Column_2"})
        join->transform()->parameter(QLatin1String(key))->setPendingText(QStringLiteral("2"), 72);
    f.select(join);
    // Finds the pane and its combo box again on each call, so nothing is held across the run in
    // case the editors are rebuilt by it.
    const auto shownKey = [&f](const char *key) {
        return transformPane(f)->parameterWidget(QLatin1String(key))->widget()->findChild<QComboBox *>()->currentText();
    };
    QCOMPARE(shownKey("Column_1"), QStringLiteral("<None selected>"));

    f.scene.run(0, false);
    QCOMPARE(join->status(), int(Node::UpToDate));
    // Polled because the editors may catch up after the run has finished. Once the first key
    // shows, the second must show as well, so it is compared directly.
    QTRY_VERIFY2(shownKey("Column_1").contains(QStringLiteral("City")), qPrintable(shownKey("Column_1")));
    QVERIFY2(shownKey("Column_2").contains(QStringLiteral("City")), qPrintable(shownKey("Column_2")));
}

void TestTransformItemWidget::verifyColoursKeepTheirLabelsWhole_data()
{
    // The width the row gets: a share of what one row of them takes with room to
    // spare, less a few pixels.
    QTest::addColumn<double>("share");
    QTest::addColumn<int>("shortBy");
    QTest::addColumn<bool>("oneRow");
    // The width is share times the full row, less shortBy, and a negative shortBy adds room. For a
    // row of 400 pixels the three cases give 440, 380 and 200: as it is, on one row with tighter
    // spacing, and on two rows.
    QTest::newRow("room") << 1.0 << -40 << true;
    QTest::newRow("a little short") << 1.0 << 20 << true;
    QTest::newRow("half") << 0.5 << 0 << false;
}

// A pane too narrow for the verification colours (200% on a small screen) narrows
// their spacing, then puts the last on another row, rather than cutting a label.
void TestTransformItemWidget::verifyColoursKeepTheirLabelsWhole()
{
    QFETCH(double, share);
    QFETCH(int, shortBy);
    QFETCH(bool, oneRow);

    PaneFixture f;
    // Squeezed by whatever holds it, as a pane at 200% is, below its least width.
    HostedPane hosted(addVerify(f));
    QVERIFY(hosted.exposed);
    TransformItemWidget *pane = hosted.pane;
    auto *row = pane->findChild<QLayout *>(QStringLiteral("verifyColorRow"));
    QVERIFY(row);
    const QList<QWidget *> controls = verifyColourControls(pane);
    QCOMPARE(controls.size(), 6);
    QCOMPARE(qobject_cast<QLabel *>(controls.at(2))->text(), QStringLiteral("Warning:"));
    const auto left = [pane](const QWidget *control) { return control->mapTo(pane, QPoint(0, 0)).x(); };
    // Measured while the pane is 1200 pixels wide and the controls stand in one row at full
    // spacing; the widths tried are worked out from this.
    const int oneRowWidth = left(controls.last()) + controls.last()->width() - left(controls.first());
    // What the pane needs beside the row, such as margins. Adding it back gives the row the exact
    // width wanted, which is checked after the layout.
    const int around = pane->width() - row->geometry().width();

    const int rowWidth = int(oneRowWidth * share) - shortBy;
    pane->setGeometry(0, 0, rowWidth + around, 600);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(row->geometry().width(), rowWidth);
    // Labels and buttons differ in height, so their tops may differ within one row; their middles
    // tell whether they share it.
    const auto middle = [pane](const QWidget *control) { return control->mapTo(pane, control->rect().center()).y(); };
    QCOMPARE(middle(controls.last()) == middle(controls.first()), oneRow);
    for (int i = 0; i < controls.size(); ++i) {
        const QWidget *control = controls.at(i);
        // Measures the control as a layout does, by its item's geometry and least size; narrower
        // than that, its text would be cut. The item does not own the widget, so nothing is
        // deleted when it goes out of scope.
        const QWidgetItem item(const_cast<QWidget *>(control));
        QVERIFY2(item.geometry().width() >= item.minimumSize().width(), qPrintable(control->property("text").toString()));
        QVERIFY(row->geometry().contains(control->geometry()));
        // Starting after i looks at each pair once.
        for (int j = i + 1; j < controls.size(); ++j)
            QVERIFY(!control->geometry().intersects(controls.at(j)->geometry()));
    }
}

void TestTransformItemWidget::verifyTreeShowsEveryRow_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("twoRules");
    for (const bool dark : {false, true}) {
        QTest::addRow("%s, two rules", dark ? "dark" : "light") << dark << true;
        QTest::addRow("%s, default rules", dark ? "dark" : "light") << dark << false;
    }
}

// A pane far shorter than Verify's rules, as on a small screen: the tree is as tall
// as its rows and never scrolls by itself; the pane's scroll bar brings its last
// row into view.
void TestTransformItemWidget::verifyTreeShowsEveryRow()
{
    QFETCH(bool, dark);
    QFETCH(bool, twoRules);

    PaneFixture f;
    const AppearanceScope appearance(dark);
    QVERIFY(appearance.applied());
    TransformNode *verify = addVerify(f);
    if (twoRules) {
        // As a document stores them: the two rules checked, and only those.
        const QList<ColumnRef> refs = f.source->dataset()->columnRefs();
        // Put into the option before the node is selected, so the pane opens with these rules
        // already there, as it would for a document just read.
        VerifyRules rules;
        rules.setColumnType(refs.at(0), VerifyIntegerColumn);
        rules.addColumnRule(refs.at(0), 47, QVariant(), VerifyError, true);
        rules.addColumnRule(refs.at(1), 16, 100, VerifyWarning, true);
        verify->transform()->parameter(QStringLiteral("Rules"))->setValue(verifyRulesToVariant(rules));
    }
    // Made small before the node is selected, so the pane is laid out short from the start.
    f.pane.resize(560, 360);
    f.select(verify);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();

    auto *tree = f.shown()->findChild<VerifyRulesWidget *>();
    auto *options = f.find<FormScrollArea>("m_optionsScrollArea");
    QVERIFY(tree && options);
    QCOMPARE(tree->topLevelItem(1)->childCount(), 2);
    // A maximum of 0 means there is nothing to scroll within the tree, so the wheel and the scroll
    // bar act on the pane alone.
    QVERIFY2(tree->verticalScrollBar()->maximum() == 0,
             qPrintable(QStringLiteral("the tree scrolls %1 down of its own").arg(tree->verticalScrollBar()->maximum())));
    // Steps down from the first item to the last row shown. itemBelow() follows the rows as
    // displayed, leaving out children of collapsed items, and gives null after the last.
    QTreeWidgetItem *last = tree->topLevelItem(0);
    while (QTreeWidgetItem *below = tree->itemBelow(last))
        last = below;
    const QRect row = tree->visualItemRect(last);
    QVERIFY2(row.top() >= 0 && row.bottom() < tree->viewport()->height(),
             qPrintable(QStringLiteral("'%1' at %2 in a tree %3 high")
                            .arg(last->text(0))
                            .arg(row.y())
                            .arg(tree->viewport()->height())));
    // The pane's scroll bar reaches it.
    const QScrollBar *paneBar = options->verticalScrollBar();
    QVERIFY(paneBar->isVisible());
    // Measured in the scrolled contents, so it does not depend on where the pane is scrolled to.
    // Scrolled right down, the view ends at the maximum plus its own height: with a maximum of 600
    // and a view of 300, rows down to 899 can be reached.
    const int bottom = tree->viewport()->mapTo(options->widget(), row.bottomLeft()).y();
    QVERIFY(bottom < paneBar->maximum() + options->viewport()->height());
}

void TestTransformItemWidget::verifyTableKeepsItsHeaderAndRows_data()
{
    QTest::addColumn<bool>("dark");
    // A negative height counts from the pane's least height: with a least of 500, -30 gives 470. A
    // positive one is used as it stands.
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rows");
    for (const bool dark : {false, true}) {
        const char *name = dark ? "dark" : "light";
        // Shorter than the pane's least, as it is at 200% on a small screen: the
        // options give way.
        QTest::addRow("%s, short", name) << dark << -30 << 1;
        QTest::addRow("%s, room for a few rows", name) << dark << 600 << 3;
    }
}

// Verify's options are far taller than the pane, and its colours go onto more
// rows in a narrow one: the table still shows its header whole and a few rows
// (one where the pane is shorter than all its parts need), the options scroll.
void TestTransformItemWidget::verifyTableKeepsItsHeaderAndRows()
{
    QFETCH(bool, dark);
    QFETCH(int, height);
    QFETCH(int, rows);

    Dataset table = namesTable();
    // Adds enough rows that the table has more than the three asked for, so too few rows in view
    // can only be for want of height.
    for (int i = 0; i < 10; ++i)
        table.appendRow({QStringLiteral("name %1").arg(i), QStringLiteral("city %1").arg(i)}, true);
    PaneFixture f(table);
    const AppearanceScope appearance(dark);
    QVERIFY(appearance.applied());
    TransformNode *verify = addVerify(f);
    verify->process(true, false);
    HostedPane hosted(verify);
    QVERIFY(hosted.exposed);
    TransformItemWidget *pane = hosted.pane;
    // Narrow enough for the colours to take two rows.
    const QList<QWidget *> colours = verifyColourControls(pane);
    QCOMPARE(colours.size(), 6);
    // Taken at the full 1200 pixels, with the colours in one row. Three quarters of this is what
    // they get below, too little for one row.
    const int oneRow = colours.last()->geometry().right() - colours.first()->geometry().left();
    const int around = pane->width() - colours.last()->parentWidget()->width();
    if (height < 0)
        height += pane->minimumSizeHint().height();
    pane->setGeometry(0, 0, oneRow * 3 / 4 + around, height);
    // Laying out at the new width moves colours onto a second row, which can ask for yet another
    // layout. The second call lets that happen before anything is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(colours.first()->y() < colours.last()->y());

    DataTableView *view = pane->dataView();
    QVERIFY(view->isVisible());
    QVERIFY(view->model()->rowCount() >= rows);
    // The viewport leaves out the header and the scroll bars, so its height is what remains for
    // rows: three rows of 24 pixels need 72.
    QVERIFY2(view->viewport()->height() >= rows * view->rowHeight(0),
             qPrintable(QStringLiteral("%1 high for rows of %2").arg(view->viewport()->height()).arg(view->rowHeight(0))));
    QVERIFY(view->horizontalHeader()->height() >= view->horizontalHeader()->sizeHint().height());
    const QScrollBar *across = view->horizontalScrollBar();
    QVERIFY(across->isHidden() || across->height() >= across->sizeHint().height());
    // The colours below it, on the pane.
    const auto bottomOf = [pane](const QWidget *w) { return w->mapTo(pane, QPoint(0, w->height())).y(); };
    QVERIFY(bottomOf(view) <= colours.first()->mapTo(pane, QPoint(0, 0)).y());
    QVERIFY(bottomOf(colours.last()) <= pane->height());
    // Above, the options scroll in what is left, their scroll bar whole or none.
    const auto *options = pane->findChild<QAbstractScrollArea *>(QStringLiteral("m_optionsScrollArea"));
    const QScrollBar *down = options->verticalScrollBar();
    // Confirms that the options really are too tall for their place; otherwise the table would
    // have its rows without anything giving way.
    QVERIFY(down->maximum() > 0);
    QVERIFY2(!down->isVisible() || down->height() >= down->sizeHint().height(),
             qPrintable(QStringLiteral("%1 of %2").arg(down->height()).arg(down->sizeHint().height())));
}

void TestTransformItemWidget::verifyEditorsShowOnlyOnTheirRows_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Verify's pane shown full size and back, again and again: the value and severity
// editors of the rules show over their rows only, none left over another row.
void TestTransformItemWidget::verifyEditorsShowOnlyOnTheirRows()
{
    QFETCH(bool, dark);

    PaneFixture f;
    const AppearanceScope appearance(dark);
    QVERIFY(appearance.applied());
    TransformNode *verify = addVerify(f);
    verify->process(true, false);
    f.select(verify);
    ItemWidget *pane = f.shown();
    QVERIFY(pane);
    auto *tree = pane->findChild<VerifyRulesWidget *>();
    QVERIFY(tree);
    // Every shown child of the tree's view is the editor of the row it lies on.
    const auto strays = [tree] {
        QStringList found;
        // Only direct children are placed on rows. Parts inside an editor, such as a combo box's
        // own widgets, have positions relative to that editor and would be misjudged.
        for (const QWidget *child : tree->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible())
                continue;
            // Takes the row under the editor's centre, then asks the tree whether this editor
            // belongs to it in column 1 or 2. An editor left behind fails this, as does one lying
            // below the last row.
            QTreeWidgetItem *row = tree->itemAt(child->geometry().center());
            if (!row || (child != tree->rowEditor(row, 1) && child != tree->rowEditor(row, 2)))
                found << QStringLiteral("%1 at %2,%3 over '%4'")
                             .arg(QString::fromLatin1(child->metaObject()->className()))
                             .arg(child->x())
                             .arg(child->y())
                             .arg(row ? row->text(0) : QString());
        }
        return found.join(QStringLiteral(", "));
    };
    // Repeated because an editor left over from one change of size might only show up after the
    // next.
    for (int time = 1; time <= 3; ++time) {
        QTest::keyClick(pane, Qt::Key_F11);
        QTRY_VERIFY(pane->isWindow() && pane->isVisible());
        // Waits until the first rule has its severity editor again; looking earlier could find no
        // editors at all and pass for that reason.
        QTRY_VERIFY(tree->rowEditor(tree->topLevelItem(0)->child(0), 2));
        QCoreApplication::processEvents();
        QVERIFY2(strays().isEmpty(), qPrintable(QStringLiteral("full size, time %1: %2").arg(time).arg(strays())));
        QTest::keyClick(pane, Qt::Key_F11);
        QTRY_VERIFY(!pane->isWindow() && pane->isVisible());
        QCoreApplication::processEvents();
        QVERIFY2(strays().isEmpty(), qPrintable(QStringLiteral("back, time %1: %2").arg(time).arg(strays())));
    }
}

void TestTransformItemWidget::aNewPaneOpensAtItsTopLeft_data()
{
    QTest::addColumn<QString>("transform");
    QTest::addColumn<int>("inputs");
    // Join's options are wider than the pane too; Dedupe's go onto more rows.
    QTest::addColumn<bool>("wider");
    // Join has two inputs and options that keep their width, so it must scroll sideways; Dedupe
    // has one input and wraps instead.
    QTest::newRow("join") << "Join" << 2 << true;
    QTest::newRow("dedupe") << "Dedupe" << 1 << false;
}

// A new pane whose options are taller than the pane, and wider where their rows
// cannot wrap (200% on a small screen), opens at their top left, also for a user
// who has seen none of its hints: a hint offered at an option scrolls the options
// only up or down, only to bring an option into view that does not show at all,
// and only while it shows.
void TestTransformItemWidget::aNewPaneOpensAtItsTopLeft()
{
    QFETCH(QString, transform);
    QFETCH(int, inputs);
    QFETCH(bool, wider);
    PaneFixture f;
    // Marks the hints as not yet seen, before the pane opens, so that they are offered during the
    // test.
    for (const char *key : {"tip_edit_transform", "tip_help_transform", "tip_explore_keys", "tip_explore_duplicates"})
        f.settings.store()->setValue(QLatin1String(key), false);
    QList<Node *> sources{f.source};
    if (inputs > 1) {
        auto *other = new TableSource;
        other->table = namesTable();
        TransformNode *second = f.addTransform(other, {}, QPointF(0, 200));
        second->process(true, false);
        sources << second;
    }
    const QList<Transform *> prototypes = createTransformPrototypes();
    TransformNode *item = f.addTransform(prototypeByTypeName(prototypes, transform)->clone(), sources, QPointF(600, 0));
    qDeleteAll(prototypes);
    // Lowers the least width first, so that the resize to 240 can take effect. Both come before
    // select(), so the pane opens at this size rather than shrinking to it.
    f.pane.setLeastWidth(200);
    f.pane.resize(240, 320);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    f.select(item);
    auto *area = f.find<FormScrollArea>("m_optionsScrollArea");
    QVERIFY(area);
    QScrollBar *across = area->horizontalScrollBar();
    QScrollBar *down = area->verticalScrollBar();
    // The hints offered as it shows, and a moment later.
    QTest::qWait(1500);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(down->maximum() > 0);
    // Whether the options are too wide must match the row of the test; in both cases the view has
    // to start at the left edge.
    QCOMPARE(across->maximum() > 0, wider);
    QCOMPARE(across->value(), 0);
    // Being scrolled down is accepted only while a hint shows, and only if its option lies wholly
    // outside the first view. With a view 150 pixels high, an option at 400 justifies scrolling,
    // while one starting at 140 already shows in part and does not.
    if (down->value() != 0) {
        QVERIFY(BalloonTip::isShowing());
        QWidget *option = BalloonTip::current()->parentWidget();
        const QRect at(option->mapTo(area->widget(), QPoint(0, 0)), option->size());
        QVERIFY2(!at.intersects(QRect(QPoint(0, 0), area->viewport()->size())), qPrintable(option->objectName()));
    }
    // The balloon is reached through static calls rather than the fixture, so it is put away here,
    // while the option it hangs on still exists.
    BalloonTip::hideBalloon();
}

// The class is declared in a source file rather than a header, so the moc output has to be
// included after it for the slots to be found.
QTEST_MAIN(TestTransformItemWidget)
#include "tst_transformitemwidget.moc"
