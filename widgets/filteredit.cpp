/*
 * Combines a style sheet with painting of its own to draw a rounded search field. updateStyle()
 * loads the icons and derives m_radius, which the paddings, paintEvent() and resizeEvent() all
 * build on, so their offsets must stay in step. Typing, setText() and clear() alike reach
 * updateCloseButton() through textChanged.
 */
#include "widgets/filteredit.h"

#include "core/options.h"
#include "core/ui/uihelpers.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

FilterEdit::FilterEdit(QWidget *parent, const QString &hint, bool compact)
    : QLineEdit(parent), m_hint(hint), m_clearButton(new QToolButton(this)), m_compact(compact)
{
    // Without its own cursor the button would inherit the line edit's text cursor.
    m_clearButton->setCursor(Qt::ArrowCursor);
    m_clearButton->setAutoFillBackground(false);
    m_clearButton->hide();
    connect(m_clearButton, &QToolButton::clicked, this, &QLineEdit::clear);
    connect(this, &QLineEdit::textChanged, this, &FilterEdit::updateCloseButton);
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    if (m_compact)
        setAttribute(Qt::WA_MacSmallSize);
    // Comes last: it needs the button, and takes the radius from a size hint that the small-size
    // attribute may change.
    updateStyle();
}

FilterEdit::~FilterEdit() = default;

void FilterEdit::setHint(const QString &hint)
{
    m_hint = hint;
    update();
}

void FilterEdit::updateStyle()
{
    m_searchIcon = themedPixmap(QStringLiteral("search.png"));
    m_cancelIcon = themedPixmap(QStringLiteral("search_cancel.png"));
    if (m_compact) {
        m_searchIcon = m_searchIcon.scaled(12, 12, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_cancelIcon = m_cancelIcon.scaled(12, 12, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    m_clearButton->setIcon(QIcon(m_cancelIcon));
    m_clearButton->setMaximumSize(m_cancelIcon.size());
    m_clearButton->setStyleSheet(
        QStringLiteral("QToolButton{ border: none; padding: 0px; height: %1px; width: %2px; margin: 0px; }")
            .arg(m_cancelIcon.height())
            .arg(m_cancelIcon.width()));

    // Half the hinted height less one: a hint of 24 gives 11, and with a 16 pixel icon a left
    // padding of 27.
    m_radius = std::max(0, sizeHint().height() / 2 - 1);
    const bool dark = effectiveUiTheme() == AppearanceDark;
    const QString background = dark ? QStringLiteral("#201F1F") : QStringLiteral("white");
    const QString border = dark ? QStringLiteral("#201F1F") : QStringLiteral("gray");
    setStyleSheet(QStringLiteral("QLineEdit{ padding-left: %1px;padding-right: %2px;background-color: %3;"
                                 "border-width: 1px;border-style: solid;border-color: %4;border-radius: %5px; }")
                      .arg(m_radius + m_searchIcon.width())
                      .arg(m_radius + m_cancelIcon.width())
                      .arg(background, border)
                      .arg(m_radius));

    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // Keeps room for the whole button: a hint of 16 and a frame of 1 give 16 + 2 + 2 = 20.
    const int least = m_clearButton->sizeHint().height() + 2 + 2 * frame;
    const QSize hinted = minimumSizeHint();
    setMinimumSize(std::max(hinted.width(), least), std::max(hinted.height(), least));
}

void FilterEdit::keyPressEvent(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape)
        clear();
}

void FilterEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    // Painted over the base class's output; with radius 11 and a 16 pixel icon it covers x 7 to
    // 22, inside the left padding.
    painter.drawPixmap(m_radius - 4, (height() - m_searchIcon.height()) / 2, m_searchIcon);
    if (text().isEmpty() && !hasFocus()) {
        painter.setPen(QColor(Qt::darkGray));
        painter.drawText(rect().translated(m_radius + 2 + m_searchIcon.width(), 0), Qt::AlignLeft | Qt::AlignVCenter,
                         m_hint);
    }
}

void FilterEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const QRect area = rect();
    // At width 200, radius 11 and a 16 pixel icon, x is 199 - 11 - 16 + 6 = 178, within the right
    // padding.
    m_clearButton->move(area.right() - m_radius - m_cancelIcon.width() + 6,
                        (area.bottom() - m_cancelIcon.height() + 1) / 2);
}

void FilterEdit::updateCloseButton(const QString &text)
{
    m_clearButton->setVisible(!text.isEmpty());
}
