#include "core/widgets/app_bar.h"

#include "core/localization/app_localizations.h"
#include "core/router/app_router.h"
#include "core/router/router.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/plain_tooltip.h"

#include <QEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// Square of an icon button in the bar.
constexpr int kButtonBox = 44;

} // namespace

AppBar::AppBar(QWidget *parent) : AppBar(QString(), parent) {}

AppBar::AppBar(const QString &title, QWidget *parent)
    : QWidget(parent),
      m_leadingButton(
          new IconButton(QStringLiteral("arrow_back"), AppLocalizations::current().get(u"chat_back"), this)),
      m_titleLabel(new QLabel(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Made first so that it leads the Tab order; hidden until a page asks for it.
    m_leadingButton->hide();
    connect(m_leadingButton, &QAbstractButton::clicked, this, &AppBar::onLeadingClicked);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setAccessibleName(title);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, &AppBar::applyTheme);
    applyTheme();
    setTitle(title);
}

int AppBar::toolbarHeight() { return AppTheme::current().appBar.height; }

void AppBar::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setAccessibleName(title);
    // Pages call this again when the language changes; the leading button's name follows it.
    if (m_leading == Leading::Close)
        m_leadingButton->setToolTipText(AppLocalizations::current().get(u"close"));
    relayout();
}

void AppBar::onLeadingClicked()
{
    // A screen whose back does more than go back (a guard, a confirmation, a fixed destination)
    // connects its own handler; every other back arrow goes back the router's way.
    if (m_leading == Leading::Back && !isSignalConnected(QMetaMethod::fromSignal(&AppBar::leadingClicked))) {
        if (Router *router = provider<Router>())
            AppRouter::back(*router);
        return;
    }
    Q_EMIT leadingClicked();
}

void AppBar::setLeading(Leading leading)
{
    m_leading = leading;
    if (leading == Leading::Back) {
        m_leadingButton->setIconName(QStringLiteral("arrow_back"));
        m_leadingButton->setToolTipText(AppLocalizations::current().get(u"chat_back"));
    } else if (leading == Leading::Close) {
        m_leadingButton->setIconName(QStringLiteral("close"));
        m_leadingButton->setToolTipText(AppLocalizations::current().get(u"close"));
    }
    m_leadingButton->setVisible(leading != Leading::None);
    relayout();
}

QAbstractButton *AppBar::leadingButton() const { return m_leading == Leading::None ? nullptr : m_leadingButton; }

QAbstractButton *AppBar::addAction(const QString &iconName, const QString &toolTip)
{
    auto *button = new IconButton(iconName, toolTip, this);
    button->setIconSizes(AppTheme::current().appBar.iconSize, kButtonBox);
    button->setIconColor(AppTheme::current().appBar.foreground);
    addActionWidget(button);
    return button;
}

void AppBar::addActionWidget(QWidget *widget)
{
    widget->setParent(this);
    m_actions.append(widget);
    widget->show();
    relayout();
}

void AppBar::setBottom(QWidget *bottom)
{
    if (m_bottom == bottom)
        return;
    delete m_bottom.data();
    m_bottom = bottom;
    if (bottom) {
        bottom->setParent(this);
        bottom->show();
    }
    updateGeometry();
    relayout();
}

QSize AppBar::sizeHint() const
{
    int h = toolbarHeight();
    if (m_bottom)
        h += m_bottom->hasHeightForWidth() ? m_bottom->heightForWidth(std::max(width(), 1))
                                           : m_bottom->sizeHint().height();
    return {400, h};
}

QSize AppBar::minimumSizeHint() const
{
    // The caption gap plus the leading button: the narrowest window (380) still fits the title.
    const SpacingTokens &space = AppTheme::current().spacing;
    return {space.captionGap + kButtonBox + 2 * space.sm, sizeHint().height()};
}

void AppBar::applyTheme()
{
    const AppBarTokens &bar = AppTheme::current().appBar;
    m_titleLabel->setFont(bar.title.font());
    QPalette pal = m_titleLabel->palette();
    pal.setColor(QPalette::WindowText, bar.title.color);
    m_titleLabel->setPalette(pal);
    m_leadingButton->setIconSizes(bar.iconSize, kButtonBox);
    m_leadingButton->setIconColor(bar.foreground);
    for (const QPointer<QWidget> &w : std::as_const(m_actions))
        if (auto *button = qobject_cast<IconButton *>(w.data()))
            button->setIconColor(bar.foreground);
    updateGeometry();
    relayout();
    update();
}

void AppBar::relayout()
{
    const int h = toolbarHeight();
    const int w = width();
    const SpacingTokens &space = AppTheme::current().spacing;
    // Room between the bar's start and the leading button, between actions, and around the title.
    const int kEdge = space.sm, kActionGap = space.xs, kTitleGap = space.lg;
    const int gap = space.captionGap;
    // Positions are worked out left to right as in a left-to-right layout, then mirrored.
    auto place = [this](QWidget *widget, const QRect &logical) {
        widget->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
    };

    int start = kEdge;
    if (m_leading != Leading::None) {
        place(m_leadingButton, QRect(start, (h - kButtonBox) / 2, kButtonBox, kButtonBox));
        start += kButtonBox;
    }

    int end = w - gap; // nothing at or past this point: the caption buttons are drawn there
    for (auto it = m_actions.crbegin(); it != m_actions.crend(); ++it) {
        QWidget *action = *it;
        if (!action || !action->isVisibleTo(this))
            continue;
        const QSize s = action->sizeHint().boundedTo(QSize(w, h));
        end -= s.width();
        place(action, QRect(end, (h - s.height()) / 2, s.width(), s.height()));
        end -= kActionGap;
    }

    // The title is centred on the whole bar when it fits there, else pushed into the free room
    // between the leading button and the actions, and cut with an ellipsis when even that is short.
    const int roomStart = start + kTitleGap;
    // Without actions the title may run under the caption's empty drag part, up to its button panel
    // (three 32-pixel buttons, 3 inside and 6 + 3 from the window's edge): it takes no clicks.
    constexpr int kCaptionPanel = 3 * 32 + 2 * 3 + 6 + 3;
    const int titleEnd = end == w - gap ? w - kCaptionPanel : end + kActionGap;
    const int roomEnd = std::max(roomStart, titleEnd - kTitleGap);
    const QFontMetrics fm(m_titleLabel->font());
    const int room = roomEnd - roomStart;
    const QString shown = fm.elidedText(m_title, Qt::ElideRight, room);
    m_titleLabel->setText(shown);
    setPlainToolTip(m_titleLabel, shown == m_title ? QString() : m_title);
    // The label is widened by the ink that a tall script face (Nastaliq) draws past the text's box.
    const QMargins ink = AppTheme::inkMargins(m_titleLabel->font().pixelSize());
    const int textWidth = std::min(room, fm.horizontalAdvance(shown) + 2);
    int left = (w - textWidth) / 2;
    left = std::clamp(left, roomStart, std::max(roomStart, roomEnd - textWidth));
    m_titleLabel->setContentsMargins(ink.left(), 0, ink.right(), 0);
    place(m_titleLabel, QRect(left - ink.left(), 0, textWidth + ink.left() + ink.right(), h));

    if (m_bottom)
        m_bottom->setGeometry(0, h, w, height() - h);
}

void AppBar::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), AppTheme::current().appBar.background); }

void AppBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void AppBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        relayout();
}

bool AppBar::event(QEvent *event)
{
    // A child's size hint changed (an action's text, the bottom widget's height).
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        relayout();
    }
    return QWidget::event(event);
}
