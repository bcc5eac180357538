#include "app/openrecentdialog.h"

#include "app/fittedpaths.h"
#include "core/options.h"
#include "core/paths.h"
#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/uihelpers.h"
#include "core/ui/widgethelpers.h"
#include "core/ui/windowfit.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"
#include "widgets/controlrows.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString RecentGeometryKey = QLatin1String(SettingsKey::OpenRecentWindowGeometry);
const QString ColumnWidthKey = QStringLiteral("open_recent_col_width_%1");
const int DefaultColumnWidths[] = {250, 350, 200};
constexpr int ColumnName = 0;
constexpr int ColumnLocation = 1;
constexpr int ColumnModified = 2;
// The least a column gives way to for the last-modified time.
constexpr int LeastGivenWidth = 100;

// Locations cut short keep their start and their file's name and lose folders from
// their middle, keeping those in which they differ from another row's: no two rows
// read alike.
class LocationDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.textElideMode = Qt::ElideMiddle;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // The room the style leaves a cell's text, less the margins it draws it within.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const int width = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).width() - 2 * margin;
        const QAbstractItemModel *model = index.model();
        QStringList locations;
        for (int row = 0; row < model->rowCount(index.parent()); ++row)
            locations.append(index.sibling(row, index.column()).data().toString());
        // Fitted once for every row of a painting, not again for each.
        if (locations != m_locations || width != m_width || item.font != m_font) {
            const QFontMetrics metrics(item.font);
            m_fitted = fittedPaths(locations, width,
                                   [&metrics](const QString &text) { return metrics.horizontalAdvance(text); });
            m_locations = locations;
            m_width = width;
            m_font = item.font;
        }
        item.text = m_fitted.value(index.row());
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    }

private:
    mutable QStringList m_locations;
    mutable QStringList m_fitted;
    mutable int m_width = -1;
    mutable QFont m_font;
};
}

OpenRecentDialog::OpenRecentDialog(QWidget *parent, const QStringList &entries, const QString &documentPath,
                                   const QString &baseDir)
    : QDialog(parent), m_entries(entries), m_documentPath(documentPath), m_baseDir(baseDir)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildForm();
    installWheelFilter(m_lastModifiedCombo);
    installWheelFilter(m_startOpenComboBox);
    m_buttonBox->button(QDialogButtonBox::Ok)->setToolTip(tr("Open selected file."));

    Settings *store = settings();
    m_lastModifiedCombo->addItems({tr("All"), tr("Modified in last 30 days"), tr("Modified in last 7days")});
    m_lastModifiedCombo->setCurrentIndex(store->openRecentFilter());
    m_startOpenComboBox->addItems({tr("Don't open anything"), tr("Open previous"), tr("Show this window")});
    m_startOpenComboBox->setCurrentIndex(store->openPreviousAtStart());
    // Wide enough for every choice where there is room; on a small screen they give
    // way down to the choice shown, rather than squeezing the buttons beside them.
    for (QComboBox *combo : {m_lastModifiedCombo, m_startOpenComboBox}) {
        keepChoiceWhole(combo);
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [combo] { keepChoiceWhole(combo); });
    }

    m_listView->setSortingEnabled(true);
    onChangeDateFilter();
    for (int column = 0; column < 3; ++column)
        m_listView->setColumnWidth(
            column, store->QSettings::value(ColumnWidthKey.arg(column), DefaultColumnWidths[column]).toInt());

    connect(m_listView, &QTreeWidget::itemSelectionChanged, this, &OpenRecentDialog::updateButtonStatus);
    connect(m_listView, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_lastModifiedCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OpenRecentDialog::onChangeDateFilter);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateButtonStatus();
    fitModifiedColumn();
    restoreWidgetGeometry(this, RecentGeometryKey, false);
    // The table's width is known once it is laid out in the window as shown.
    m_listView->viewport()->installEventFilter(this);
}

void OpenRecentDialog::keepChoiceWhole(QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    const QFontMetrics metrics = combo->fontMetrics();
    const QSize text(metrics.horizontalAdvance(combo->currentText()) + metrics.averageCharWidth(), metrics.height());
    combo->setMinimumWidth(combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, combo).width());
}

void OpenRecentDialog::fitModifiedColumn()
{
    // The last column shows a whole date and time: the dialog widens for it as far
    // as the screen allows; the other columns give up the rest once it is shown
    // (fitColumnsToTable).
    const QString sample = QDateTime(QDate(2000, 12, 28), QTime(20, 48, 48)).toString(Qt::ISODate);
    const int needed = m_listView->fontMetrics().horizontalAdvance(sample) + 24;
    int chrome = 2 * m_listView->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (layout())
        chrome += layout()->contentsMargins().left() + layout()->contentsMargins().right();
    int wanted = m_listView->columnWidth(ColumnName) + m_listView->columnWidth(ColumnLocation) + needed + chrome;
    if (wanted > width())
        resizeWithinScreen(this, QSize(wanted, height()));
}

void OpenRecentDialog::fitColumnsToTable()
{
    // Measured by the table itself (public as a view's): the style's margins and a
    // style sheet's padding around a cell's text count.
    const QAbstractItemView *view = m_listView;
    const QHeaderView *header = m_listView->header();
    const auto textWidth = [view, header](int column) {
        return qMax(view->sizeHintForColumn(column), header->sectionSizeHint(column));
    };
    const int needed = textWidth(ColumnModified);
    int widths[] = {m_listView->columnWidth(ColumnName), m_listView->columnWidth(ColumnLocation)};
    const int texts[] = {textWidth(ColumnName), textWidth(ColumnLocation)};
    const int room = m_listView->viewport()->width() - needed;
    if (texts[ColumnName] + texts[ColumnLocation] > room) {
        // Neither shows whole beside the other: each keeps its half of the room, or
        // what it needs where that is less, so that one long name does not leave
        // the locations a few letters (nor long paths the names). Narrower still,
        // the table scrolls sideways rather than show nothing of either.
        const int share = room / 2;
        if (texts[ColumnName] <= share) {
            widths[ColumnName] = texts[ColumnName];
            widths[ColumnLocation] = room - texts[ColumnName];
        } else if (texts[ColumnLocation] <= room - share) {
            widths[ColumnLocation] = texts[ColumnLocation];
            widths[ColumnName] = room - texts[ColumnLocation];
        } else {
            widths[ColumnName] = share;
            widths[ColumnLocation] = room - share;
        }
        for (const int column : {ColumnName, ColumnLocation})
            widths[column] = qMax(widths[column], LeastGivenWidth);
    } else {
        // Both can show whole. A name and then a location cut short (given way in
        // a narrower window, or stored so from a smaller screen) take back what
        // they need of their texts: the room to spare, which would otherwise lie
        // empty beside the time, then the other column's room beyond its own text
        // (stored from a wider screen).
        int spare = room - widths[ColumnName] - widths[ColumnLocation];
        for (const int column : {ColumnName, ColumnLocation}) {
            const int other = column == ColumnName ? ColumnLocation : ColumnName;
            const int lacking = texts[column] - widths[column];
            const int fromSpare = qBound(0, lacking, spare);
            const int fromOther = qBound(0, lacking - fromSpare, widths[other] - texts[other]);
            widths[column] += fromSpare + fromOther;
            widths[other] -= fromOther;
            spare -= fromSpare;
        }
        // Still short of room: a column gives up the room beyond its text.
        for (const int column : {ColumnName, ColumnLocation}) {
            if (spare >= 0)
                break;
            const int narrower = qMax(qMin(widths[column], texts[column]), widths[column] + spare);
            spare += widths[column] - narrower;
            widths[column] = narrower;
        }
    }
    for (const int column : {ColumnName, ColumnLocation}) {
        if (m_listView->columnWidth(column) != widths[column])
            m_listView->setColumnWidth(column, widths[column]);
    }
    // Stretched to the table's edge, the last column keeps its own width as its
    // least: wider than what is left, it would scroll sideways.
    const int left = m_listView->viewport()->width() - header->sectionPosition(ColumnModified);
    if (m_listView->columnWidth(ColumnModified) > left)
        m_listView->setColumnWidth(ColumnModified, qMax(needed, left));
}

bool OpenRecentDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_listView->viewport() && event->type() == QEvent::Resize)
        fitColumnsToTable();
    return QDialog::eventFilter(watched, event);
}

OpenRecentDialog::~OpenRecentDialog()
{
    Settings *store = settings();
    store->setOpenPreviousAtStart(m_startOpenComboBox->currentIndex());
    store->setOpenRecentFilter(m_lastModifiedCombo->currentIndex());
    for (int column = 0; column < 3; ++column)
        store->QSettings::setValue(ColumnWidthKey.arg(column), m_listView->columnWidth(column));
    saveWidgetGeometry(this, RecentGeometryKey);
}

void OpenRecentDialog::buildForm()
{
    setObjectName(QStringLiteral("OpenRecentDialog"));
    resize(800, 400);
    setWindowTitle(tr("Open Recent[*]"));
    auto *hboxLayout = new QHBoxLayout(this);
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    hboxLayout->setSpacing(6);
    hboxLayout->setContentsMargins(11, 11, 11, 11);
    auto *vboxLayout = new QVBoxLayout;
    vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
    vboxLayout->setSpacing(6);
    hboxLayout->addLayout(vboxLayout);

    m_listView = new QTreeWidget(this);
    m_listView->setObjectName(QStringLiteral("m_listView"));
    m_listView->setHeaderLabels({tr("Name"), tr("Location"), tr("Last Modified")});
    m_listView->setAlternatingRowColors(true);
    m_listView->setRootIsDecorated(false);
    m_listView->setUniformRowHeights(true);
    m_listView->setItemsExpandable(false);
    m_listView->setAllColumnsShowFocus(true);
    m_listView->setExpandsOnDoubleClick(false);
    m_listView->setToolTip(
        tr("Double-click on a file to open. Or select and click 'OK'.\n\nClick on a column heading to sort."));
    m_listView->setItemDelegateForColumn(ColumnLocation, new LocationDelegate(m_listView));
    vboxLayout->addWidget(m_listView);

    // The choices and the buttons share a row where there is room, and take more
    // rows where there is not (200% on a small screen).
    auto *hboxLayout1 = new ControlRowsLayout(6, 6);
    hboxLayout1->setObjectName(QStringLiteral("hboxLayout1"));
    auto *showLabel = new QLabel(tr("Show:"), this);
    showLabel->setObjectName(QStringLiteral("label_2"));
    m_lastModifiedCombo = new QComboBox(this);
    m_lastModifiedCombo->setObjectName(QStringLiteral("m_lastModifiedCombo"));
    m_lastModifiedCombo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    m_lastModifiedCombo->setToolTip(tr("Filter files by how long ago they were last modified"));
    hboxLayout1->addGroup({showLabel, m_lastModifiedCombo});
    auto *startLabel = new QLabel(tr("At start-up:"), this);
    startLabel->setObjectName(QStringLiteral("label"));
    m_startOpenComboBox = new QComboBox(this);
    m_startOpenComboBox->setObjectName(QStringLiteral("m_startOpenComboBox"));
    m_startOpenComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    m_startOpenComboBox->setToolTip(tr("File opening behavior at start-up."));
    startLabel->setBuddy(m_startOpenComboBox);
    hboxLayout1->addGroup({startLabel, m_startOpenComboBox}, ControlRowsLayout::End);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    hboxLayout1->addGroup({m_buttonBox}, ControlRowsLayout::End);

    vboxLayout->addLayout(hboxLayout1);

    setTabOrder(m_listView, m_lastModifiedCombo);
    setTabOrder(m_lastModifiedCombo, m_startOpenComboBox);
}

void OpenRecentDialog::onChangeDateFilter()
{
    m_listView->clear();
    const QDateTime now = QDateTime::currentDateTime();
    const QIcon icon = themedIcon(QStringLiteral("QRW_16.png"));
    const QString current = absolutePath(m_documentPath, m_baseDir);
    const int filter = m_lastModifiedCombo->currentIndex();
    QSet<QString> shown;
    for (const QString &entry : qAsConst(m_entries)) {
        const QString path = QDir::toNativeSeparators(absolutePath(entry, m_baseDir));
        const QFileInfo info(path);
        const QString key = path.trimmed().toLower();
        if (!info.exists() || path == current || shown.contains(key))
            continue;
        const qint64 days = info.lastModified().daysTo(now);
        if ((filter == RecentFilterLast30Days && days >= 31) || (filter == RecentFilterLast7Days && days > 7))
            continue;
        auto *item = new QTreeWidgetItem(m_listView);
        item->setText(ColumnName, QDir::toNativeSeparators(info.fileName()));
        item->setIcon(ColumnName, icon);
        item->setText(ColumnLocation, path);
        item->setText(ColumnModified, info.lastModified().toString(Qt::ISODate));
        shown.insert(key);
    }
    m_listView->sortItems(ColumnModified, Qt::DescendingOrder);
    if (m_listView->topLevelItemCount() > 0)
        m_listView->setCurrentItem(m_listView->topLevelItem(0));
    updateButtonStatus();
    // Times listed only now (a wider filter chosen) show whole too.
    if (isVisible())
        fitColumnsToTable();
}

void OpenRecentDialog::updateButtonStatus()
{
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!m_listView->selectedItems().isEmpty());
}

QString OpenRecentDialog::selectedFile() const
{
    const QList<QTreeWidgetItem *> selected = m_listView->selectedItems();
    return selected.isEmpty() ? QString() : selected.constFirst()->text(ColumnLocation);
}
