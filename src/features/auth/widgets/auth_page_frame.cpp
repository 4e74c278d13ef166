/*
 * Builds the shell that sign-in forms are placed in, and the box that reports a failed attempt.
 * The frame's constructor lays out the whole widget tree once; callers then add their own rows
 * through cardLayout() and addSwitchRow(), which share one layout, so the order of calls is the
 * order on screen. The error box is driven by setError() alone, which sets both its text and its
 * visibility. Both classes read their background colours from the theme at each paint, while
 * spacings and the error label's colour are read once, at construction.
 */
#include "features/auth/widgets/auth_page_frame.h"
#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"

#include "core/router/router.h"
#include "core/state/session_scope.h"
#include "core/theme/app_colors.h"
#include "core/widgets/card.h"
#include "core/widgets/icon_label.h"
#include "features/auth/widgets/auth_extras.h"
#include "features/auth/widgets/auth_metrics.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The height of the drawn window caption the page starts under.
constexpr int kCaptionHeight = 36;
// The sign-in card's own padding, roomier than a list card's.
constexpr int kCardPadding = 28;

} // namespace

AuthPageFrame::AuthPageFrame(int maxCardWidth, QWidget *parent)
    : QWidget(parent), m_card(new Card), m_cardLayout(new QVBoxLayout)
{
    // With a resizable content widget, the content fills the viewport when it is short, which
    // gives the stretches above and below the card room to centre it. When it is taller than the
    // viewport, it scrolls instead. The style sheet keeps the area and its content transparent, so
    // the colour from paintEvent() shows through.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *outer = new QVBoxLayout(this);
    // The scroll area starts under the caption's 36 pixels, so that its bar never runs under the
    // caption buttons (at the left in right-to-left layouts); the page shows through above it.
    outer->setContentsMargins(0, kCaptionHeight, 0, 0);
    outer->addWidget(scroll);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(AppTheme::current().spacing.xl, AppTheme::current().spacing.md,
                               AppTheme::current().spacing.xl, AppTheme::current().spacing.xxl);
    // The 1:100:1 stretches give the card nearly all the width until it reaches its maximum; the
    // side stretches then share the rest. With a maximum of 440 in a row of 1020, the card's share
    // would be 1000, so it stops at 440 and about 290 is left on each side.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_card, 100);
    row->addStretch(1);
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    scroll->setWidget(content);

    m_card->setMaximumWidth(maxCardWidth);
    m_card->setPadding(kCardPadding);
    m_card->setOuterMargins(QMargins(AppTheme::current().spacing.xsPlus, AppTheme::current().spacing.xsPlus,
                                     AppTheme::current().spacing.xsPlus, AppTheme::current().spacing.xsPlus));
    auto *body = new QVBoxLayout(m_card);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(AppTheme::current().spacing.md);
    auto *top = new QHBoxLayout;
    top->setSpacing(AppTheme::current().spacing.sm);
    top->addStretch(1);
    top->addWidget(new AuthThemeToggle);
    top->addWidget(new AuthLanguagePicker);
    body->addLayout(top);
    // m_cardLayout was made without a parent; this call gives it one. Callers' rows therefore land
    // under the toggle and picker row, whatever order they are added in.
    body->addLayout(m_cardLayout);
    m_cardLayout->setSpacing(AppTheme::current().spacing.mdPlus);
}

void AuthPageFrame::addSwitchRow(QWidget *question, QAbstractButton *link, const QString &location)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(AppTheme::current().spacing.xxs);
    row->addStretch(1);
    row->addWidget(question);
    row->addWidget(link);
    row->addStretch(1);
    m_cardLayout->addLayout(row);
    // The location is captured by value because the click comes long after this call returns. The
    // router is looked up at the click, and a click without one does nothing.
    connect(link, &QAbstractButton::clicked, this, [location] {
        if (auto *router = provider<Router>())
            router->go(location);
    });
}

void AuthPageFrame::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), AppTheme::current().colors.heroStart); }

AuthErrorBox::AuthErrorBox(bool bordered, bool withIcon, QWidget *parent)
    : QWidget(parent), m_bordered(bordered), m_label(new QLabel)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(AppTheme::current().spacing.md, AppTheme::current().spacing.smPlus,
                            AppTheme::current().spacing.md, AppTheme::current().spacing.smPlus);
    row->setSpacing(AppTheme::current().spacing.sm);
    if (withIcon) {
        auto *icon = new IconLabel(QStringLiteral("error_outline"), 20);
        icon->setColor(AppTheme::current().palette.error);
        row->addWidget(icon, 0, Qt::AlignTop);
    }
    m_label->setWordWrap(true);
    // Error text can hold angle brackets or other markup-like characters; plain text shows them
    // literally instead of letting the label detect rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label's palette is copied, changed and set back, so its other colour roles stay as they
    // were.
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, AppTheme::current().palette.error);
    m_label->setPalette(pal);
    row->addWidget(m_label, 1);
    setAccessibleName(AppLocalizations::current().get(u"error"));
    hide();
}

void AuthErrorBox::setError(const QString &text)
{
    m_label->setText(text);
    m_label->setAccessibleName(text);
    setVisible(!text.isEmpty());
}

// The label holds the one copy of the message, so this always agrees with what the box shows.
QString AuthErrorBox::text() const { return m_label->text(); }

void AuthErrorBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red = AppTheme::current().palette.error;
    namespace m = auth_metrics::error_box;
    p.setBrush(AppColors::withAlpha(red, m::kTint));
    p.setPen(m_bordered ? QPen(AppColors::withAlpha(red, m::kBorderAlpha), 1) : QPen(Qt::NoPen));
    // A pen 1 pixel wide is centred on its path, so the path is moved in by half a pixel. For a
    // box 200 wide it runs from 0.5 to 199.5, and the border covers the outermost pixels whole
    // instead of being cut at the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m::kRadius, m::kRadius);
}
