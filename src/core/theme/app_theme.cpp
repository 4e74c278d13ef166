#include "core/theme/app_theme.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/theme_notifier.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace {

QColor rgb(QRgb value)
{
    return QColor::fromRgba(value);
}

QFont::Weight qtWeight(int cssWeight)
{
    if (cssWeight >= 700)
        return QFont::Bold;
    if (cssWeight >= 600)
        return QFont::DemiBold;
    if (cssWeight >= 500)
        return QFont::Medium;
    return QFont::Normal;
}

constexpr QRgb kWhite = 0xFFFFFFFF;

ThemeTokens makeLight()
{
    const QColor primary = rgb(0xFF0F4376);
    const QColor text = rgb(0xFF1E293B);
    const QColor muted = rgb(0xFF64748B);
    const QColor faint = rgb(0xFF94A3B8);
    const QColor border = rgb(0xFFE2E8F0);
    const QColor fill = rgb(0xFFF1F5F9);
    ThemeTokens t{};
    t.dark = false;
    t.palette = {primary, rgb(kWhite), rgb(0xFFF66838), rgb(kWhite), rgb(0xFFEF4444), rgb(kWhite),
                 rgb(kWhite), text, rgb(0xFFF7FAFF), muted, faint, faint, border, fill};
    t.appBar = {primary, rgb(kWhite), {rgb(kWhite), 18, 600}};
    t.card = {rgb(kWhite), fill, rgb(0x1A0F4376), 6, 18, 16, 8};
    t.button = {primary, rgb(kWhite), primary, 24, 14, 10, {primary, 16, 600}, 16, 8, {primary, 14, 600}};
    t.field = {fill, border, primary, rgb(0xFFEF4444), primary, 1, 2, 10, 16, 14, {muted, 14, 400}, {faint, 14, 400}};
    t.navBar = {64, rgb(kWhite), AppColors::withAlpha(primary, 0.10), primary, muted, primary, faint, 11, 600, 500, 3};
    t.sideMenu = {264, rgb(kWhite), AppColors::withAlpha(primary, 0.10), primary, text, muted, muted, faint,
                  rgb(0xFFEF4444), 12, 14};
    t.snackbar = {text, rgb(kWhite), 14, 8};
    t.dialog = {rgb(kWhite), rgb(0x8A0F172A), 16, {text, 18, 600}, {muted, 14, 400}};
    t.chip = {fill, border, primary, rgb(0xFFF66838), QColor(Qt::transparent), rgb(kWhite), 12, 4, 8, {text, 12, 500}};
    t.tab = {primary, {primary, 14, 600}, {muted, 14, 400}};
    t.progress = {primary, rgb(0xFFE5E7EB)};
    t.divider = border;
    t.focusRing = AppColors::withAlpha(primary, 0.7);
    t.fabBackground = rgb(0xFFF66838);
    t.fabForeground = rgb(kWhite);
    t.text = {{text, 32, 700}, {text, 28, 700}, {text, 24, 600}, {text, 22, 600}, {text, 20, 600},
              {text, 18, 600}, {text, 16, 600}, {text, 14, 600}, {text, 12, 600}, {text, 16, 400},
              {text, 14, 400}, {muted, 12, 400}, {text, 14, 500}, {muted, 12, 500}, {faint, 10, 500}};
    return t;
}

ThemeTokens makeDark()
{
    const QColor primary = rgb(0xFF155B9A);
    const QColor surface = rgb(0xFF1E293B);
    const QColor text = rgb(0xFFE2E8F0);
    const QColor muted = rgb(0xFF94A3B8);
    const QColor hint = rgb(0xFF64748B);
    const QColor border = rgb(0xFF334155);
    const QColor fill = rgb(0xFF0F172A);
    ThemeTokens t{};
    t.dark = true;
    t.palette = {primary, rgb(kWhite), rgb(0xFFF66838), rgb(kWhite), rgb(0xFFEF4444), rgb(kWhite),
                 surface, text, fill, muted, hint, muted, border, fill};
    t.appBar = {surface, text, {text, 18, 600}};
    t.card = {surface, border, QColor(Qt::transparent), 0, 16, 16, 8};
    // Outlines and fills keep the dark brand blue; labels drawn in it on the slate surface
    // would fall far below readable contrast, so they take the lighter tint.
    t.button = {primary, rgb(kWhite), rgb(0xFF7DB3E8), 24, 14, 10, {primary, 16, 600}, 16, 8, {primary, 14, 600}};
    // The dark brand blue is a fine border but too dim for small text: the focused label is a
    // lighter tint of it.
    t.field = {fill, border, primary, rgb(0xFFEF4444), rgb(0xFF7DB3E8), 1, 2, 10, 16, 14, {muted, 14, 400}, {hint, 14, 400}};
    t.navBar = {64, surface, AppColors::withAlpha(primary, 0.20), rgb(kWhite), muted, rgb(kWhite), muted, 11, 600, 500, 3};
    // The brand blue alone is too dark on the slate surface: the selected row uses the
    // navigation bar's dark indicator and white, like the bottom bar.
    t.sideMenu = {264, surface, AppColors::withAlpha(primary, 0.32), rgb(kWhite), text, muted, muted, hint,
                  rgb(0xFFEF4444), 12, 14};
    // An inverse surface keeps the notice distinct from the dark page.
    t.snackbar = {text, surface, 14, 8};
    t.dialog = {surface, rgb(0xA3000000), 16, {text, 18, 600}, {muted, 14, 400}};
    t.chip = {fill, rgb(0xFF334155), primary, rgb(0xFFF66838), border, rgb(kWhite), 12, 4, 8, {text, 12, 500}};
    t.tab = {primary, {text, 14, 600}, {muted, 14, 400}};
    t.progress = {primary, border};
    t.divider = border;
    t.focusRing = rgb(0xFF7DB3E8);
    t.fabBackground = rgb(0xFFF66838);
    t.fabForeground = rgb(kWhite);
    t.text = {{text, 32, 700}, {text, 28, 700}, {text, 24, 600}, {text, 22, 600}, {text, 20, 600},
              {text, 18, 600}, {text, 16, 600}, {text, 14, 600}, {text, 12, 600}, {text, 16, 400},
              {text, 14, 400}, {muted, 12, 400}, {text, 14, 500}, {muted, 12, 500}, {muted, 10, 500}};
    return t;
}

bool g_dark = false;

void applyToApplication(const ThemeTokens &tokens)
{
    if (!qApp)
        return;
    QApplication::setPalette(AppTheme::palette(tokens));
    qApp->setStyleSheet(AppTheme::styleSheet(tokens));
}

QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

QFont TextStyle::font() const
{
    QFont f(QString::fromLatin1(AppTheme::fontFamily));
    f.setPixelSize(pixelSize);
    f.setWeight(qtWeight(weight));
    return f;
}

const ThemeTokens &AppTheme::light()
{
    static const ThemeTokens tokens = makeLight();
    return tokens;
}

const ThemeTokens &AppTheme::dark()
{
    static const ThemeTokens tokens = makeDark();
    return tokens;
}

const ThemeTokens &AppTheme::current()
{
    return g_dark ? dark() : light();
}

bool AppTheme::isDark()
{
    return g_dark;
}

void AppTheme::setDark(bool dark)
{
    if (dark == g_dark)
        return;
    g_dark = dark;
    applyToApplication(current());
    Q_EMIT ThemeNotifier::instance().changed();
}

QPalette AppTheme::palette(const ThemeTokens &t)
{
    const ThemePalette &p = t.palette;
    QPalette pal;
    pal.setColor(QPalette::Window, p.background);
    pal.setColor(QPalette::WindowText, p.onSurface);
    pal.setColor(QPalette::Base, p.surface);
    pal.setColor(QPalette::AlternateBase, p.fieldFill);
    pal.setColor(QPalette::Text, p.onSurface);
    pal.setColor(QPalette::PlaceholderText, p.faintText);
    pal.setColor(QPalette::Button, p.surface);
    pal.setColor(QPalette::ButtonText, p.onSurface);
    pal.setColor(QPalette::BrightText, p.onError);
    pal.setColor(QPalette::Highlight, p.primary);
    pal.setColor(QPalette::HighlightedText, p.onPrimary);
    pal.setColor(QPalette::Link, t.dark ? QColor::fromRgba(0xFF60A5FA) : p.primary);
    pal.setColor(QPalette::ToolTipBase, t.snackbar.background);
    pal.setColor(QPalette::ToolTipText, t.snackbar.foreground);
    pal.setColor(QPalette::Mid, p.border);
    pal.setColor(QPalette::Midlight, p.border);
    pal.setColor(QPalette::Light, p.surface);
    pal.setColor(QPalette::Dark, p.mutedText);
    pal.setColor(QPalette::Shadow, QColor(0, 0, 0, 60));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, p.faintText);
    return pal;
}

QString AppTheme::styleSheet(const ThemeTokens &t)
{
    const ThemePalette &p = t.palette;
    const QColor handle = t.dark ? QColor::fromRgba(0xFF475569) : QColor::fromRgba(0xFFCBD5E1);
    const QColor handleHover = t.dark ? p.mutedText : p.faintText;
    return QStringLiteral(
               "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
               "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }"
               "QScrollBar::handle { background: %1; border-radius: 3px; }"
               "QScrollBar::handle:vertical { min-height: 32px; margin: 0 1px; }"
               "QScrollBar::handle:horizontal { min-width: 32px; margin: 1px 0; }"
               "QScrollBar::handle:hover { background: %2; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
               "QToolTip { background: %3; color: %4; border: none; border-radius: 6px; padding: 4px 8px;"
               " font-family: Inter; font-size: 12px; }"
               "QMenu { background: %5; color: %6; border: 1px solid %7; border-radius: 10px; padding: 6px 0;"
               " font-family: Inter; font-size: 14px; }"
               "QMenu::item { padding: 8px 20px 8px 12px; background: transparent; }"
               "QMenu::item:selected { background: %8; }"
               "QMenu::item:disabled { color: %9; }"
               "QMenu::separator { height: 1px; background: %7; margin: 6px 0; }"
               "QMenu::icon { padding-left: 8px; }")
        .arg(css(handle), css(handleHover), css(t.snackbar.background), css(t.snackbar.foreground),
             css(p.surface), css(p.onSurface), css(p.border), css(AppColors::withAlpha(p.primary, t.dark ? 0.35 : 0.10)),
             css(p.faintText));
}

void AppTheme::install(QApplication &app)
{
    AppFonts::loadFirstFrame();
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    QFont base = light().text.bodyMedium.font();
    base.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(base);
    Q_UNUSED(app);
    applyToApplication(current());
}
