/*
 * Drives a main window with a loaded document through its item panes, dialogs and menus, and has
 * each one written as a picture. Helpers select nodes, trigger actions by object name and press
 * widgets found by class or tool tip; Pictures saves the result, while PictureDialogs catches the
 * modal dialogs this provokes. The code relies on inputs with the aliases "sales", "products" and
 * "regions". Panes are made from nodes added for the purpose and removed again, and the files
 * written for the output panes are read back for the input panes.
 */
#include "tests/screenshots/windowpictures.h"

#include "analysis/analysisactions.h"
#include "analysis/datatablemodel.h"
#include "analysis/datatableview.h"
#include "app/application.h"
#include "app/checkupdatesdlg.h"
#include "app/gettingstarteddialog.h"
#include "app/howdoibutton.h"
#include "app/insufficientmemorydialog.h"
#include "app/mainwindow.h"
#include "core/filetype.h"
#include "diagram/diagramedits.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "graph/undoguard.h"
#include "io/excel/excelreading.h"
#include "io/excel/excelwriting.h"
#include "io/inputnode.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"
#include "tests/screenshots/pictures.h"
#include "transforms/framework/transform.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QPointer>
#include <QTabWidget>
#include <QTextStream>
#include <QToolButton>

namespace {

// Passes without a pause, which is enough for queued events but not for timers that need time to
// expire; Pictures::save() waits longer before it draws.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Selects the nodes as a click would; the item pane follows on the next turn.
void select(MainWindow &window, const QList<Node *> &nodes)
{
    // An empty list therefore just clears the selection, which saveDataViewDialogs() uses to leave
    // a pane and come back to it.
    window.scene()->clearSelection();
    for (Node *node : nodes)
        node->setSelected(true);
    settle();
}

// The first input with the alias, or null when there is none.
Node *input(MainWindow &window, const QString &alias)
{
    return window.scene()->inputNodesWithAlias(alias).value(0);
}

// The first child of type T in the pane shown, or null without a pane or a match. The class name
// is compared through the meta-object, so a widget can be found as a plain QWidget without
// including its header.
template <class T>
T *findInPane(MainWindow &window, const char *className = nullptr)
{
    ItemWidget *pane = window.itemPane()->itemWidget();
    if (!pane)
        return nullptr;
    for (T *child : pane->findChildren<T *>()) {
        if (!className || child->inherits(className))
            return child;
    }
    return nullptr;
}

// The combo box of the pane's widget of that class, switched to the index (the
// last for -1), which opens that widget's editor, and then switched back.
void chooseInPane(MainWindow &window, PictureDialogs &dialogs, const QString &what, const char *className, int index)
{
    QWidget *owner = findInPane<QWidget>(window, className);
    // The pointer is guarded because the pane may rebuild its widgets while the editor runs; a
    // combo box deleted meanwhile reads as null and is not switched back.
    QPointer<QComboBox> combo = owner ? owner->findChild<QComboBox *>() : nullptr;
    const int before = combo ? combo->currentIndex() : -1;
    // Without a combo box nothing is opened, and picture() reports the missing dialog.
    dialogs.picture(what, [&] {
        // With five entries, -1 selects index 4. The index must differ from the current one, since
        // setting the same index again emits no change and opens nothing.
        if (combo)
            combo->setCurrentIndex(index < 0 ? combo->count() - 1 : index);
    });
    // Done after picture() has returned, so that the cancelled choice does not stay in the node's
    // pane for later pictures.
    if (combo)
        combo->setCurrentIndex(before);
    settle();
}

void clickInPane(MainWindow &window, PictureDialogs &dialogs, const QString &what, const QString &toolTip)
{
    QToolButton *button = nullptr;
    if (ItemWidget *pane = window.itemPane()->itemWidget()) {
        // The tool tip must match exactly, full stop included; of several matching buttons the
        // last is taken. When none matches, picture() reports that no dialog was shown.
        for (QToolButton *b : pane->findChildren<QToolButton *>()) {
            if (b->toolTip() == toolTip)
                button = b;
        }
    }
    dialogs.picture(what, [&] {
        if (button)
            button->click();
    });
}

void savePane(MainWindow &window, Pictures &pictures, Node *node, const QString &what)
{
    // Selecting the node is what brings up its pane, so this comes before the check and the grab.
    // The node stays selected, and callers go on to open editors from the same pane.
    select(window, {node});
    if (!window.itemPane()->itemWidget()) {
        pictures.fail(QStringLiteral("no pane for %1").arg(what));
        return;
    }
    pictures.save(window.itemPane(), QStringLiteral("pane-") + what);
}

void remove(MainWindow &window, const QList<Node *> &nodes)
{
    select(window, nodes);
    window.scene()->deleteSelected();
    settle();
}

// What a transform of the prototype's kind is fed with: the sales orders, with the
// products (and regions) for the kinds that take more inputs.
QList<Node *> feeds(MainWindow &window, const Transform *prototype)
{
    // A minimum of 0 gives no feeds, 2 gives sales and products, and anything above 3 is held at
    // 3. select() dereferences each node it gets, so the inputs taken here must exist in the
    // document.
    const QList<Node *> all{input(window, QStringLiteral("sales")), input(window, QStringLiteral("products")),
                            input(window, QStringLiteral("regions"))};
    return all.mid(0, qBound(0, prototype->minInputs(), 3));
}

void saveTransformPanes(MainWindow &window, Pictures &pictures, PictureDialogs &dialogs)
{
    for (const Transform *prototype : app()->transformPrototypes()) {
        const QString what = QStringLiteral("transform-") + pictureName(prototype->displayName());
        // The feeds are selected before the transform is added, because addTransform() is passed
        // only the scene and the prototype.
        select(window, feeds(window, prototype));
        TransformNode *node = addTransform(*window.scene(), prototype);
        if (!node) {
            pictures.fail(QStringLiteral("cannot add %1").arg(prototype->displayName()));
            continue;
        }
        settle();
        savePane(window, pictures, node, what);
        // Only this transform's pane has the two buttons looked for here; they are pressed while
        // its node is still selected.
        if (prototype->typeName() == QLatin1String("Rename_Cols")) {
            clickInPane(window, dialogs, QStringLiteral("rename-replace"), QStringLiteral("Replace text in names."));
            clickInPane(window, dialogs, QStringLiteral("rename-prefix-suffix"),
                        QStringLiteral("Add a prefix or suffix to all names."));
        }
        // Removed before the next prototype, so that the scene holds one added transform at a
        // time.
        remove(window, {node});
    }
}

// A small fixed-width file: three columns in fixed places.
QString writeFixedWidth(const QString &folder)
{
    // In the data rows the order number starts at offset 0 and the date at offset 6, while the
    // amounts are right-aligned and end at offset 24.
    const QString path = QDir(folder).filePath(QStringLiteral("fixed.txt"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("Order Date       Amount\r\n1001  2026-01-02   120.50\r\n1002  2026-01-03    80.00\r\n"
                   "1003  2026-01-05  1250.00\r\n");
    // The path is returned even when the file could not be opened; saveInputPanes() checks that
    // the file exists before using it.
    return path;
}

// Outputs of every format after the sales input (their files then feed the inputs).
QMap<int, QString> saveOutputPanes(MainWindow &window, Pictures &pictures, PictureDialogs &dialogs,
                                   const QString &folder, QList<Node *> &added)
{
    QMap<int, QString> written;
    for (int type : outputFileTypes()) {
        // The type number in the name keeps apart formats that share a file extension.
        const QString path = QDir(folder).filePath(QStringLiteral("out-%1.%2").arg(type).arg(defaultFileExtension(type)));
        // Selected anew in each round, because savePane() leaves the previous output selected.
        select(window, {input(window, QStringLiteral("sales"))});
        Node *output = addOutput(*window.scene(), path, type);
        if (!output) {
            pictures.fail(QStringLiteral("cannot add a %1 output").arg(fileTypeName(type)));
            continue;
        }
        added.append(output);
        // The run comes before the path is recorded, since saveInputPanes() later reads the file
        // at that path.
        window.scene()->run(1, false);
        written.insert(type, path);
        const QString what = QStringLiteral("output-") + pictureName(fileTypeName(type));
        savePane(window, pictures, output, what);
        // These two formats have an editor for their columns, opened by the last entry of a combo
        // box in the pane just saved.
        if (type == FileTypeExcelXlsx)
            chooseInPane(window, dialogs, QStringLiteral("excel-column-formats"), "ExcelColumnFormatsWidget", -1);
        else if (type == FileTypeJson)
            chooseInPane(window, dialogs, QStringLiteral("json-column-types"), "JsonColumnTypesWidget", -1);
    }
    return written;
}

void saveInputPanes(MainWindow &window, Pictures &pictures, PictureDialogs &dialogs, const QString &folder,
                    const QMap<int, QString> &written, QList<Node *> &added)
{
    Node *sales = input(window, QStringLiteral("sales"));
    for (int type : inputFileTypes(false)) {
        // A type for which no output was written gives an empty path here and is reported below,
        // unless one of the two special cases supplies a file.
        QString path = written.value(type);
        // Delimited input uses the example's own data file instead of a written one.
        if (type == FileTypeDelimited)
            path = qobject_cast<InputNode *>(sales)->location(false);
        else if (type == FileTypeFixedWidth)
            path = writeFixedWidth(folder);
        if (path.isEmpty() || !QFile::exists(path)) {
            pictures.fail(QStringLiteral("no file for a %1 input").arg(fileTypeName(type)));
            continue;
        }
        // The alias is made from the type number, so that looking up "sales" still finds the
        // example's input and not one of these.
        auto *node = new InputNode(FileType(type), path, QString(), QStringLiteral("in%1").arg(type), 0, QString());
        {
            // The inner block ends the guard once the node is in the scene, before the run starts.
            UndoGuard guard(QStringLiteral("add file(s)"));
            // Each added node moves the next one 150 further down: with four nodes already added
            // the position is 900, then 1050.
            window.scene()->addNodeAt(node, QPointF(-400, 300 + 150 * added.size()));
        }
        added.append(node);
        window.scene()->run(1, false);
        const QString what = QStringLiteral("input-") + pictureName(fileTypeName(type));
        savePane(window, pictures, node, what);
        if (type == FileTypeFixedWidth)
            chooseInPane(window, dialogs, QStringLiteral("fixed-widths"), "FixedWidthAutoManualWidget", 1);
    }
    if (Node *clipboard = addClipboardInput(*window.scene(), QStringLiteral("Name,City\nAnn,Oslo\nBo,Rome\n"))) {
        added.append(clipboard);
        window.scene()->run(1, false);
        savePane(window, pictures, clipboard, QStringLiteral("input-clipboard"));
    }

    // The sales input with each tab of its pane, and the editors its rows open.
    savePane(window, pictures, sales, QStringLiteral("input-delimited"));
    if (auto *tabs = findInPane<QTabWidget>(window)) {
        // Starts at 1 because savePane() has just written the pane with its first tab; that tab is
        // put back before the editors are opened.
        for (int i = 1; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            pictures.save(window.itemPane(), QStringLiteral("pane-input-delimited-") + pictureName(tabs->tabText(i)));
        }
        tabs->setCurrentIndex(0);
    }
    chooseInPane(window, dialogs, QStringLiteral("schema"), "SchemaWidget", 1);
    // Selects the sales input again after the schema editor, so that the next combo box is looked
    // up in its current pane. The name is the same as before, so this picture replaces the earlier
    // one.
    savePane(window, pictures, sales, QStringLiteral("input-delimited"));
    chooseInPane(window, dialogs, QStringLiteral("meta-information"), "MetaInfoWidget", 1);
}

} // namespace

void savePanes(MainWindow &window, Pictures &pictures, PictureDialogs &dialogs, const QString &workFolder)
{
    // Collects the outputs, inputs and note from all the steps below, so that one call can remove
    // them.
    QList<Node *> added;
    // Outputs come first because the map they return tells saveInputPanes() which files it can
    // read.
    const QMap<int, QString> written = saveOutputPanes(window, pictures, dialogs, workFolder, added);
    saveInputPanes(window, pictures, dialogs, workFolder, written, added);
    if (NoteNode *note = addNote(*window.scene(), QPointF(-400, -200))) {
        note->setComment(QStringLiteral("Orders of January, joined with their products."));
        added.append(note);
        savePane(window, pictures, note, QStringLiteral("note"));
    }
    // Clears the added nodes away before the transforms are tried, leaving the document's own
    // items to feed them.
    remove(window, added);
    saveTransformPanes(window, pictures, dialogs);
}

namespace {

void trigger(MainWindow &window, const char *actionName)
{
    if (auto *action = window.findChild<QAction *>(QLatin1String(actionName))) {
        // A disabled action ignores trigger(), so it is enabled first whatever the selection. An
        // unknown name does nothing, which picture() then reports as a missing dialog.
        action->setEnabled(true);
        action->trigger();
    }
}

// The first transform in the scene with that type name, or null.
TransformNode *transformNamed(MainWindow &window, const QString &typeName)
{
    for (TransformNode *node : window.scene()->transformNodes()) {
        if (node->transform()->typeName() == typeName)
            return node;
    }
    return nullptr;
}

// The data view dialogs of the pane shown, and the drill-down of the pivot once its
// cells allow it.
void saveDataViewDialogs(MainWindow &window, Pictures &pictures, PictureDialogs &dialogs)
{
    select(window, {input(window, QStringLiteral("sales"))});
    DataTableView *view = window.itemPane()->itemWidget() ? window.itemPane()->itemWidget()->dataView() : nullptr;
    // Without a data view the drill-down is given up too, as this returns from the whole function.
    if (!view || !view->model()) {
        pictures.fail(QStringLiteral("no data view"));
        return;
    }
    dialogs.picture(QStringLiteral("column-values"), [&] { view->showColumnFrequencies(1); });
    // Space on a cell, and a double click on a row's header.
    dialogs.picture(QStringLiteral("value"), [&] {
        // The key acts on the current cell, so row 0, column 1 is made current first. sendEvent()
        // delivers straight to the view, which needs no keyboard focus for it.
        view->setCurrentIndex(view->model()->index(0, 1));
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(view, &space);
    });
    // Emitting the header's signal has the effect of the double click without working out where
    // the row header lies.
    dialogs.picture(QStringLiteral("row-values"), [&] { emit view->verticalHeader()->sectionDoubleClicked(0); });

    TransformNode *pivot = transformNamed(window, QStringLiteral("Pivot"));
    if (!pivot) {
        pictures.fail(QStringLiteral("no pivot"));
        return;
    }
    select(window, {pivot});
    if (auto *allow = findInPane<QCheckBox>(window)) {
        for (QCheckBox *box : window.itemPane()->itemWidget()->findChildren<QCheckBox *>()) {
            // The first check box is only a starting value; the one with this label replaces it.
            if (box->text() == QLatin1String("allow drilldown"))
                allow = box;
        }
        // click() is used instead of setChecked() so that handlers of the clicked signal run as
        // well; a box already ticked is left alone.
        if (!allow->isChecked())
            allow->click();
    }
    window.scene()->run(1, false);
    // Selecting the pivot again right away would keep the old pane, so the selection is emptied in
    // between.
    select(window, {});
    select(window, {pivot});
    // Fetched again, since the earlier pointer belongs to the pane of the sales input.
    view = window.itemPane()->itemWidget()->dataView();
    dialogs.picture(QStringLiteral("drilldown"), [&] {
        auto *model = qobject_cast<DataTableModel *>(view->model());
        // Looks along row 0 for the first cell that can be drilled into and stops there; the
        // return leaves only the lambda. If no cell qualifies, picture() records the failure.
        for (int c = 0; model && c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(0, c);
            if (model->canDrilldown(index)) {
                model->drilldown(index, view);
                return;
            }
        }
    });
}

} // namespace

void saveDialogs(MainWindow &window, Pictures &pictures, PictureDialogs &dialogs, const QString &workFolder)
{
    dialogs.picture(QStringLiteral("preferences"), [&] { trigger(window, "m_editPreferencesAction"); });
    dialogs.picture(QStringLiteral("about"), [&] { trigger(window, "m_helpAboutAction"); });
    dialogs.picture(QStringLiteral("open-recent"), [&] { trigger(window, "m_fileOpenRecentAction"); });
    dialogs.picture(QStringLiteral("notes"), [&] { trigger(window, "m_fileNotesAction"); });
    dialogs.picture(QStringLiteral("batch-process"), [&] { trigger(window, "m_fileBatchProcessAction"); });
    dialogs.picture(QStringLiteral("command-line"), [&] { trigger(window, "m_fileCommandLineAction"); });
    dialogs.picture(QStringLiteral("getting-started"), [&] {
        app()->settings()->QSettings::setValue(QLatin1String(SettingsKey::ShowGettingStarted), true);
        showGettingStarted(&window);
    });
    // The limit is read before the dialog and written back after it, so that an answer cannot
    // change the limit for the steps that follow.
    const double memoryLimit = app()->settings()->maxMemoryUsage();
    dialogs.picture(QStringLiteral("insufficient-memory"),
                    [&] { InsufficientMemoryDialog::askToContinue(3.4, 2.0); });
    app()->settings()->setMaxMemoryUsage(memoryLimit);

    // Both nodes stay selected through the three comparisons below, which take their datasets from
    // the scene's selection.
    select(window, {input(window, QStringLiteral("sales")), input(window, QStringLiteral("products"))});
    dialogs.picture(QStringLiteral("compare-datasets"), [&] { compareSelectedDatasets(window.scene(), &window); });
    // Compared by key columns: a key chooser under each item's name.
    app()->settings()->setCompareDataByIndex(1);
    dialogs.picture(QStringLiteral("compare-datasets-keys"),
                    [&] { compareSelectedDatasets(window.scene(), &window); });
    app()->settings()->setCompareDataByIndex(0);
    dialogs.picture(QStringLiteral("compare-headers"), [&] { compareSelectedHeaders(window.scene(), &window); });
    // A document without a join or a dedupe just skips that picture, whereas a missing pivot
    // counts as a failure.
    if (TransformNode *join = transformNamed(window, QStringLiteral("Join"))) {
        select(window, {join});
        dialogs.picture(QStringLiteral("explore-keys"), [&] { exploreKeys(join, &window); });
    }
    if (TransformNode *dedupe = transformNamed(window, QStringLiteral("Dedupe"))) {
        select(window, {dedupe});
        dialogs.picture(QStringLiteral("explore-duplicates"), [&] { exploreDuplicates(dedupe, &window); });
    }
    saveDataViewDialogs(window, pictures, dialogs);

    // Asked while files are added: which file type an unknown extension holds.
    const QString unknown = QDir(workFolder).filePath(QStringLiteral("orders.dat"));
    // QFile::copy() does not overwrite, so when the work folder is used for a second appearance
    // the copy from the first one serves again.
    QFile::copy(qobject_cast<InputNode *>(input(window, QStringLiteral("sales")))->location(false), unknown);
    dialogs.picture(QStringLiteral("file-type"), [&] { addInputFiles(*window.scene(), {unknown}); });
    // A workbook of two sheets asks which to take.
    const QString book = QDir(workFolder).filePath(QStringLiteral("book.xlsx"));
    QString error;
    Node *sales = input(window, QStringLiteral("sales"));
    Node *products = input(window, QStringLiteral("products"));
    // The datasets are dereferenced, so both inputs must have data by now. The second sheet goes
    // into the book the first call made and is written only if that call succeeded.
    if (!writeExcelSheet(FileTypeExcelXlsx, book, QStringLiteral("Orders"), false, false, *sales->dataset(), {}, {},
                         true, &error, nullptr)
        || !writeExcelSheet(FileTypeExcelXlsx, book, QStringLiteral("Products"), true, false, *products->dataset(), {},
                            {}, true, &error, nullptr))
        pictures.fail(error);
    dialogs.picture(QStringLiteral("excel-worksheets"), [&] { addInputFiles(*window.scene(), {book}); });
    // Calls the sheet chooser directly, with "Products" passed in, whereas the step above reaches
    // its question by adding the file.
    dialogs.picture(QStringLiteral("excel-worksheet"), [&] {
        chooseExcelSheets(&window, FileTypeExcelXlsx, book, true, QStringLiteral(" of book.xlsx"),
                          QStringLiteral("Products"));
    });

    // The tool windows that are not modal.
    trigger(window, "m_viewFindAction");
    if (auto *find = window.findChild<QWidget *>(QStringLiteral("FindItemsDialog"))) {
        pictures.save(find, QStringLiteral("dialog-find-items"));
        find->close();
    } else {
        pictures.fail(QStringLiteral("no find items window"));
    }
    // Lives on the stack with the window as its parent; it is destroyed first at the end of this
    // function and leaves the parent's children, so it is not deleted twice.
    CheckUpdatesDlg updates(&window);
    updates.setText(QStringLiteral("Checking for updates..."));
    updates.show();
    pictures.save(&updates, QStringLiteral("dialog-check-updates"));
}

namespace {

// Runs open, which shows a pop-up menu and waits on it; the window is written with
// the menu drawn where it opened, and the menu is closed.
void saveWithPopup(MainWindow &window, Pictures &pictures, const QString &what, const std::function<void()> &open)
{
    bool shown = false;
    // Started before open(), which does not return while the menu is up; the menu's own event loop
    // fires the timer after 50 ms.
    QTimer::singleShot(50, &window, [&] {
        QWidget *menu = QApplication::activePopupWidget();
        if (!menu)
            return;
        shown = true;
        // A pop-up is a window of its own and is missing from the grab of the main window, so it
        // is painted on top afterwards.
        QPixmap picture = window.grab();
        {
            QPainter painter(&picture);
            // The difference of the two global positions is the menu's place in the picture: a
            // menu at (300, 240) over a window at (100, 200) is drawn at (200, 40).
            painter.drawPixmap(menu->mapToGlobal(QPoint()) - window.mapToGlobal(QPoint()), menu->grab());
        }
        // Written directly, because Pictures::save() would grab a single widget and lose the
        // combined image.
        if (!picture.save(pictures.path(what)))
            pictures.fail(QStringLiteral("cannot write %1").arg(pictures.path(what)));
        // Ends the menu's event loop, which lets open() return.
        menu->close();
    });
    open();
    if (!shown)
        pictures.fail(QStringLiteral("no menu for %1").arg(what));
}

} // namespace

void saveMenus(MainWindow &window, Pictures &pictures)
{
    auto *howDoI = window.findChild<HowDoIButton *>();
    saveWithPopup(window, pictures, QStringLiteral("menu-how-do-i"), [&] {
        if (howDoI)
            howDoI->click();
    });
    QMenu *help = nullptr;
    for (QAction *action : window.menuBar()->actions()) {
        // pictureName() drops the mnemonic's ampersand and the capitals, so "&Help" matches too.
        if (pictureName(action->text()) == QLatin1String("help"))
            help = action->menu();
    }
    saveWithPopup(window, pictures, QStringLiteral("menu-help"), [&] {
        // Opens the menu at the bottom left corner of its title in the menu bar, where a click
        // would put it, and waits there until the timer closes it.
        if (help)
            help->exec(window.menuBar()->mapToGlobal(window.menuBar()->actionGeometry(help->menuAction()).bottomLeft()));
    });
}
