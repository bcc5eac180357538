/*
 * Carries out the edits that add inputs, outputs, notes and transforms to a GraphScene or cut its
 * connections. Dropped URLs and folders run through addInputUrls, which expands them to paths with
 * collectPaths and listFilesRecursively, then through addInputFiles, which settles types and
 * worksheets and has addFileInput make the nodes. Functions that change the scene themselves do so
 * under an UndoGuard, which addFileInput leaves to its caller, and those that open one to add
 * nodes emit nodesAdded before calling autoRun. Notes and transforms are handed on to the scene.
 */
#include "diagram/diagramedits.h"

#include "core/filetype.h"
#include "core/paths.h"
#include "core/ui/balloontip.h"
#include "core/ui/uihelpers.h"
#include "core/ui/waitcursor.h"
#include "graph/connection.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "graph/undoguard.h"
#include "io/excel/excelreading.h"
#include "io/excel/excelwriting.h"
#include "io/inputnode.h"
#include "io/metainfovariables.h"
#include "io/outputnode.h"
#include "settings/settings.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

// Added to y between inputs placed in one go, giving offsets 0, 239.4, 478.8.
constexpr double GridColumn = 239.4;
// Applies to each folder URL separately: two dropped folders of 800 files each pass.
constexpr int FolderFileLimit = 1000;

// Without settings there is nothing to look the type up in, so the path counts as having none and
// both callers pass over it.
int inputTypeOf(GraphScene &scene, const QString &path)
{
    Settings *store = settings();
    if (!store)
        return FileTypeNone;
    return store->inputFileTypeForPath(scene.graphPane(), path, FileTypeNone, true);
}

bool isOutputOnlyType(int type)
{
    return type == FileTypeYaml || type == FileTypeHtml || type == FileTypeMarkdown;
}

// The files and folders of the URLs as paths; false, with the box shown, when a
// folder holds more files than are taken at once.
bool collectPaths(const QList<QUrl> &urls, QStringList &paths)
{
    for (const QUrl &url : urls) {
        if (!url.isLocalFile()) {
            criticalBox(mainWindow(), QStringLiteral("'%1' is not a local file").arg(url.path(QUrl::FullyDecoded)));
            continue;
        }
        const QFileInfo info(url.toLocalFile());
        // A link to a file is replaced by its target; a link to a folder counts as a folder and is
        // listed in the next branch.
        if (info.isSymLink() && !info.isDir()) {
            paths.append(info.symLinkTarget());
        } else if (info.isDir()) {
            bool limitReached = false;
            paths.append(listFilesRecursively(info.absoluteFilePath(), FolderFileLimit, limitReached, true));
            if (limitReached) {
                criticalBox(mainWindow(), QStringLiteral("More than %1 files found.").arg(FolderFileLimit));
                return false;
            }
        } else {
            paths.append(info.filePath());
        }
    }
    return true;
}

} // namespace

Node *addFileInput(GraphScene &scene, const QString &path, const QString &sheet, QPointF pos, double &yOffset)
{
    int metaPosition = 0;
    QString metaText = QStringLiteral("%1 %2").arg(metaInfoVariableToken(QStringLiteral("FilePath")),
                                                   metaInfoVariableToken(QStringLiteral("CurrentDateTime")));
    // A new input takes over the meta info settings of the last one; the defaults above stay when
    // there is none or it is not an InputNode.
    if (const auto *last = qobject_cast<InputNode *>(lastInputNode(scene, true))) {
        metaPosition = last->metaInfoPosition();
        metaText = last->metaText();
    }
    const int type = inputTypeOf(scene, path);
    // Leaves before yOffset grows, so a skipped path makes no gap in the column.
    if (type == FileTypeNone)
        return nullptr;
    auto *input = new InputNode(FileType(type), path, sheet, scene.uniqueAlias(path), metaPosition, metaText);
    scene.addNodeAt(input, QPointF(pos.x(), pos.y() + yOffset));
    yOffset += GridColumn;
    return input;
}

QList<Node *> addInputFiles(GraphScene &scene, const QStringList &paths, QPointF pos)
{
    QList<Node *> added;
    if (paths.isEmpty())
        return added;
    UndoGuard guard(QStringLiteral("add file(s)"));
    // QPointF::isNull is true for (0, 0), so passing exactly that point also gives the default
    // place.
    if (pos.isNull())
        pos = scene.defaultInputPosition();
    scene.clearSelection();
    const Settings *store = settings();
    QStringList blocked;
    double yOffset = 0.0;
    // The wait cursor covers the adding of one node, not the choice of worksheets, which runs
    // outside this lambda.
    const auto addOne = [&](const QString &path, const QString &sheet) {
        WaitCursor waitCursor;
        if (Node *input = addFileInput(scene, path, sheet, pos, yOffset))
            added.append(input);
    };
    for (const QString &path : paths) {
        if (store && store->isInputExtensionBlocked(path)) {
            blocked.append(path);
            continue;
        }
        const int type = inputTypeOf(scene, path);
        if (type == FileTypeNone || isOutputOnlyType(type))
            continue;
        if (isExcelFileType(type)) {
            const QStringList sheets = chooseExcelSheets(scene.graphPane(), type, path, false, QString(), QString());
            for (const QString &sheet : sheets)
                addOne(path, sheet);
        } else {
            addOne(path, QString());
        }
    }
    if (!blocked.isEmpty()) {
        emit scene.showWarningMessage(
            QStringLiteral("The files extensions of the following are blocked in 'Preferences>Input Extensions':\n%1")
                .arg(blocked.join(QLatin1Char('\n'))));
    }
    // Done once for the whole batch, after its nodes are in the scene, and not at all when no path
    // gave an input.
    if (!added.isEmpty()) {
        emit scene.nodesAdded();
        scene.autoRun();
    }
    return added;
}

QStringList listFilesRecursively(const QString &dir, int maxFiles, bool &limitReached, bool recursive)
{
    QStringList files;
    if (limitReached)
        return files;
    const QDir::Filters filters = recursive ? QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot : QDir::Files;
    // With DirsLast the files directly in dir are counted before any subfolder is opened, so a dir
    // that is too full by itself ends without descending.
    const QFileInfoList entries = QDir(dir).entryInfoList(filters, QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            files.append(listFilesRecursively(entry.absoluteFilePath(), maxFiles, limitReached, recursive));
        else
            files.append(entry.absoluteFilePath());
        // Exactly maxFiles is still allowed. Nested calls count their own subtree and this level
        // adds them up: with a limit of 1000, 600 files here and 500 in a subfolder make 1100 and
        // stop the walk. The returned list can thus be longer than maxFiles. A subfolder over the
        // limit puts its parents over it too, so each level breaks.
        if (files.size() > maxFiles) {
            limitReached = true;
            break;
        }
    }
    return files;
}

QList<Node *> addInputFolder(GraphScene &scene, const QString &folder, QPointF pos)
{
    // Takes the URL route to share its limit and its question; with nullptr a project document in
    // the folder just ends the call with nothing added.
    return addInputUrls(scene, {QUrl::fromLocalFile(folder)}, pos, nullptr);
}

QList<Node *> addInputUrls(GraphScene &scene, const QList<QUrl> &urls, QPointF pos, QString *documentToOpen)
{
    QStringList paths;
    if (urls.isEmpty() || !collectPaths(urls, paths))
        return {};
    // The first project document found ends the call, and none of the other files are added
    // either.
    for (const QString &path : qAsConst(paths)) {
        if (fileExtension(path) == QLatin1String("transform")) {
            if (documentToOpen)
                *documentToOpen = path;
            return {};
        }
    }
    // Counts files after folders were expanded and before blocked or unusable ones are left out:
    // one folder with 5 files asks, 4 files do not.
    if (paths.size() >= 5
        && warningBox(mainWindow(), QStringLiteral("Add %1 files?").arg(paths.size()),
                      QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok)
        return {};
    return addInputFiles(scene, paths, pos);
}

Node *addClipboardInput(GraphScene &scene, const QString &text, QPointF pos)
{
    // Checked before the guard opens, so empty text starts no undo step.
    if (text.isEmpty())
        return nullptr;
    WaitCursor waitCursor;
    UndoGuard guard(QStringLiteral("add clipboard"));
    if (pos.isNull())
        pos = scene.defaultInputPosition();
    scene.clearSelection();
    int metaPosition = 0;
    QString metaText = metaInfoVariableToken(QStringLiteral("CurrentDateTime"));
    if (const auto *last = qobject_cast<InputNode *>(lastInputNode(scene, false))) {
        metaPosition = last->metaInfoPosition();
        metaText = last->metaText();
    }
    auto *input = new InputNode(FileType(detectTextFileType(text)), text, metaPosition, metaText);
    scene.addNodeAt(input, pos);
    emit scene.nodesAdded();
    scene.autoRun();
    return input;
}

Node *addOutput(GraphScene &scene, const QString &path, int fileType)
{
    const QList<Node *> selected = scene.nodes(true);
    if (selected.size() != 1)
        return nullptr;
    // Declared outside the block, whose end closes the undo step and the wait cursor before the
    // table is measured and a warning may show.
    OutputNode *output = nullptr;
    {
        WaitCursor waitCursor;
        UndoGuard guard(QStringLiteral("add output"));
        // The upstream node and the position are fetched while the old selection still stands;
        // clearSelection comes after.
        Node *upstream = selected.first();
        const QPointF position = scene.positionForNewNode();
        scene.clearSelection();
        const QString sheet = isExcelFileType(fileType) ? defaultSheetName() : QString();
        output = new OutputNode(fileType, path, sheet, scene.uniqueAlias(path));
        scene.addItem(output);
        output->setCenterPos(position);
        output->connectToScene(&scene);
        scene.placeWithoutOverlap(output, {});
        scene.addItem(new Connection(upstream, output));
        updateConnectionPaths({upstream, output});
        output->setSelected(true);
        scene.updateSceneRect();
        emit scene.nodesAdded();
        scene.autoRun();
        markTipShown(QStringLiteral("tip_output_button"));
    }
    const Dataset *table = output->dataset();
    // The comparison is strict: 65536 rows fit an .xls sheet, 65537 give the warning. The output
    // is kept either way.
    if (fileType == FileTypeExcelXls && (table->rowCount() > 65536 || table->columnCount() > 256)) {
        emit scene.showWarningMessage(
            QStringLiteral("The output dataset exceeds the maximum size for an Excel .xls file of %1 rows x %2 "
                           "columns. It may be truncated by Excel. The Excel .xlsx format supports larger files.")
                .arg(65536)
                .arg(256));
    } else if (fileType == FileTypeExcelXlsx && (table->rowCount() > 1048576 || table->columnCount() > 16384)) {
        emit scene.showWarningMessage(QStringLiteral("The output dataset exceeds the maximum size for an Excel .xlsx "
                                                     "file of %1 rows x %2 columns. It may be truncated by Excel.")
                                          .arg(1048576)
                                          .arg(16384));
    }
    return output;
}

NoteNode *addNote(GraphScene &scene, QPointF pos)
{
    return scene.addNote(pos);
}

TransformNode *addTransform(GraphScene &scene, const Transform *prototype)
{
    return scene.addTransform(prototype);
}

TransformNode *addTransform(GraphScene &scene, TransformType type)
{
    // The prototype is destroyed on return, so the scene must not hold on to this pointer.
    const std::unique_ptr<Transform> prototype(createTransform(type));
    return scene.addTransform(prototype.get());
}

QString addTransformRefusal(const GraphScene &scene, const Transform *prototype)
{
    return scene.addTransformRefusal(prototype);
}

QString addTransformRefusal(const GraphScene &scene, TransformType type)
{
    const std::unique_ptr<Transform> prototype(createTransform(type));
    return scene.addTransformRefusal(prototype.get());
}

bool disconnectSelected(GraphScene &scene, int direction)
{
    const int reset = scene.columnOptionsResetByDisconnect(direction != 0);
    if (reset >= 1
        && warningBox(mainWindow(),
                      QStringLiteral("This disconnection may reset %1 column related option(s) downstream. Are you "
                                     "sure you want to do that?\n\nNote that you can insert a transform by selecting "
                                     "an exiting connection then adding a transform.")
                          .arg(reset),
                      QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok)
        return false;
    // Opened after the question, so declining starts no undo step.
    UndoGuard guard(QStringLiteral("disconnect"));
    scene.disconnectSelected(direction);
    return true;
}
