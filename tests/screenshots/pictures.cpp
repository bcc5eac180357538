/*
 * Writes widgets to PNG files, counts what could not be produced, and stands in as the dialog
 * service so that modal dialogs are drawn and cancelled. PictureDialogs::picture() sets a name and
 * runs the opening code; the dialog then arrives in exec(), which takes that name and writes
 * through Pictures::save(). Both classes report into the failure counter of Pictures. The contact
 * sheet is separate and works on files already written.
 */
#include "tests/screenshots/pictures.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTextStream>
#include <QThread>
#include <QToolButton>
#include <QWidget>

Pictures::Pictures(const QDir &folder, const QString &appearance, const QString &suffix, QTextStream &log)
    : m_folder(folder), m_appearance(appearance), m_suffix(suffix), m_log(log)
{
}

QString Pictures::path(const QString &what) const
{
    // The suffix brings its own dash: "about", "dark" and "-200" give "about-dark-200.png".
    return m_folder.filePath(QStringLiteral("%1-%2%3.png").arg(what, m_appearance, m_suffix));
}

namespace {

// The controls of the widget whose text does not fit them, for the person looking
// at the pictures (a label cut on purpose, with an ellipsis, is listed too).
QStringList clippedTexts(const QWidget *widget)
{
    QStringList clipped;
    for (const QWidget *child : widget->findChildren<QWidget *>()) {
        // isVisibleTo() ignores whether the widget itself is on screen, but still leaves out
        // controls on hidden tab pages.
        if (!child->isVisibleTo(widget) || child->width() <= 0)
            continue;
        QString text;
        if (const auto *combo = qobject_cast<const QComboBox *>(child)) {
            if (combo->isEditable())
                continue;
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.currentText = combo->currentText();
            // The style decides how much the frame and arrow take, so the text is measured against
            // the edit field and not the whole combo box.
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            if (combo->fontMetrics().horizontalAdvance(option.currentText) > field.width())
                text = option.currentText;
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(child)) {
            if (!button->text().isEmpty() && !qobject_cast<const QToolButton *>(button)
                && button->width() < button->minimumSizeHint().width())
                text = button->text();
        } else if (const auto *label = qobject_cast<const QLabel *>(child)) {
            if (!label->wordWrap() && !label->text().isEmpty() && label->textFormat() != Qt::RichText
                && label->width() < label->minimumSizeHint().width())
                text = label->text();
        }
        if (!text.isEmpty())
            clipped.append(QStringLiteral("%1 '%2'").arg(QString::fromLatin1(child->metaObject()->className()),
                                                         text.left(60)));
    }
    return clipped;
}

} // namespace

bool Pictures::save(QWidget *widget, const QString &what)
{
    // Delayed layouts, lazily filled tables and single-shot timers run first.
    for (int i = 0; i < 6; ++i) {
        // Several rounds are needed because handling one event can post another; the sleeps give
        // short timers about 30 ms in all to expire.
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    if (!widget || !widget->grab().save(path(what))) {
        fail(QStringLiteral("cannot write %1").arg(path(what)));
        return false;
    }
    // Clipped text is only logged; it does not count as a failure.
    for (const QString &text : clippedTexts(widget))
        m_log << "clipped in " << QFileInfo(path(what)).fileName() << ": " << text << "\n";
    m_log.flush();
    return true;
}

void Pictures::fail(const QString &why)
{
    ++m_failures;
    m_log << why << "\n";
    m_log.flush();
}

// Installs this object and keeps the service it replaces, so instances must be destroyed in the
// reverse order of their creation.
PictureDialogs::PictureDialogs(Pictures &pictures) : m_pictures(pictures), m_previous(setDialogService(this)) {}

PictureDialogs::~PictureDialogs()
{
    setDialogService(m_previous);
}

void PictureDialogs::picture(const QString &what, const std::function<void()> &open)
{
    m_next = QStringLiteral("dialog-") + what;
    const int before = m_shown;
    open();
    // Only exec() raises m_shown, so code that merely asks a message counts as having shown no
    // dialog.
    if (m_shown == before)
        m_pictures.fail(QStringLiteral("no dialog for %1").arg(what));
    m_next.clear();
}

DialogAnswer PictureDialogs::message(QWidget *, const DialogMessage &message)
{
    // The answer is chosen without waiting, so the asking code goes on at once.
    m_pictures.log() << "asked: " << message.text << "\n";
    m_pictures.log().flush();
    return defaultAnswer(message);
}

// A chooser returns before m_next is used, so the name stays for the program's own dialog that may
// follow.
int PictureDialogs::exec(QDialog *dialog, int)
{
    // Qt's own choosers are not the program's to check.
    if (qobject_cast<QFileDialog *>(dialog) || qobject_cast<QColorDialog *>(dialog)
        || qobject_cast<QFontDialog *>(dialog))
        return QDialog::Rejected;
    const QString what = m_next.isEmpty()
        ? QStringLiteral("dialog-") + pictureName(QString::fromLatin1(dialog->metaObject()->className()))
        : m_next;
    // Cleared before the dialog is shown, so that a dialog opened from this one is named after its
    // own class.
    m_next.clear();
    ++m_shown;
    dialog->show();
    m_pictures.save(dialog, what);
    // Each page of the dialog's own tab widget (not one nested in a page).
    for (QTabWidget *tabs : dialog->findChildren<QTabWidget *>()) {
        // Climbs from the tab widget towards the dialog; another tab widget on the way means this
        // one sits inside a page.
        bool nested = false;
        for (QWidget *w = tabs->parentWidget(); w && w != dialog; w = w->parentWidget())
            nested = nested || qobject_cast<QTabWidget *>(w);
        if (nested || tabs->window() != dialog)
            continue;
        const int first = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            // The page open at the start is already in the picture saved under the plain name.
            if (i == first)
                continue;
            tabs->setCurrentIndex(i);
            m_pictures.save(dialog, what + QLatin1Char('-') + pictureName(tabs->tabText(i)));
        }
        tabs->setCurrentIndex(first);
        break;
    }
    dialog->reject();
    return QDialog::Rejected;
}

QString pictureName(const QString &text)
{
    // "Save &As..." becomes "save &as...", "save as...", "save-as-" and then "save-as". The
    // ampersand goes first, or a mnemonic inside a word would split it with a dash.
    QString name = text.toLower();
    name.remove(QLatin1Char('&'));
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    while (name.endsWith(QLatin1Char('-')))
        name.chop(1);
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    return name;
}

bool saveContactSheet(const QString &path, const QStringList &files, int columns, int cellWidth)
{
    QList<QImage> images;
    for (const QString &file : files) {
        // An unreadable file gives a null image of height 0, which keeps its cell and name so that
        // images and files share their indexes.
        QImage image(file);
        if (image.width() > cellWidth)
            image = image.scaledToWidth(cellWidth, Qt::SmoothTransformation);
        images.append(image);
    }
    const int label = 18;
    QList<int> rowHeights;
    for (int i = 0; i < images.size(); ++i) {
        // Five images in two columns start rows at 0, 2 and 4; columns must be at least 1.
        if (i % columns == 0)
            rowHeights.append(0);
        rowHeights.last() = qMax(rowHeights.last(), images.at(i).height() + label);
    }
    int height = 0;
    for (int h : rowHeights)
        height += h + 8;
    // Each cell has a gap of 8 pixels: 3 columns of 400 make 1224. With no files the sheet is
    // still one pixel high, so it can be painted and saved.
    QImage sheet(columns * (cellWidth + 8), qMax(height, 1), QImage::Format_RGB32);
    sheet.fill(QColor(128, 128, 128));
    QPainter painter(&sheet);
    int y = 0;
    for (int i = 0; i < images.size(); ++i) {
        const int x = (i % columns) * (cellWidth + 8);
        painter.drawImage(x, y, images.at(i));
        painter.setPen(Qt::black);
        painter.drawText(QRect(x, y + images.at(i).height(), cellWidth, label), Qt::AlignLeft | Qt::AlignVCenter,
                         QFileInfo(files.at(i)).fileName());
        // y moves on only after the last image of a row, by the height of that row's tallest cell.
        if (i % columns == columns - 1 || i == images.size() - 1)
            y += rowHeights.at(i / columns) + 8;
    }
    painter.end();
    return sheet.save(path);
}
