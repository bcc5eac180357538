#include "tests/panes/panefixture.h"

#include "analysis/datatableview.h"
#include "core/options.h"
#include "panes/noteitemwidget.h"
#include "panes/transformitemwidget.h"
#include "parameters/parameterwidget.h"
#include "widgets/colorcombobox.h"
#include "widgets/delayededitplaintextedit.h"
#include "widgets/delayedfilteredit.h"
#include "widgets/editdelays.h"
#include "widgets/headerlabel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWindow>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

// Catches what the panes hand to "another program".
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// What every pane shares: the view modes, full screen, the status line, the tabs,
// the comment, and the data tools; and the note pane.
class TestItemWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void viewModesAreExclusive();
    void lightOptionsAreOnWhite();
    void darkOptionsLookAsBefore();
    void escapeLeavesFullScreen();
    void leavingFullScreenLeavesNoWindowOfItsOwn_data();
    void leavingFullScreenLeavesNoWindowOfItsOwn();
    void fullScreenShowsInPlaceAndThePaneRepaints();
    void statusLine_data();
    void statusLine();
    void longStatusIsCutToThePane();
    void dataColumnsFitTheValuesOfARunItem();
    void messagesTabs();
    void commentIsOneUndoStepAndNoRun();
    void filterBarTakesTheScrollButtonsPlace();
    void filterFromTheDataViewOpensTheBar();
    void clipboardCopiesTheWholeTable();
    void rowAndColumnValuesOpenOnTheSelection_data();
    void rowAndColumnValuesOpenOnTheSelection();
    void valuesButtonsNeedRows();
    void editorCopyIsATemporaryCsvFile();
    void noteOptionsAreOneStepEach_data();
    void noteOptionsAreOneStepEach();
    void noteTextIsKeptWhenThePaneIsReplaced();

private:
    static void pressKey(PaneFixture &f, Qt::Key key)
    {
        QApplication::setActiveWindow(f.shown()->window());
        QTest::keyClick(f.shown(), key);
    }
};

void TestItemWidget::init()
{
    setDelayedEditMsecs(20);
    setFilterEditMsecs(20);
}

void TestItemWidget::viewModesAreExclusive()
{
    PaneFixture f;
    f.select(f.node);
    auto *tabs = f.find<QTabWidget>("m_tabWidget");
    auto *options = f.find<QWidget>("m_optionsArea");
    pressKey(f, Qt::Key_F9);
    pressKey(f, Qt::Key_F9);
    QTRY_VERIFY(f.find<QToolButton>("m_optionsButton")->isChecked());
    QVERIFY(!f.find<QToolButton>("m_optionsAndDataButton")->isChecked());
    QVERIFY(!f.find<QToolButton>("m_dataButton")->isChecked());
    QVERIFY(options->isVisible());
    QVERIFY(!tabs->isVisible());
    QCOMPARE(f.shown()->viewMode(), ItemWidget::OptionsOnly);
    // The options take the whole height.
    QTRY_VERIFY(options->height() > f.shown()->height() / 2);

    pressKey(f, Qt::Key_F10);
    QTRY_COMPARE(f.shown()->viewMode(), ItemWidget::DataOnly);
    QVERIFY(!options->isVisible());
    QVERIFY(tabs->isVisible());
    QTest::mouseClick(f.find<QToolButton>("m_optionsAndDataButton"), Qt::LeftButton);
    QCOMPARE(f.shown()->viewMode(), ItemWidget::OptionsAndData);
    QVERIFY(options->isVisible() && tabs->isVisible());
}

// In the light appearance the options lie on white, and their fields are drawn as
// on white (their outlines are shaded from it), whether or not they scroll.
void TestItemWidget::lightOptionsAreOnWhite()
{
    PaneFixture f;
    f.settings.store()->setUiTheme(AppearanceLight);
    f.select(f.node);
    auto *pane = qobject_cast<TransformItemWidget *>(f.shown());
    QWidget *suffix = pane->parameterWidget(QStringLiteral("Suffix"))->widget();
    QCOMPARE(suffix->palette().color(QPalette::Window), QColor(Qt::white));
}

// The dark style sheet frames and pads every scroll area and gives the disabled
// controls in a scroll area a background of their own; the options, which scroll
// where the pane is short, keep their look.
void TestItemWidget::darkOptionsLookAsBefore()
{
    struct DarkSheet
    {
        DarkSheet()
        {
            qApp->setStyleSheet(QStringLiteral("QAbstractScrollArea { border: 1px solid; padding: 2px; }"
                                               "QScrollArea QWidget QWidget:disabled { background-color: red; }"));
        }
        ~DarkSheet() { qApp->setStyleSheet(QString()); }
    } sheet;
    PaneFixture f;
    f.settings.store()->setUiTheme(AppearanceDark);
    f.select(f.node);
    auto *area = f.find<QAbstractScrollArea>("m_optionsScrollArea");
    QVERIFY(area);
    QTRY_COMPARE(area->viewport()->geometry(), area->rect());
    // "Suffix" is used only with "Upper case" ticked.
    auto *pane = qobject_cast<TransformItemWidget *>(f.shown());
    QWidget *suffix = pane->parameterWidget(QStringLiteral("Suffix"))->widget();
    QVERIFY(!suffix->isEnabled());
    const QImage shown = suffix->grab().toImage();
    QVERIFY(shown.pixelColor(shown.rect().center()) != QColor(Qt::red));
}

void TestItemWidget::escapeLeavesFullScreen()
{
    PaneFixture f;
    f.select(f.node);
    ItemWidget *widget = f.shown();
    auto *button = f.find<QToolButton>("m_fullScreenButton");
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(widget->isWindow());
    QVERIFY(button->isChecked());
    // The window manager's close does not end it.
    QVERIFY(!widget->close());
    QTest::keyClick(widget, Qt::Key_Escape);
    QVERIFY(!widget->isWindow());
    QCOMPARE(widget->parentWidget(), static_cast<QWidget *>(&f.pane));
    QVERIFY(!button->isChecked());
    QVERIFY(widget->isVisible());
    QVERIFY(f.pane.layout()->indexOf(widget) >= 0);
}

void TestItemWidget::leavingFullScreenLeavesNoWindowOfItsOwn_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("F11's button") << false;
    QTest::newRow("Escape") << true;
}

// Back in its pane, the item is drawn in the pane's window and keeps no window of
// its own: a window of its own put into the pane stays a window server window, which
// a window manager still letting go of the full-screen window took back to the
// desktop, framed, with the live item in it.
void TestItemWidget::leavingFullScreenLeavesNoWindowOfItsOwn()
{
    QFETCH(bool, byEscape);
    PaneFixture f;
    f.select(f.node);
    ItemWidget *widget = f.shown();
    auto *button = f.find<QToolButton>("m_fullScreenButton");
    for (int round = 1; round <= 2; ++round) {
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(widget->isWindow());
        QVERIFY(widget->windowHandle());
        if (byEscape)
            QTest::keyClick(widget, Qt::Key_Escape);
        else
            QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!widget->isWindow());
        QVERIFY2(!widget->internalWinId() && !widget->windowHandle(), qPrintable(QString::number(round)));
        QVERIFY(!widget->testAttribute(Qt::WA_NativeWindow));
        QCOMPARE(widget->parentWidget(), static_cast<QWidget *>(&f.pane));
        QVERIFY(widget->isVisible());
    }
}

namespace {
// What a window is as it shows: given its screen and place, or placed only after.
class ShownAs : public QObject
{
public:
    explicit ShownAs(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    bool seen = false;
    QScreen *screen = nullptr;
    QRect geometry;
    Qt::WindowStates state;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_widget->isWindow() && !seen) {
            seen = true;
            screen = m_widget->windowHandle() ? m_widget->windowHandle()->screen() : nullptr;
            geometry = m_widget->geometry();
            state = m_widget->windowState();
        }
        return false;
    }

private:
    QWidget *m_widget;
};

} // namespace

// The item shown full size shows on the screen of the window it left, already
// there and full screen: a window manager maps a window where it is first shown,
// and at 200% on two screens one shown before it was placed went to the other
// screen. The place it left in the item pane is painted anew: the pane's window,
// on another screen or brought to the front, would show the item as it was.
void TestItemWidget::fullScreenShowsInPlaceAndThePaneRepaints()
{
    PaneFixture f;
    f.select(f.node);
    ItemWidget *widget = f.shown();
    QScreen *screen = f.pane.screen();
    QVERIFY(screen);
    ShownAs shown(widget);
    auto *button = f.find<QToolButton>("m_fullScreenButton");
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(widget->isWindow());
    QVERIFY(shown.seen);
    QCOMPARE(shown.screen, screen);
    QCOMPARE(shown.geometry, screen->geometry());
    QVERIFY(shown.state & Qt::WindowFullScreen);
    // What the pane's window shows (its backing store) is what the pane paints now,
    // not the picture of the item it held.
    const auto shows = [&f, screen] {
        return screen->grabWindow(f.pane.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage painted = f.pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shows().size(), painted.size());
    QTRY_VERIFY(shows() == painted);

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!widget->isWindow());
    QCOMPARE(widget->parentWidget(), static_cast<QWidget *>(&f.pane));
}

void TestItemWidget::statusLine_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<bool>("emptyTable");
    QTest::addColumn<QString>("status");
    QTest::newRow("stale, automatic") << true << true << false << "Awaiting update";
    QTest::newRow("stale, by hand") << false << true << false << "Run to update";
    QTest::newRow("no columns") << true << false << true << "No data";
}

void TestItemWidget::statusLine()
{
    QFETCH(bool, autoRun);
    QFETCH(bool, stale);
    QFETCH(bool, emptyTable);
    QFETCH(QString, status);
    PaneFixture f(emptyTable ? Dataset() : namesTable());
    f.window.autoRun = autoRun;
    if (stale)
        f.node->setStatus(Node::Stale, false);
    f.select(f.node);
    QCOMPARE(f.find<QLabel>("m_statusLabel")->text(), status);
    QCOMPARE(f.find<QLabel>("m_sizeLabel")->text().isEmpty(), stale);
    // Options and data wait for the inputs to be processed.
    f.source->setStatus(Node::Stale, false);
    f.shown()->refresh();
    QVERIFY(!f.find<QWidget>("m_optionsArea")->isEnabled());
    f.source->process(false, false);
    f.shown()->refresh();
    QVERIFY(f.find<QWidget>("m_optionsArea")->isEnabled());
}

namespace {
// Passes its input on with a summary longer than a pane is wide.
class WordyTransform : public TransformOf<WordyTransform>
{
public:
    WordyTransform() : TransformOf(TransformType::Case) {}
    QString description() const override { return QStringLiteral("Says much"); }
    Dataset execute(const QList<Node *> &inputs, bool *) override
    {
        setSummary(summary);
        return *inputs.first()->dataset();
    }
    static inline const QString summary = QStringLiteral("2 rows with keys in both, 0 top only, 0 bottom only; ")
                                              .repeated(6);
};
} // namespace

void TestItemWidget::longStatusIsCutToThePane()
{
    PaneFixture f;
    TransformNode *wordy = f.addTransform(new WordyTransform, {f.source}, QPointF(300, 300));
    wordy->process(false, false);
    f.select(wordy);
    auto *label = f.find<QLabel>("m_statusLabel");
    // The pane keeps the width it was given instead of growing to the status.
    QCOMPARE(f.pane.width(), 900);
    QVERIFY(f.pane.minimumSizeHint().width() < label->fontMetrics().horizontalAdvance(WordyTransform::summary));
    QVERIFY(label->geometry().right() < f.shown()->width());
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    QCOMPARE(label->toolTip(), WordyTransform::summary);

    // A short status is shown whole again.
    f.pane.resize(900, 700);
    f.node->process(false, false);
    f.select(f.node);
    QCOMPARE(f.find<QLabel>("m_statusLabel")->toolTip(), QString());
}

void TestItemWidget::dataColumnsFitTheValuesOfARunItem()
{
    // Wider than a column starts, narrower than the widest a fitted one gets.
    const QString longValue(14, QLatin1Char('w'));
    Dataset table = namesTable();
    table.setCell(RowIndex(1), ColumnIndex(1), longValue);
    PaneFixture f(table);
    f.select(f.source);
    const DataTableView *view = f.shown()->dataView();
    QVERIFY(view->columnWidth(1) > view->fontMetrics().horizontalAdvance(longValue));
}

void TestItemWidget::messagesTabs()
{
    PaneFixture f;
    f.select(f.node);
    QCOMPARE(f.find<QPlainTextEdit>("m_warningsView")->toPlainText(), QStringLiteral("No messages"));
    auto *tabs = f.find<QTabWidget>("m_tabWidget");
    QVERIFY(tabs->tabIcon(ItemWidget::WarningsTab).isNull());
    f.node->setStatus(Node::Stale, false);
    f.shown()->refresh();
    QCOMPARE(f.find<QPlainTextEdit>("m_warningsView")->toPlainText(), QString());
}

void TestItemWidget::commentIsOneUndoStepAndNoRun()
{
    PaneFixture f;
    f.select(f.node);
    auto *tabs = f.find<QTabWidget>("m_tabWidget");
    tabs->setCurrentIndex(ItemWidget::CommentTab);
    auto *comment = f.find<DelayedEditPlainTextEdit>("m_commentEdit");
    QSignalSpy modified(&f.pane, &ItemPane::changeNeedsSave);
    QSignalSpy commented(&f.pane, &ItemPane::nodeCommentChanged);
    f.undo.clear();
    comment->setFocus();
    QTest::keyClicks(comment, QStringLiteral("why"));
    QTRY_COMPARE(f.undo.steps(), QStringList{QStringLiteral("comment changed")});
    QCOMPARE(f.node->comment(), QStringLiteral("why"));
    QCOMPARE(tabs->tabText(ItemWidget::CommentTab), QStringLiteral("Comment*"));
    QCOMPARE(modified.count(), 1);
    QCOMPARE(commented.count(), 1);
    QCOMPARE(f.node->status(), int(Node::UpToDate));
    QVERIFY(!f.pane.isRunPending());

    // Typed just before the window saves: the pending text is stored at once.
    QTest::keyClicks(comment, QStringLiteral("!"));
    f.pane.flushPendingEdits();
    QCOMPARE(f.node->comment(), QStringLiteral("why!"));
    comment->selectAll();
    QTest::keyClick(comment, Qt::Key_Delete);
    QTRY_COMPARE(tabs->tabText(ItemWidget::CommentTab), QStringLiteral("Comment"));
}

void TestItemWidget::filterBarTakesTheScrollButtonsPlace()
{
    PaneFixture f;
    f.select(f.node);
    auto *filter = f.find<QToolButton>("m_filterButton");
    auto *edit = f.find<DelayedFilterEdit>("m_filterEdit");
    auto *scroll = f.find<QToolButton>("m_scrollXRightButton");
    DataTableView *view = f.shown()->dataView();
    QVERIFY(scroll->isVisible());
    QTest::mouseClick(filter, Qt::LeftButton);
    QVERIFY(!scroll->isVisible());
    QVERIFY(edit->isVisible());
    f.find<QComboBox>("m_filterCombo")->setCurrentIndex(1);
    QTest::keyClicks(edit, QStringLiteral("rom"));
    QTRY_VERIFY(view->isRowHidden(0));
    QVERIFY(!view->isRowHidden(1));

    QTest::mouseClick(filter, Qt::LeftButton);
    QVERIFY(scroll->isVisible());
    QVERIFY(edit->text().isEmpty());
    QTRY_VERIFY(!view->isRowHidden(0));
}

void TestItemWidget::filterFromTheDataViewOpensTheBar()
{
    PaneFixture f;
    f.select(f.node);
    DataTableView *view = f.shown()->dataView();
    emit view->filterRowColContains(QStringLiteral("oslo"), true);
    QVERIFY(f.find<QToolButton>("m_filterButton")->isChecked());
    QCOMPARE(f.find<QComboBox>("m_filterCombo")->currentIndex(), 1);
    QCOMPARE(f.find<DelayedFilterEdit>("m_filterEdit")->text(), QStringLiteral("oslo"));
    QVERIFY(!view->isRowHidden(0));
    QVERIFY(view->isRowHidden(1));
}

void TestItemWidget::clipboardCopiesTheWholeTable()
{
    PaneFixture f;
    f.select(f.node);
    emit f.shown()->dataView()->filterRowColContains(QStringLiteral("oslo"), true);
    QTest::mouseClick(f.find<QToolButton>("m_clipboardButton"), Qt::LeftButton);
    const QString copied = QApplication::clipboard()->text();
    QVERIFY2(copied.contains(QStringLiteral("rome")), qPrintable(copied));
    QVERIFY(copied.contains(QStringLiteral("oslo")));
    QVERIFY(f.dialogs.messages().isEmpty());
}

void TestItemWidget::rowAndColumnValuesOpenOnTheSelection_data()
{
    QTest::addColumn<QRect>("selected"); // columns across, rows down; null: none
    QTest::addColumn<QPoint>("current"); // column, row; (-1, -1): none
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::newRow("one cell") << QRect(1, 1, 1, 1) << QPoint(1, 1) << 1 << 1;
    QTest::newRow("down one column") << QRect(1, 0, 1, 2) << QPoint(1, 1) << 1 << 1;
    QTest::newRow("a block: the current cell's") << QRect(0, 0, 2, 2) << QPoint(1, 0) << 1 << 0;
    QTest::newRow("nothing") << QRect() << QPoint(-1, -1) << 0 << 0;
}

// The column values and row values buttons open on the column and row of the
// selected cells.
void TestItemWidget::rowAndColumnValuesOpenOnTheSelection()
{
    QFETCH(QRect, selected);
    QFETCH(QPoint, current);
    QFETCH(int, column);
    QFETCH(int, row);
    PaneFixture f;
    f.select(f.node);
    DataTableView *view = f.shown()->dataView();
    view->selectionModel()->clear();
    if (current.x() >= 0)
        view->selectionModel()->setCurrentIndex(view->model()->index(current.y(), current.x()),
                                                QItemSelectionModel::NoUpdate);
    if (!selected.isNull())
        view->selectionModel()->select(QItemSelection(view->model()->index(selected.top(), selected.left()),
                                                      view->model()->index(selected.bottom(), selected.right())),
                                       QItemSelectionModel::Select);
    int shownColumn = -1;
    int shownRow = -1;
    f.dialogs.handleDialog([&](QDialog *dialog) {
        shownColumn = dialog->findChild<QComboBox *>(QStringLiteral("m_colsComboBox"))->currentIndex();
        return int(QDialog::Rejected);
    });
    f.dialogs.handleDialog([&](QDialog *dialog) {
        shownRow = dialog->findChild<QSpinBox *>(QStringLiteral("m_rowSpinBox"))->value() - 1;
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(f.find<QToolButton>("m_columnValuesButton"), Qt::LeftButton);
    QTest::mouseClick(f.find<QToolButton>("m_rowValuesButton"), Qt::LeftButton);
    QVERIFY(f.dialogs.scriptUsed());
    QCOMPARE(shownColumn, column);
    QCOMPARE(shownRow, row);
}

void TestItemWidget::valuesButtonsNeedRows()
{
    PaneFixture empty{Dataset()};
    empty.select(empty.node);
    QVERIFY(!empty.find<QToolButton>("m_columnValuesButton")->isEnabled());
    QVERIFY(!empty.find<QToolButton>("m_rowValuesButton")->isEnabled());
}

void TestItemWidget::editorCopyIsATemporaryCsvFile()
{
    PaneFixture f;
    OpenedUrls opened;
    f.select(f.node);
    QTest::mouseClick(f.find<QToolButton>("m_editButton"), Qt::LeftButton);
    QVERIFY2(f.dialogs.texts().isEmpty(), qPrintable(f.dialogs.texts().join('\n')));
    QCOMPARE(opened.urls.size(), 1);
    const QString path = opened.urls.first().toLocalFile();
    QVERIFY(path.endsWith(QLatin1String(".csv")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("Name,City\r\nann,oslo\r\n"));
}

void TestItemWidget::noteOptionsAreOneStepEach_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("step");
    QTest::newRow("arrow left") << "m_arrowCombo" << "Left" << "'Arrow' change";
    QTest::newRow("arrow none") << "m_arrowCombo" << "None" << "'Arrow' change";
    QTest::newRow("colour") << "m_colorCombo" << "Cyan" << "'Color' change";
}

void TestItemWidget::noteOptionsAreOneStepEach()
{
    QFETCH(QString, combo);
    QFETCH(QString, item);
    QFETCH(QString, step);
    PaneFixture f;
    f.note->setArrow(ArrowUp);
    f.select(f.note);
    QVERIFY(qobject_cast<NoteItemWidget *>(f.shown()));
    QVERIFY(!f.find<QToolButton>("m_optionsButton")->isEnabled());
    QVERIFY(f.find<QToolButton>("m_fullScreenButton")->isEnabled());
    auto *box = f.find<QComboBox>(combo.toLatin1().constData());
    QCOMPARE(f.find<QComboBox>("m_arrowCombo")->currentText(), QStringLiteral("Up"));
    QSignalSpy modified(&f.pane, &ItemPane::changeNeedsSave);
    f.undo.clear();
    box->setCurrentIndex(box->findText(item));
    QCOMPARE(f.undo.steps(), QStringList{step});
    QCOMPARE(modified.count(), 1);
    if (combo == QLatin1String("m_arrowCombo")) {
        QCOMPARE(f.note->arrow(), item == QLatin1String("Left") ? int(ArrowLeft) : int(ArrowNone));
    } else {
        QCOMPARE(f.note->color(), QColor(QStringLiteral("#75c6ff")));
        auto *header = f.find<HeaderLabel>("m_headerLabel");
        const QImage picture = header->grab().toImage();
        QCOMPARE(picture.pixelColor(picture.width() * 3 / 4, picture.height() / 2), QColor(QStringLiteral("#75c6ff")));
    }
    QCOMPARE(f.note->status(), int(Node::UpToDate));
    QVERIFY(!f.pane.isRunPending());
}

void TestItemWidget::noteTextIsKeptWhenThePaneIsReplaced()
{
    PaneFixture f;
    f.select(f.note);
    auto *text = f.find<DelayedEditPlainTextEdit>("m_textEdit");
    text->setFocus();
    f.undo.clear();
    QTest::keyClicks(text, QStringLiteral("remember"));
    // Chosen before the typing pause ends.
    f.select(f.node);
    QCOMPARE(f.note->comment(), QStringLiteral("remember"));
    QCOMPARE(f.undo.steps(), QStringList{QStringLiteral("comment changed")});
    QCOMPARE(f.note->status(), int(Node::UpToDate));
}

QTEST_MAIN(TestItemWidget)
#include "tst_itemwidget.moc"
