/*
 * Lets the user type or browse for a file location, which may carry Excel sheet names in brackets,
 * and emits pathChanged once a change is accepted. For input files (role 0) both ways refuse
 * blocked extensions and ask for a sheet of an Excel file; other roles choose a file to write.
 * m_lastPath holds the last accepted text, to which a refused edit returns. The dialogs run their
 * own event loop, in which the widget may be deleted, so a QPointer is tested before members are
 * used again.
 */
#include "widgets/browsefilewidget.h"

#include "core/filetype.h"
#include "core/paths.h"
#include "core/ui/filedialogs.h"
#include "core/ui/uihelpers.h"
#include "core/ui/widgethelpers.h"
#include "io/excel/excelreading.h"
#include "settings/settings.h"
#include "widgets/highlightemptylineedit.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

namespace {

QString readToolTip(bool multipleSheets)
{
    QString tip = QStringLiteral("Choose the file to read from.");
    if (multipleSheets)
        tip += QStringLiteral(" For Excel add sheet names or a wildcard inside %1%2.\n"
                              "E.g. 'myfile.xlsx%1sheet1%3sheet2%2' or 'myfile.xlsx%1*%2'.")
                   .arg(QStringLiteral("["), QStringLiteral("]"), QStringLiteral(","));
    else
        tip += QStringLiteral(" For Excel add a sheet name inside [].\nE.g. 'myfile.xlsx[mysheet]'.");
    return tip;
}

const QString WriteToolTip = QStringLiteral(
    "Choose the file to write to.\n"
    "For Excel you can optionally add the sheet name inside [].\n"
    " E.g. 'myfile.xlsx[mysheet]'.\n"
    "You can dynamically set the file name from an input file name.\n"
    " E.g. 'output_for_{<alias>.fname}.csv', where <alias> is an input file alias.\n"
    " See 'File name variables' in the help for more details.\n"
    "Note that the file type is set by the 'Type' field, not the file extension.");

// False for a folder and for a path not yet on disk; onPathEdited then takes the text without
// asking anything.
bool isExistingFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

BrowseFileWidget::BrowseFileWidget(QWidget *parent, const QString &path, int role, bool multipleSheets)
    : QWidget(parent)
    , m_edit(new HighlightEmptyLineEdit(this))
    , m_role(role)
    , m_multipleSheets(multipleSheets)
{
    QSizePolicy policy = sizePolicy();
    // The widget, and the edit inside it, take the spare width of their rows, while the browse
    // button keeps its own.
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    m_edit->setText(QDir::toNativeSeparators(path));
    QSizePolicy editPolicy = m_edit->sizePolicy();
    editPolicy.setHorizontalStretch(1);
    m_edit->setSizePolicy(editPolicy);
    connect(m_edit, &QLineEdit::editingFinished, this, &BrowseFileWidget::onPathEdited);
    layout->addWidget(m_edit);

    auto *button = new QToolButton(this);
    button->setText(QString(QChar(0x2026)));
    button->setMaximumHeight(sizeHintHeight(m_edit));
    connect(button, &QToolButton::clicked, this, &BrowseFileWidget::onBrowseClicked);
    layout->addWidget(button);

    setToolTip(role != 0 ? WriteToolTip : readToolTip(multipleSheets));
    // Read back from the edit, so it has the native separators and compares equal to the text as
    // long as nothing was changed.
    m_lastPath = m_edit->text();
}

QString BrowseFileWidget::path(bool withSheet) const
{
    return withSheet ? m_edit->text() : pathWithoutSheet(m_edit->text());
}

QString BrowseFileWidget::sheetName() const
{
    return sheetNameFromPath(m_edit->text());
}

QStringList BrowseFileWidget::sheetNames() const
{
    return sheetNamesFromPath(m_edit->text());
}

void BrowseFileWidget::setPath(const QString &path)
{
    // QLineEdit::setText emits no editingFinished and clears the modified flag, so a path set from
    // code triggers neither the checks nor pathChanged.
    m_edit->setText(path);
    m_lastPath = path;
}

void BrowseFileWidget::warnBlocked(const QString &path)
{
    warningBox(this, QStringLiteral("The extension for this file is blocked in 'Preferences>Input Extensions':\n%1")
                         .arg(path));
}

// Returns the chosen location, with its sheets if it is an Excel file. An empty text stands for
// every other outcome: a cancelled dialog, a blocked extension, no settings, no file type or no
// sheet.
QString BrowseFileWidget::chooseInputFile(const QString &startPath)
{
    Settings *store = settings();
    const QString filters = store ? store->inputFileDialogFilter() : QString();
    QString filter = fileFilterForPath(startPath, filters);
    QPointer<BrowseFileWidget> self(this);
    const QString chosen = execFileDialog(this, QFileDialog::AcceptOpen, QStringLiteral("Open"), startPath, filters,
                                          &filter);
    // The guard comes first, since nothing of this object may be touched if it was deleted while
    // the dialog was open.
    if (!self || chosen.isEmpty() || !store)
        return QString();
    if (store->isInputExtensionBlocked(chosen)) {
        warnBlocked(chosen);
        return QString();
    }
    const int type = store->inputFileTypeForPath(this, chosen, FileTypeNone, true);
    if (!self || type == FileTypeNone)
        return QString();
    if (!isExcelFileType(type))
        return chosen;
    const QStringList sheets = chooseExcelSheets(this, type, chosen, !m_multipleSheets, QString(), QString());
    if (!self || sheets.isEmpty())
        return QString();
    return appendSheetNames(chosen, sheets);
}

void BrowseFileWidget::onBrowseClicked()
{
    QPointer<BrowseFileWidget> self(this);
    // The sheet part is left out because the file dialog needs a plain file path to start from.
    const QString startPath = path(false);
    QString newText;
    if (m_role == 0) {
        newText = chooseInputFile(startPath);
    } else {
        Settings *store = settings();
        const QString filters = store ? store->outputFileDialogFilter() : QString();
        QString filter = fileFilterForPath(startPath, filters);
        newText = execFileDialog(this, QFileDialog::AcceptSave, QStringLiteral("Save"), startPath, filters, &filter);
    }
    if (!self || newText.isEmpty() || newText == m_lastPath)
        return;
    // This also clears the modified flag, so a later editingFinished does not run the checks of
    // onPathEdited on the same choice again.
    m_edit->setText(newText);
    emit pathChanged();
    // A slot of pathChanged may have deleted the widget or set another path, hence the test and
    // the fresh read of the edit.
    if (self)
        m_lastPath = m_edit->text();
}

void BrowseFileWidget::onPathEdited()
{
    // editingFinished also comes when the focus leaves an untouched edit; the modified flag lets
    // only typed changes through.
    if (!isEnabled() || !m_edit->isModified())
        return;
    // Cleared before any dialog opens: the dialog takes the focus, which can emit editingFinished
    // again, and that nested call then returns at the test above.
    m_edit->setModified(false);
    QPointer<BrowseFileWidget> self(this);

    const QString file = path(false);
    if (isExistingFile(file)) {
        Settings *store = settings();
        if (m_role == 0 && store) {
            if (store->isInputExtensionBlocked(file)) {
                warnBlocked(file);
                if (self)
                    m_edit->setText(m_lastPath);
                return;
            }
            const int type = store->inputFileTypeForPath(this, file, FileTypeDelimited, true);
            if (!self)
                return;
            // Asks only if the typed text names no sheet. When the choice is cancelled, the text
            // stays as typed and is still accepted.
            if (isExcelFileType(type) && sheetName().isEmpty()) {
                const QStringList sheets = chooseExcelSheets(this, type, file, !m_multipleSheets, QString(),
                                                             QString());
                if (!self)
                    return;
                // A blank bracket part is replaced: kept in front, it would hide the
                // chosen sheets from every reader of the location.
                if (!sheets.isEmpty())
                    m_edit->setText(appendSheetNames(file, sheets));
            }
        }
        if (m_edit->text().isEmpty() || m_edit->text() == m_lastPath)
            return;
        // A brace marks a file name variable, whose final name is not known yet, so there is no
        // existing file to ask about. Only role 1 asks before replacing.
        if (m_role == 1 && !file.contains(QLatin1Char('{'))) {
            const QMessageBox::StandardButton answer =
                warningBox(this,
                           QStringLiteral("%1 already exists\nDo you want to replace it?")
                               .arg(QFileInfo(file).fileName()),
                           QMessageBox::Ok | QMessageBox::Cancel);
            if (!self)
                return;
            if (answer != QMessageBox::Ok) {
                m_edit->setText(m_lastPath);
                return;
            }
        }
    }
    // Stored before the signal, so a slot that calls setPath has the last word, and no member is
    // used after a slot that may delete the widget.
    m_lastPath = m_edit->text();
    emit pathChanged();
}
