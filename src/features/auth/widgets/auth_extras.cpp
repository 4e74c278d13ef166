/*
 * Draws and drives the small controls of the sign-in and registration pages. The picker and the
 * toggle share paintPill and follow the same path: a click starts a detached change in
 * SettingsProvider, and the widget refreshes itself in sync when the change is signalled back, not
 * in the click handler. Both call sync once at construction to set their first state. The version
 * label takes its text and style once and has no such path.
 */
#include "features/auth/widgets/auth_extras.h"
#include "core/localization/app_localizations.h"
#include "core/state/detached.h"

#include "core/settings/settings_provider.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/kit_paint.h"
#include "features/auth/widgets/auth_metrics.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>

namespace {

struct PillColors {
    QColor fill;
    QColor border;
};

// Read anew for each paint, so the pill takes the colours of the theme in force at that time.
PillColors pillColors()
{
    const ThemePalette &palette = AppTheme::current().palette;
    return {palette.fieldFill, palette.border};
}

// The shared background of the picker and the toggle: fill, 1-pixel border, focus ring.
void paintPill(QPainter &p, const QWidget &w, qreal radius)
{
    p.setRenderHint(QPainter::Antialiasing);
    const PillColors c = pillColors();
    // A 1-pixel pen is centred on its path, so the path is moved in by half a pixel. For a widget
    // 40 wide it runs from 0.5 to 39.5 and the border covers exactly the first and last pixel
    // columns.
    const QRectF r = QRectF(w.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(c.border, 1));
    p.setBrush(c.fill);
    p.drawRoundedRect(r, radius, radius);
    // The ring's radius shrinks by the same margin as its rectangle, which keeps its corners
    // parallel to the border.
    if (w.hasFocus())
        KitPaint::focusRing(
            p, r.adjusted(KitPaint::focusMargin, KitPaint::focusMargin, -KitPaint::focusMargin, -KitPaint::focusMargin),
            radius - KitPaint::focusMargin);
}

// One table feeds both the menu and the name lookup, and its order is the menu's order. A language
// added here appears in both.
const struct {
    const char *code;
    const char16_t *name;
} kLanguages[] = {
    {"en", u"English"}, {"ru", u"Русский"}, {"ky", u"Кыргызча"}, {"ur", u"اردو"}, {"fa", u"فارسی"},
};

} // namespace

AuthLanguagePicker::AuthLanguagePicker(QWidget *parent)
    : QAbstractButton(parent), m_settings(provider<SettingsProvider>())
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &AuthLanguagePicker::openMenu);
    if (m_settings)
        connect(m_settings, &SettingsProvider::languageChanged, this, &AuthLanguagePicker::sync);
    KitPaint::followTheme(this);
    sync();
}

const QStringList &AuthLanguagePicker::menuCodes()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid for callers.
    static const QStringList codes = [] {
        QStringList c;
        for (const auto &l : kLanguages)
            c << QString::fromLatin1(l.code);
        return c;
    }();
    return codes;
}

QString AuthLanguagePicker::nativeName(const QString &code)
{
    for (const auto &l : kLanguages)
        if (code == QLatin1String(l.code))
            return QString::fromUtf16(l.name);
    return code;
}

// The name's length decides the width: updateGeometry makes the layout ask for sizeHint again, and
// update repaints even if the size stays the same. Without settings the picker shows English.
void AuthLanguagePicker::sync()
{
    const QString name = nativeName(m_settings ? m_settings->languageCode() : QStringLiteral("en"));
    setText(name);
    setToolTip(name);
    setAccessibleName(name);
    updateGeometry();
    update();
}

QSize AuthLanguagePicker::sizeHint() const
{
    // This sum must list the same parts as paintEvent, measured in the same font. At exactly this
    // width the text rectangle there comes out as textWidth; leaving a part out here would cut the
    // name short.
    QFont f = AppTheme::current().text.labelLarge.font();
    const int textWidth = QFontMetrics(f).horizontalAdvance(text());
    namespace m = auth_metrics::language_picker;
    return {m::startPadding() + m::kIcon + m::iconGap() + textWidth + m::arrowGap() + m::kArrow + m::endPadding(),
            m::kHeight};
}

void AuthLanguagePicker::openMenu()
{
    // The menu runs an event loop of its own, during which this picker may be deleted (the page
    // replaced): the menu lives on the heap, goes with the picker, and nothing here is touched after.
    QPointer<AuthLanguagePicker> self(this);
    auto *menuOwner = new QMenu(this);
    QMenu &menu = *menuOwner;
    const QString current = m_settings ? m_settings->languageCode() : QStringLiteral("en");
    const QColor primary = AppTheme::current().palette.primary;
    QPixmap empty(18, 18);
    empty.fill(AppTheme::current().colors.transparent);
    for (const QString &code : menuCodes()) {
        // Every entry keeps a slot of the same width for the check mark so the names line up.
        const QIcon icon = code == current
            ? MaterialIcon::icon(QStringLiteral("check"), MaterialIcon::Style::Filled, primary, 18)
            : QIcon(empty);
        QAction *a = menu.addAction(icon, nativeName(code));
        a->setIconVisibleInMenu(true);
        // The choice is read back through this code, so the visible name does not have to be
        // translated into a code again.
        a->setData(code);
    }
    // The menu opens 4 pixels below the picker, from the edge where reading starts: x is 0 for
    // left-to-right and the full width for right-to-left. exec returns null when the menu is
    // closed without a choice.
    QAction *chosen = menu.exec(mapToGlobal(QPoint(isRightToLeft() ? width() : 0, height() + 4)));
    if (!self)
        return;
    // The code is copied out before the menu is deleted, because the chosen action belongs to the
    // menu and goes with it. An empty code stands for no choice.
    const QString code = chosen ? chosen->data().toString() : QString();
    delete menuOwner;
    if (!code.isEmpty() && m_settings) {
        QPointer<SettingsProvider> settings = m_settings;
        startDetached(settings->setLanguage(code), settings.data(), QStringLiteral("Language change"));
    }
}

void AuthLanguagePicker::paintEvent(QPaintEvent *)
{
    namespace m = auth_metrics::language_picker;
    QPainter p(this);
    paintPill(p, *this, m::kRadius);
    const ThemeTokens &t = AppTheme::current();
    const bool rtl = isRightToLeft();
    // Positions are worked out for left-to-right and mirrored here. In a picker 100 wide, an
    // 18-pixel icon at x 10 moves to 100 - 10 - 18 = 72 for right-to-left.
    auto visual = [&](QRect logical) { return QStyle::visualRect(layoutDirection(), rect(), logical); };
    MaterialIcon::paint(p, visual(QRect(m::startPadding(), m::kIconTop, m::kIcon, m::kIcon)),
                        QStringLiteral("language"), MaterialIcon::Style::Filled, m::kIcon, t.colors.brandForeground,
                        rtl);
    p.setFont(t.text.labelLarge.font());
    p.setPen(t.palette.onSurface);
    const int textStart = m::startPadding() + m::kIcon + m::iconGap();
    const int textEndRoom = m::arrowGap() + m::kArrow + m::endPadding();
    const QRect textRect = visual(QRect(textStart, 0, width() - textStart - textEndRoom, height()));
    p.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
    MaterialIcon::paint(p, visual(QRect(width() - m::kArrow - m::endPadding(), m::kArrowTop, m::kArrow, m::kArrow)),
                        QStringLiteral("arrow_drop_down"), MaterialIcon::Style::Filled, m::kArrow, t.palette.mutedText,
                        rtl);
}

AuthThemeToggle::AuthThemeToggle(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(auth_metrics::theme_toggle::kSize, auth_metrics::theme_toggle::kSize);
    connect(this, &QAbstractButton::clicked, this, &AuthThemeToggle::toggle);
    // The icon and the tooltip wait for this signal, so they also follow a theme change that was
    // made elsewhere.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, &AuthThemeToggle::sync);
    sync();
}

QString AuthThemeToggle::iconName() const
{
    return AppTheme::isDark() ? QStringLiteral("light_mode") : QStringLiteral("dark_mode");
}

void AuthThemeToggle::sync()
{
    // The tooltip names the theme a press leads to, not the current one, and must agree with
    // iconName and toggle.
    const QString tip = AppLocalizations::current().get(AppTheme::isDark() ? u"light_theme" : u"dark_theme");
    setToolTip(tip);
    setAccessibleName(tip);
    update();
}

void AuthThemeToggle::toggle()
{
    if (auto *settings = provider<SettingsProvider>()) {
        const ThemeMode next = AppTheme::isDark() ? ThemeMode::light : ThemeMode::dark;
        startDetached(settings->setThemeMode(next), settings, QStringLiteral("Theme change"));
    }
}

void AuthThemeToggle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The widget has a fixed square size, so a radius of half its height makes the pill a circle.
    paintPill(p, *this, height() / 2.0);
    MaterialIcon::paint(p, QRectF(rect()), iconName(), MaterialIcon::Style::Outlined, auth_metrics::theme_toggle::kIcon,
                        AppTheme::current().palette.onSurface);
}

AppVersionLabel::AppVersionLabel(QWidget *parent) : QLabel(parent)
{
    setText(versionText());
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    applyStyle(); // fixed colours: the same in both themes
}

QString AppVersionLabel::versionText()
{
    // The two-argument form of arg fills both places in one pass, so a percent sign in the version
    // is not taken for a placeholder. Version 1.4 with build 27 gives "v1.4 (27)". The build macro
    // must expand to a string literal, as QStringLiteral accepts nothing else.
    return QStringLiteral("v%1 (%2)").arg(QCoreApplication::applicationVersion(), QStringLiteral(VELMORA_BUILD_NUMBER));
}

void AppVersionLabel::applyStyle()
{
    const TextStyle &style = AppTheme::current().versionLabel;
    setFont(style.font());
    // Starts from the label's own palette so that only the text colour changes and the other roles
    // are kept.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, style.color);
    setPalette(pal);
}
