#include "panes/itemwidget.h"

#include "analysis/charswidget.h"
#include "analysis/datatableview.h"
#include "core/options.h"
#include "core/ui/balloontip.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/textviewkeys.h"
#include "core/ui/uihelpers.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "core/ui/widgethelpers.h"
#include "core/ui/windowfit.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/nodepainting.h"
#include "graph/undoguard.h"
#include "parameters/parameterwidget.h"
#include "settings/settings.h"
#include "widgets/delayededitplaintextedit.h"
#include "widgets/delayedfilteredit.h"
#include "widgets/formscrollarea.h"
#include "widgets/headerlabel.h"
#include "widgets/helpbutton.h"
#include "widgets/labelwithellipsis.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QSizePolicy policy(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical, int stretch)
{
    QSizePolicy p(horizontal, vertical);
    p.setHorizontalStretch(stretch);
    p.setVerticalStretch(stretch);
    return p;
}

QString withKey(const QString &toolTip, Qt::Key key)
{
    return toolTip.arg(QKeySequence(key).toString(QKeySequence::NativeText));
}

} // namespace

ItemWidget::ItemWidget(QWidget *parent, Node *node)
    : QFrame(parent), m_node(node), m_constructionParent(parent)
{
    setFrameStyle(QFrame::Box);
    setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding, 1));
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(4);
    m_mainLayout->setContentsMargins(1, 1, 1, 1);

    auto *header = new QHBoxLayout;
    m_headerLabel = new HeaderLabel(node ? node->displayName() : QString(), node ? node->boxColor(true) : QColor(),
                                    node ? node->textColor(true) : QColor(),
                                    node ? node->borderColor(true) : QColor(), this);
    m_headerLabel->setObjectName(QStringLiteral("m_headerLabel"));
    header->addWidget(m_headerLabel, 1);
    m_optionsAndDataButton = addToolButton(header, "m_optionsAndDataButton", QStringLiteral("gears+table@2x.png"),
                                           withKey(tr("Show options and data. (%1)"), Qt::Key_F8));
    m_optionsButton = addToolButton(header, "m_optionsButton", QStringLiteral("gears@2x.png"),
                                    withKey(tr("Show only options. (%1)"), Qt::Key_F9));
    m_dataButton = addToolButton(header, "m_dataButton", QStringLiteral("table@2x.png"),
                                 withKey(tr("Show only data. (%1)"), Qt::Key_F10));
    m_fullScreenButton =
        addToolButton(header, "m_fullScreenButton", QStringLiteral("fullscreen@2x.png"),
                      withKey(tr("Toggle fullscreen on/off. (%1)\n'Esc' key also cancels fullscreen."), Qt::Key_F11));
    m_optionsAndDataButton->setShortcut(QKeySequence(Qt::Key_F8));
    m_optionsButton->setShortcut(QKeySequence(Qt::Key_F9));
    m_dataButton->setShortcut(QKeySequence(Qt::Key_F10));
    m_fullScreenButton->setShortcut(QKeySequence(Qt::Key_F11));
    // One mode is always chosen: pressing the chosen one again keeps it.
    auto *viewGroup = new QButtonGroup(this);
    for (QToolButton *button : {m_optionsAndDataButton, m_optionsButton, m_dataButton}) {
        button->setCheckable(true);
        viewGroup->addButton(button);
    }
    viewGroup->setExclusive(true);
    m_optionsAndDataButton->setChecked(true);
    m_fullScreenButton->setCheckable(true);
    connect(m_optionsAndDataButton, &QToolButton::pressed, this, &ItemWidget::onClickedShowOptionsAndData);
    connect(m_optionsButton, &QToolButton::pressed, this, &ItemWidget::onClickedShowOptions);
    connect(m_dataButton, &QToolButton::pressed, this, &ItemWidget::onClickedShowData);
    connect(m_fullScreenButton, &QToolButton::clicked, this, &ItemWidget::onClickedFullscreen);
    m_mainLayout->addLayout(header);

    // Many options at a large scale scroll rather than stretch the window past the
    // screen.
    m_optionsScrollArea = new FormScrollArea(this);
    m_optionsScrollArea->setObjectName(QStringLiteral("m_optionsScrollArea"));
    m_optionsArea = new QWidget(m_optionsScrollArea);
    m_optionsArea->setObjectName(QStringLiteral("m_optionsArea"));
    m_optionsArea->setAutoFillBackground(true);
    setOptionsAreaPolicy(policy(QSizePolicy::Expanding, QSizePolicy::Maximum, 1));
    m_optionsLayout = new QVBoxLayout(m_optionsArea);
    m_optionsLayout->setContentsMargins(0, 0, 0, 0);
    m_optionsLayout->setSpacing(0);

    const QString description = node ? node->description() : QString();
    if (!description.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(5);
        row->setContentsMargins(2, 2, 2, 2);
        m_helpButton = new HelpButton(m_optionsArea, node->helpTopic());
        m_helpButton->setObjectName(QStringLiteral("m_helpButton"));
        m_helpButton->setToolTip(tr("Click for more details."));
        setButtonIcon(m_helpButton, QStringLiteral("question-mark-button@2x.png"));
        row->addWidget(m_helpButton);
        m_descriptionLabel = new LabelWithEllipsis(description, m_optionsArea);
        m_descriptionLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        row->addWidget(m_descriptionLabel);
        m_optionsLayout->addLayout(row);
    }

    m_optionsForm = new QFormLayout;
    m_optionsForm->setObjectName(QStringLiteral("m_optionsForm"));
    m_optionsForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // A field too wide to lie beside the labels (a check box's long text in a narrow
    // pane) goes below its label rather than the options scrolling sideways.
    m_optionsForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    m_optionsForm->setSpacing(4);
    m_optionsForm->setContentsMargins(1, 1, 1, 6);
    m_optionsLayout->addLayout(m_optionsForm);
    m_optionsScrollArea->setWidget(m_optionsArea);
    m_optionsScrollArea->setShortestRoom(0);
    m_mainLayout->addWidget(m_optionsScrollArea);

    connect(qApp, &QApplication::focusChanged, this, &ItemWidget::onApplicationFocusChanged);
}

ItemWidget::~ItemWidget()
{
    disconnect(qApp, &QApplication::focusChanged, this, &ItemWidget::onApplicationFocusChanged);
    qApp->removeEventFilter(this);
    if (m_filterCombo) {
        if (Settings *store = settings())
            store->setFilterDataIndex(m_filterCombo->currentIndex());
    }
    // A comment still being typed is kept: the children's own flush would come too
    // late, after this pane's slots are gone.
    if (m_commentEdit && m_commentEdit->hasPendingEdit())
        m_commentEdit->flush();
    m_node = nullptr;
}

Node *ItemWidget::node() const
{
    return m_node;
}

void ItemWidget::setCurrentTab(int index)
{
    if (!m_tabWidget || index < 0 || index >= m_tabWidget->count() || index == m_tabWidget->currentIndex())
        return;
    SignalBlockerList blocker(m_tabWidget);
    m_tabWidget->setCurrentIndex(index);
}

int ItemWidget::currentTab() const
{
    return m_tabWidget ? m_tabWidget->currentIndex() : -1;
}

void ItemWidget::focusFirstOption()
{
    for (int row = 0; row < m_optionsForm->rowCount(); ++row) {
        QLayoutItem *item = m_optionsForm->itemAt(row, QFormLayout::FieldRole);
        if (!item)
            item = m_optionsForm->itemAt(row, QFormLayout::SpanningRole);
        QWidget *field = item ? item->widget() : nullptr;
        if (!field || !field->isEnabled() || !field->isVisibleTo(this))
            continue;
        // A row of several controls takes the focus at its first one that Tab
        // would reach; a row without any is passed over.
        for (QWidget *each = field; each && (each == field || field->isAncestorOf(each));
             each = each->nextInFocusChain()) {
            if ((each->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && each->isEnabled()
                && each->isVisibleTo(this)) {
                each->setFocus(Qt::OtherFocusReason);
                return;
            }
            if (each->nextInFocusChain() == field)
                break;
        }
    }
}

void ItemWidget::setDataFont(const QFont &font)
{
    if (m_dataView)
        m_dataView->setFont(font);
    if (m_charsWidget)
        m_charsWidget->setTableFont(font);
}

void ItemWidget::updateColors()
{
    if (m_node)
        m_headerLabel->setColors(m_node->boxColor(true), m_node->textColor(true), m_node->borderColor(true));
}

void ItemWidget::showHelp()
{
    if (m_helpButton)
        m_helpButton->onClicked();
}

ItemWidget::ViewMode ItemWidget::viewMode() const
{
    if (m_optionsButton->isChecked())
        return OptionsOnly;
    if (m_dataButton->isChecked())
        return DataOnly;
    return OptionsAndData;
}

void ItemWidget::flushPendingEdits()
{
    if (m_commentEdit)
        m_commentEdit->flush();
}

void ItemWidget::refresh()
{
    if (!m_node)
        return;
    WaitCursor wait;
    UpdateBlocker blocker(this);
    if (m_dataView)
        m_dataView->refreshData();
    if (m_statusLabel)
        updateStatusRow();
    if (m_dataView)
        onDataFilterTextChanged();
    if (m_charsWidget)
        m_charsWidget->setNeedsUpdate(true);
    if (m_detailsView)
        m_detailsView->setHtml(m_node->toolTipHtml(false, true));
    if (m_warningsView)
        fillMessagePage(WarningsTab, m_warningsView, true);
    if (m_infoView)
        fillMessagePage(InfoTab, m_infoView, false);
    updateGeometry();
    updateButtons();
    onUpdateDataScrollButtons();
    if (m_tabWidget)
        updateEnabledByInputs();
}

void ItemWidget::updateStyle()
{
    const bool light = effectiveUiTheme() == AppearanceLight;
    QPalette palette = m_optionsArea->palette();
    const QBrush brush(light ? QColor(Qt::white) : QColor());
    palette.setBrush(QPalette::All, m_optionsArea->backgroundRole(), brush);
    m_optionsArea->setPalette(palette);
    // The dark style sheet frames every scroll area: the options stay unframed.
    m_optionsScrollArea->setStyleSheet(light ? QString()
                                             : QStringLiteral("FormScrollArea { border: none; padding: 0px; }"));
    // Nor does it pad the labels of the rows around the table, which would make each
    // row taller and put Verify's colours on two rows in a narrow pane: the options
    // keep the room they have in the light appearance.
    if (m_dataLayout)
        m_dataLayout->parentWidget()->setStyleSheet(light ? QString() : QStringLiteral("QLabel { padding: 0px; }"));
    m_headerLabel->updateStyle();
    if (m_filterEdit)
        m_filterEdit->updateStyle();
    for (auto it = m_iconFiles.constBegin(); it != m_iconFiles.constEnd(); ++it)
        it.key()->setIcon(themedIcon(it.value()));
    if (m_charsWidget)
        m_charsWidget->updateIcons();
}

QString ItemWidget::changeText(QWidget *editor) const
{
    for (const OptionRow &row : m_optionRows) {
        if (!editor || row.editor != editor)
            continue;
        QString name = row.label ? row.label->text().trimmed() : QString();
        if (name.isEmpty()) {
            if (const auto *box = qobject_cast<const QCheckBox *>(editor))
                name = box->text().trimmed();
        }
        if (name.isEmpty())
            return QString();
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        return tr("'%1' change").arg(name);
    }
    return QString();
}

bool ItemWidget::isPopupVisible() const
{
    if (QApplication::activeModalWidget())
        return true;
    for (const OptionRow &row : m_optionRows) {
        QWidget *editor = row.editor;
        if (!editor)
            continue;
        if (const auto *parameterWidget = dynamic_cast<const ParameterWidget *>(editor)) {
            if (parameterWidget->isPopupVisible())
                return true;
            continue;
        }
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            if (combo->view()->isVisible())
                return true;
            continue;
        }
        const QList<QComboBox *> combos = editor->findChildren<QComboBox *>();
        for (QComboBox *combo : combos) {
            if (combo->view()->isVisible())
                return true;
        }
    }
    return false;
}

void ItemWidget::showFullscreen(bool on)
{
    onClickedFullscreen(on);
}

void ItemWidget::onClickedRunButton()
{
    onProcessSelected();
}

void ItemWidget::onClickedShowOptionsAndData()
{
    setViewMode(OptionsAndData);
}

void ItemWidget::onClickedShowOptions()
{
    setViewMode(OptionsOnly);
}

void ItemWidget::onClickedShowData()
{
    setViewMode(DataOnly);
}

void ItemWidget::setViewMode(ViewMode mode)
{
    m_optionsScrollArea->setVisible(mode != DataOnly);
    if (m_tabWidget)
        m_tabWidget->setVisible(mode != OptionsOnly);
    m_optionsAndDataButton->setChecked(mode == OptionsAndData);
    m_optionsButton->setChecked(mode == OptionsOnly);
    m_dataButton->setChecked(mode == DataOnly);

    // Options alone take the whole height, with the form kept at the top.
    const int count = m_optionsLayout->count();
    QLayoutItem *last = count > 0 ? m_optionsLayout->itemAt(count - 1) : nullptr;
    const bool endsWithStretch = last && last->spacerItem();
    if (mode == OptionsOnly && m_tabWidget) {
        setOptionsAreaPolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding, 1));
        if (!endsWithStretch)
            m_optionsLayout->addStretch(1);
    } else if (endsWithStretch) {
        setOptionsAreaPolicy(policy(QSizePolicy::Expanding, QSizePolicy::Maximum, 1));
        delete m_optionsLayout->takeAt(count - 1);
    }
    // The table's selection statistics show only while the table does.
    emit selectedDataCellsChanged();
}

void ItemWidget::setOptionsAreaPolicy(const QSizePolicy &areaPolicy)
{
    m_optionsArea->setSizePolicy(areaPolicy);
    m_optionsScrollArea->setSizePolicy(areaPolicy);
}

QSize ItemWidget::minimumSizeHint() const
{
    // The pane asks for a few of the options at least, not all of them, and for the
    // table's header and a row: where it is shorter than they need, they scroll,
    // rather than the window growing past the screen.
    QSize least = QFrame::minimumSizeHint();
    least.rheight() -= dataRowsAboveLeast();
    if (!m_optionsScrollArea->isHidden())
        least.rheight() -= m_optionsScrollArea->minimumSizeHint().height() - m_optionsScrollArea->shortestHeight();
    return least;
}

bool ItemWidget::event(QEvent *event)
{
    const bool handled = QFrame::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
        fitOptionsToHeight();
    if (event->type() == QEvent::LayoutRequest && isWindow())
        fitLeastSizeToScreen();
    return handled;
}

void ItemWidget::fitOptionsToHeight()
{
    // With room, the options take what they would without scrolling and the tabs
    // the rest. In a shorter pane the table keeps a few rows and the options scroll
    // in what is left; shorter still, the table gives up rows down to one while the
    // options keep their shortest height, and then the options give up theirs.
    if (m_optionsScrollArea->isHidden())
        return;
    const int others =
        QFrame::minimumSizeHint().height() - m_optionsScrollArea->minimumSizeHint().height() - dataRowsAboveLeast();
    int spare = height() - others;
    if (m_dataView && m_tabWidget && !m_tabWidget->isHidden()) {
        const int rowHeight = m_dataView->verticalHeader()->defaultSectionSize();
        const int more = rowHeight > 0 ? (spare - m_optionsScrollArea->shortestHeight()) / rowHeight : 0;
        const int rows = LeastDataRows + qBound(0, more, PreferredDataRows - LeastDataRows);
        m_dataView->setLeastRows(rows);
        spare -= (rows - LeastDataRows) * rowHeight;
    }
    m_optionsScrollArea->setRoom(qMax(spare, 0));
}

void ItemWidget::fitLeastSizeToScreen()
{
    // A window's layout makes its least size what the parts take at its present
    // height, the options at the room that height leaves them: a height it had for
    // a moment (laid out anew at the screen's width, or before the window manager
    // gave it the screen) would stay its least, past the screen's bottom. Its least
    // is the pane's instead (the options at their shortest, the table's header and
    // a row), no larger than the screen: the parts give way as in the item pane.
    QSize least = minimumSizeHint();
    const QSize most = largestWindowSize(this, WholeArea);
    if (!most.isEmpty())
        least = least.boundedTo(most);
    setMinimumSize(least.expandedTo(QSize(1, 1)));
}

int ItemWidget::dataRowsAboveLeast() const
{
    if (!m_dataView || !m_tabWidget || m_tabWidget->isHidden())
        return 0;
    return m_dataView->minimumSizeHint().height() - m_dataView->heightForRows(LeastDataRows);
}

bool ItemWidget::showOptionTip(QWidget *option, const QString &key, const std::function<bool()> &showTip)
{
    QScrollBar *down = m_optionsScrollArea->verticalScrollBar();
    const int was = down->value();
    const Settings *store = settings();
    if (option && store && !store->flag(key)) {
        // Where the option lies once the layouts waiting are done: a pane just
        // shown is still being sized.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_optionsScrollArea->revealControl(option);
    }
    if (!showTip()) {
        down->setValue(was);
        return false;
    }
    // Once the hint has gone, options the user left as the hint put them go back:
    // the pane shows from the top of its options again.
    const int revealed = down->value();
    if (revealed != was) {
        if (BalloonTip *balloon = BalloonTip::current()) {
            const QPointer<QScrollBar> bar(down);
            connect(balloon, &QObject::destroyed, this, [bar, was, revealed] {
                if (bar && bar->value() == revealed)
                    bar->setValue(was);
            });
        }
    }
    return true;
}

void ItemWidget::setViewButtonsEnabled(bool enabled)
{
    m_optionsAndDataButton->setEnabled(enabled);
    m_optionsButton->setEnabled(enabled);
    m_dataButton->setEnabled(enabled);
}

void ItemWidget::onCommentChanged()
{
    if (!m_node || !m_commentEdit)
        return;
    UndoGuard guard(tr("comment changed"));
    m_node->setComment(m_commentEdit->toPlainText());
    emit nodeCommentChanged(m_node);
    updateCommentTitle();
    emit changeNeedsSave();
}

void ItemWidget::updateCommentTitle()
{
    if (!m_tabWidget || !m_commentEdit)
        return;
    const bool hasComment = !m_commentEdit->toPlainText().trimmed().isEmpty();
    m_tabWidget->setTabText(CommentTab, hasComment ? tr("Comment") + QLatin1Char('*') : tr("Comment"));
}

void ItemWidget::onClickedFullscreen(bool on)
{
    if (on && !isWindow())
        enterFullScreen();
    else if (!on && isWindow() && m_constructionParent)
        leaveFullScreen();
    {
        SignalBlockerList blocker(m_fullScreenButton);
        m_fullScreenButton->setChecked(isWindow() && on);
    }
    onUpdateDataScrollButtons();
}

void ItemWidget::enterFullScreen()
{
    QWidget *left = parentWidget();
    QWidget *window = left ? left->window() : this;
    QScreen *screen = window->screen();
    {
        UpdateBlocker blocker(this);
        setParent(nullptr);
        placeOnScreen(this, screen);
        fitLeastSizeToScreen();
        showFullScreen();
        setFocus(Qt::OtherFocusReason);
    }
    qApp->installEventFilter(this);
    // Its repaints were off as it left: the place it left in the item pane is not
    // repainted by itself, and a window on another screen would keep its picture.
    if (left)
        left->update();
}

void ItemWidget::leaveFullScreen()
{
    qApp->removeEventFilter(this);
    m_dialogOver = nullptr;
    const bool wasActive = isActiveWindow();
    // Back in the item pane, which gives it its room.
    setMinimumSize(0, 0);
    setParent(m_constructionParent);
    QWidget *top = m_constructionParent ? m_constructionParent->window() : this;
    showNormal();
    emit fullScreenReleased(this);
    top->show();
    // The keys go on to the window it went back to, as they went to it full size.
    if (wasActive && top != this)
        top->activateWindow();
}

void ItemWidget::buildTabs()
{
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("m_tabWidget"));
    m_tabWidget->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding, 1));
    m_mainLayout->addWidget(m_tabWidget);

    auto makePage = [this](const QString &title) {
        auto *page = new QWidget(m_tabWidget);
        auto *layout = new QVBoxLayout(page);
        layout->setSpacing(4);
        layout->setContentsMargins(1, 1, 1, 1);
        m_tabWidget->addTab(page, title);
        return layout;
    };

    m_dataLayout = makePage(tr("Data"));
    buildStatusRow();

    QVBoxLayout *chars = makePage(tr("Characters"));
    m_charsWidget = new CharsWidget(chars->parentWidget(), m_node);
    m_charsWidget->setNeedsUpdate(true);
    chars->addWidget(m_charsWidget);

    auto makeMessagePage = [&](const QString &title, const char *name, const QString &toolTip) {
        QVBoxLayout *page = makePage(title);
        auto *view = new QPlainTextEdit(page->parentWidget());
        view->setObjectName(QLatin1String(name));
        view->setReadOnly(true);
        TextViewKeys::install(view);
        view->setToolTip(toolTip);
        page->addWidget(view);
        return view;
    };
    m_warningsView = makeMessagePage(tr("Warnings"), "m_warningsView", tr("Warnings from the most recent processing."));
    fillMessagePage(WarningsTab, m_warningsView, true);
    m_infoView = makeMessagePage(tr("Info"), "m_infoView", tr("Information from the most recent processing."));
    fillMessagePage(InfoTab, m_infoView, false);

    QVBoxLayout *comment = makePage(tr("Comment"));
    m_commentEdit = new DelayedEditPlainTextEdit(comment->parentWidget(), m_node ? m_node->comment() : QString());
    m_commentEdit->setObjectName(QStringLiteral("m_commentEdit"));
    m_commentEdit->setTabChangesFocus(true);
    m_commentEdit->setToolTip(tr("Add a useful comment for a colleague or your future self."));
    connect(m_commentEdit, &DelayedEditPlainTextEdit::delayedEditTextChanged, this, &ItemWidget::onCommentChanged);
    comment->addWidget(m_commentEdit);
    updateCommentTitle();

    QVBoxLayout *details = makePage(tr("Details"));
    m_detailsView = new QTextEdit(details->parentWidget());
    m_detailsView->setObjectName(QStringLiteral("m_detailsView"));
    m_detailsView->setReadOnly(true);
    TextViewKeys::install(m_detailsView);
    m_detailsView->setToolTip(tr("Details of the most recent processing."));
    if (m_node)
        m_detailsView->setHtml(m_node->toolTipHtml(false, true));
    details->addWidget(m_detailsView);

    connect(m_tabWidget, &QTabWidget::currentChanged, this, &ItemWidget::currentTabChanged);
}

void ItemWidget::buildStatusRow()
{
    auto *row = new QHBoxLayout;
    m_sizeLabel = new QLabel(this);
    m_sizeLabel->setObjectName(QStringLiteral("m_sizeLabel"));
    m_sizeLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    row->addWidget(m_sizeLabel);
    row->addStretch();
    m_statusIcon = new QLabel(this);
    m_statusIcon->setObjectName(QStringLiteral("m_statusIcon"));
    m_statusIcon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(m_statusIcon);
    // A long status (a two-input transform's counts) is cut rather than widening
    // the pane beyond its splitter.
    m_statusLabel = new LabelWithEllipsis(QString(), this);
    m_statusLabel->setObjectName(QStringLiteral("m_statusLabel"));
    m_statusLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    row->addWidget(m_statusLabel);
    m_dataLayout->addLayout(row);
    updateStatusRow();
}

void ItemWidget::updateStatusRow()
{
    if (!m_node)
        return;
    QString status;
    switch (m_node->status()) {
    case Node::Stale:
        status = isAutoRunOn() ? tr("Awaiting update") : tr("Run to update");
        break;
    case Node::Processing:
        status = tr("Processing...");
        break;
    case Node::UpToDate:
    case Node::Error:
        status = m_node->statusText();
        break;
    default:
        break;
    }
    m_statusLabel->setFullText(status);
    m_statusLabel->setVisible(!status.isEmpty());
    const int side = int(m_statusLabel->fontMetrics().height() * 0.9);
    m_statusIcon->setPixmap(statusIconPixmap(m_node->statusIconType(), side));
    m_sizeLabel->setText(m_node->isProcessed() ? m_node->sizeText() : QString());
}

void ItemWidget::fillMessagePage(int tab, QPlainTextEdit *view, bool warnings)
{
    if (!m_node || !m_node->hasRunMessages()) {
        m_tabWidget->setTabIcon(tab, QIcon());
        view->clear();
        return;
    }
    const QString text = warnings ? m_node->warningsText(false) : m_node->infoText(false);
    if (text.isEmpty()) {
        m_tabWidget->setTabIcon(tab, QIcon());
        view->setPlainText(tr("No messages"));
    } else {
        m_tabWidget->setTabIcon(tab, themedIcon(warnings ? QStringLiteral("warning-button@1x.png")
                                                         : QStringLiteral("info-button@1x.png")));
        view->setPlainText(text);
    }
}

void ItemWidget::storeOption(QWidget *editor, const std::function<void()> &store, bool changesData)
{
    if (!m_node)
        return;
    UndoGuard guard(changeText(editor));
    store();
    if (changesData)
        optionChanged(true);
    else
        emit changeNeedsSave();
}

void ItemWidget::processNewLocation(bool autoRun)
{
    if (!m_node)
        return;
    QPointer<ItemWidget> self(this);
    m_node->setStatus(Node::Stale, true);
    emit nodeStatusChanged();
    if (autoRun) {
        onProcessChanges();
        if (!self)
            return;
    } else {
        m_node->update();
        refresh();
    }
    emit changeNeedsSave();
}

void ItemWidget::addOptionRow(const QString &label, QWidget *editor)
{
    QLabel *labelWidget = label.isEmpty() ? nullptr : new QLabel(label, this);
    m_optionRows.append({labelWidget, editor});
}

QList<QWidget *> ItemWidget::optionEditors() const
{
    QList<QWidget *> editors;
    for (const OptionRow &row : m_optionRows) {
        if (row.editor)
            editors.append(row.editor);
    }
    return editors;
}

void ItemWidget::updateOptionRows(bool hideDisabled)
{
    SignalBlockerList blocker(this);
    while (m_optionsForm->rowCount() > 0) {
        const QFormLayout::TakeRowResult taken = m_optionsForm->takeRow(m_optionsForm->rowCount() - 1);
        delete taken.labelItem;
        delete taken.fieldItem;
    }
    for (const OptionRow &row : qAsConst(m_optionRows)) {
        QWidget *editor = row.editor;
        if (editor && (!hideDisabled || editor->isEnabledTo(m_optionsArea))) {
            // Shown once in the form: a first lay-out moves the editor into the
            // options area, which would hide it again until the event loop turns.
            if (row.label) {
                m_optionsForm->addRow(row.label, editor);
                // A blank label (a check box's, which carries its own text) keeps
                // the field beside the others, and takes no line of its own where
                // the field goes below it.
                row.label->setVisible(!row.label->text().trimmed().isEmpty());
            } else {
                m_optionsForm->addRow(editor);
            }
            editor->show();
        } else {
            if (row.label)
                row.label->hide();
            if (editor)
                editor->hide();
        }
    }
    updateGeometry();
}

void ItemWidget::updateEnabledByInputs()
{
    if (!m_node)
        return;
    const bool ready = m_node->inputsProcessed();
    m_optionsArea->setEnabled(ready);
    if (m_tabWidget)
        m_tabWidget->setEnabled(ready);
}

bool ItemWidget::startRun()
{
    if (isAutoRunOn()) {
        if (isPopupVisible()) {
            emit restartTimer();
            return false;
        }
        emit stopTimer();
    }
    QPointer<ItemWidget> self(this);
    QPointer<QWidget> focused = focusWidget();
    auto *scene = m_node ? qobject_cast<GraphScene *>(m_node->scene()) : nullptr;
    if (scene) {
        WaitCursor wait;
        stopProcessingRequested = false;
        scene->run(isAutoRunOn() ? 1 : 2, false);
        stopProcessingRequested = false;
    }
    // The run let the event loop turn: the user may have chosen another item.
    if (!self)
        return false;
    if (focused && isAncestorOf(focused))
        focused->setFocus(Qt::OtherFocusReason);
    return true;
}

void ItemWidget::processSelected()
{
    if (isAutoRunOn())
        emit stopTimer();
    markStale();
    onProcessChanges();
}

void ItemWidget::markStale()
{
    if (!m_node)
        return;
    m_node->setStatus(Node::Stale, true);
    refresh();
    emit nodeStatusChanged();
}

void ItemWidget::enableDataButtons(const QList<QToolButton *> &buttons)
{
    const bool hasData = m_dataView && m_node && m_node->isProcessed() && m_node->dataset()->columnCount() > 0;
    for (QToolButton *button : buttons) {
        if (button)
            button->setEnabled(hasData);
    }
    onUpdateRowValuesButtonStatus();
    onUpdateColFrequencyButtonStatus();
}

bool ItemWidget::isDataNodeProcessed() const
{
    return m_node && m_node->isProcessed();
}

bool ItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || watched == this || !watched->isWidgetType()
        || !isWindow() || !isFullScreen())
        return QFrame::eventFilter(watched, event);
    auto *window = static_cast<QWidget *>(watched);
    if (type == QEvent::Show && isActiveWindow() && window->isWindow()
        && window->windowModality() == Qt::ApplicationModal && !isOwnWidget(window)) {
        // A dialog or question the program opens while the full-size pane is the
        // window in use belongs to the pane's window, not to the main window: the
        // window manager brings up the window a dialog belongs to with it, and the
        // main window would come over the pane and stay there once the dialog is
        // closed. Told as it shows, before the window manager sees it.
        if (QWindow *handle = window->windowHandle())
            handle->setTransientParent(windowHandle());
        m_dialogOver = window;
    } else if (type == QEvent::Hide && window == m_dialogOver) {
        m_dialogOver = nullptr;
        // Once the dialog's own closing is done, the pane is in front and takes the
        // keys again, whichever window the window manager gives them to.
        QTimer::singleShot(0, this, [this] {
            if (isWindow() && isFullScreen() && isVisible()) {
                raise();
                activateWindow();
            }
        });
    }
    return QFrame::eventFilter(watched, event);
}

void ItemWidget::keyPressEvent(QKeyEvent *event)
{
    QFrame::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape && isFullScreen() && isWindow())
        onClickedFullscreen(false);
}

void ItemWidget::focusOutEvent(QFocusEvent *event)
{
    if (isAutoRunOn())
        emit flushTimer();
    QFrame::focusOutEvent(event);
}

void ItemWidget::leaveEvent(QEvent *event)
{
    if (isAutoRunOn() && !rect().contains(mapFromGlobal(QCursor::pos())))
        emit flushTimer();
    QFrame::leaveEvent(event);
}

void ItemWidget::closeEvent(QCloseEvent *event)
{
    if (isFullScreen()) {
        event->ignore();
        return;
    }
    QFrame::closeEvent(event);
}

bool ItemWidget::isOwnWidget(const QWidget *widget) const
{
    // Popups of the pane's controls are windows of their own, but still the pane's.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == this)
            return true;
    }
    return false;
}

void ItemWidget::onApplicationFocusChanged(QWidget *old, QWidget *now)
{
    // The pane itself losing the focus is handled by focusOutEvent.
    if (!old || old == this || !isOwnWidget(old) || (now && isOwnWidget(now)))
        return;
    if (isAutoRunOn())
        emit flushTimer();
}
