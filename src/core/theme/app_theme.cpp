/*
 * Builds the light and dark token sets, keeps which one is in force, and pushes the result into
 * QApplication. Each set takes its colours from its own builder and its sizes from one shared
 * table, is built on first use and then stays constant. Two pieces of state change at run time:
 * the dark flag and the list of font families. Setting either stores the new value first, then
 * rebuilds the application palettes and style sheet, and notifies listeners last, so a listener
 * that reads the theme sees the new state. Fonts are made on request from the family list, so the
 * token sets need no rebuild when the language changes.
 */
#include "core/theme/app_theme.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/theme_notifier.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include <cmath>

namespace {

// Values are 0xAARRGGBB and the alpha byte counts: 0x1A0F4376 is the blue 0F4376 at alpha 26 of
// 255, about 10 %. A colour written with six digits only would have alpha 0 and come out fully
// transparent.
QColor rgb(QRgb value) { return QColor::fromRgba(value); }

// Maps a CSS-like weight to the nearest Qt step at or below it, so 650 gives DemiBold and anything
// under 500 gives Normal. The tests run from heavy to light because the first match wins.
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

// Colour, size and weight are all set here, so styles built this way do not rely on the 14 px, 400
// defaults of TextStyle.
TextStyle style(const QColor &color, int pixelSize, int weight)
{
    return {.color = color, .pixelSize = pixelSize, .weight = weight};
}

// The type scale is the same in both themes; only its three text colours differ.
TextStyles typeScale(const QColor &text, const QColor &muted, const QColor &faint)
{
    // Muted goes to the small body and medium label styles, faint to the smallest label alone. The
    // dark theme passes its muted grey for both, so there the 10 px label is no dimmer than the 12
    // px one.
    return {
        .displayLarge = style(text, 32, 700),
        .displayMedium = style(text, 28, 700),
        .displaySmall = style(text, 24, 600),
        .headlineLarge = style(text, 22, 600),
        .headlineMedium = style(text, 20, 600),
        .headlineSmall = style(text, 18, 600),
        .titleLarge = style(text, 16, 600),
        .titleMedium = style(text, 14, 600),
        .titleSmall = style(text, 12, 600),
        .bodyLarge = style(text, 16, 400),
        .bodyMedium = style(text, 14, 400),
        .bodySmall = style(muted, 12, 400),
        .labelLarge = style(text, 14, 500),
        .labelMedium = style(muted, 12, 500),
        .labelSmall = style(faint, 10, 500),
    };
}

// The drawn caption sits over whatever the page paints in its corner, so it has one look.
CaptionTokens caption()
{
    // The alphas are out of 255: the icon at 242 is about 95 % white, the hover fill at 56 about
    // 22 % and the focus ring at 160 about 63 %. Being translucent, they blend with whatever lies
    // below instead of needing a variant for each theme.
    return {
        .panel = QColor(0, 0, 0, 107), // black at 42 %
        .icon = QColor(255, 255, 255, 242),
        .hover = QColor(255, 255, 255, 56),
        .closeHover = rgb(AppColors::captionCloseHover),
        .focus = QColor(255, 255, 255, 160),
        .panelRadius = 11,
        .buttonRadius = 8,
    };
}

// One size table for both themes: a theme switch changes colours only. The one exception is the
// card's shape, which follows its shadow: raised with a shadow on the light page, flat with a
// hairline border on the dark one (a shadow does not read there), with a slightly tighter corner.
struct TypeSize {
    int pixelSize;
    int weight;
};

// Radius and elevation travel together so that a theme picks a whole shape and cannot mix the
// corner of one with the shadow of the other.
struct CardShape {
    int radius;
    int elevation;
};

// A compile-time table whose values are the default initialisers of its nested structs. An entry
// added here reaches no widget until withSizes() copies it into the tokens.
constexpr struct {
    struct {
        int height = 56;
        int iconSize = 24;
        TypeSize title{18, 600};
    } appBar;
    struct {
        // The light theme passes this shape to withSizes(), the dark theme the next one: 18 px
        // corners with a shadow reaching 6 px, against 16 px corners and no shadow.
        CardShape raised{18, 6};
        CardShape flat{16, 0};
        int marginH = 16;
        int marginV = 8;
    } card;
    struct {
        int padH = 24;
        int padV = 14;
        int radius = 10;
        TypeSize label{16, 600};
        int textPadH = 16;
        int textPadV = 8;
        TypeSize textLabel{14, 600};
    } button;
    struct {
        int borderWidth = 1;
        int focusedBorderWidth = 2;
        int radius = 10;
        int padH = 16;
        int padV = 14;
        TypeSize label{14, 400};
        TypeSize hint{14, 400};
    } field;
    struct {
        int height = 64;
        int labelPixelSize = 11;
        int selectedWeight = 600;
        int unselectedWeight = 500;
        int elevation = 3;
    } navBar;
    struct {
        int width = 264;
        int indicatorRadius = 12;
        int labelPixelSize = 14;
    } sideMenu;
    struct {
        int pixelSize = 14;
        int radius = 8;
    } snackbar;
    struct {
        int radius = 16;
        TypeSize title{18, 600};
        TypeSize content{14, 400};
    } dialog;
    struct {
        int padH = 12;
        int padV = 4;
        int radius = 8;
        TypeSize label{12, 500};
    } chip;
    struct {
        TypeSize selected{14, 600};
        TypeSize unselected{14, 400};
    } tab;
    TypeSize versionLabel{12, 400};
    // This group holds sizes only, so it uses the token type itself and is copied in one
    // assignment. The other groups share their token structs with colours and have to be copied
    // field by field.
    SpacingTokens spacing{.xxs = 2,
                          .xs = 4,
                          .xsPlus = 6,
                          .sm = 8,
                          .smPlus = 10,
                          .md = 12,
                          .mdPlus = 14,
                          .lg = 16,
                          .lgPlus = 20,
                          .xl = 24,
                          .xxl = 32,
                          .contentMaxWidth = 640,
                          .captionGap = 200};
} kSizes;

// Writes only size and weight. The colour the theme builder chose stays, which is why withSizes()
// must not assign a whole TextStyle.
void setSize(TextStyle &style, TypeSize size)
{
    style.pixelSize = size.pixelSize;
    style.weight = size.weight;
}

// Fills every size of `t`, whose colours the theme has set, from the one table.
ThemeTokens withSizes(ThemeTokens t, CardShape cardShape)
{
    // The token set arrives by value, so the caller's colours are not touched and the filled copy
    // is returned. A plain size missing from these assignments would stay at the zero it got when
    // the builder left it out.
    t.appBar.height = kSizes.appBar.height;
    t.appBar.iconSize = kSizes.appBar.iconSize;
    setSize(t.appBar.title, kSizes.appBar.title);

    // The shape comes from the parameter rather than straight from the table, as it is the one
    // size that differs between themes. The margins below are shared.
    t.card.radius = cardShape.radius;
    t.card.elevation = cardShape.elevation;
    t.card.marginH = kSizes.card.marginH;
    t.card.marginV = kSizes.card.marginV;

    t.button.padH = kSizes.button.padH;
    t.button.padV = kSizes.button.padV;
    t.button.radius = kSizes.button.radius;
    setSize(t.button.label, kSizes.button.label);
    t.button.textPadH = kSizes.button.textPadH;
    t.button.textPadV = kSizes.button.textPadV;
    setSize(t.button.textLabel, kSizes.button.textLabel);

    t.field.borderWidth = kSizes.field.borderWidth;
    t.field.focusedBorderWidth = kSizes.field.focusedBorderWidth;
    t.field.radius = kSizes.field.radius;
    t.field.padH = kSizes.field.padH;
    t.field.padV = kSizes.field.padV;
    setSize(t.field.label, kSizes.field.label);
    setSize(t.field.hint, kSizes.field.hint);

    t.navBar.height = kSizes.navBar.height;
    t.navBar.labelPixelSize = kSizes.navBar.labelPixelSize;
    t.navBar.selectedWeight = kSizes.navBar.selectedWeight;
    t.navBar.unselectedWeight = kSizes.navBar.unselectedWeight;
    t.navBar.elevation = kSizes.navBar.elevation;

    t.sideMenu.width = kSizes.sideMenu.width;
    t.sideMenu.indicatorRadius = kSizes.sideMenu.indicatorRadius;
    t.sideMenu.labelPixelSize = kSizes.sideMenu.labelPixelSize;

    t.snackbar.pixelSize = kSizes.snackbar.pixelSize;
    t.snackbar.radius = kSizes.snackbar.radius;

    t.dialog.radius = kSizes.dialog.radius;
    setSize(t.dialog.title, kSizes.dialog.title);
    setSize(t.dialog.content, kSizes.dialog.content);

    t.chip.padH = kSizes.chip.padH;
    t.chip.padV = kSizes.chip.padV;
    t.chip.radius = kSizes.chip.radius;
    setSize(t.chip.label, kSizes.chip.label);

    setSize(t.tab.selected, kSizes.tab.selected);
    setSize(t.tab.unselected, kSizes.tab.unselected);
    setSize(t.versionLabel, kSizes.versionLabel);
    // The caption and the type scale are absent from these assignments because their own helpers
    // have already given them complete sizes.
    t.spacing = kSizes.spacing;
    return t;
}

// The light theme's colours; its sizes come from the table.
ThemeTokens makeLight()
{
    const QColor white = rgb(kWhite);
    const QColor primary = rgb(0xFF0F4376);
    // Darker than the brand orange #F66838, under which white text reaches only 3.0:1.
    const QColor accent = rgb(0xFFC2410C);
    // #EF4444 is 3.8:1 on white; this red keeps 4.5:1 on its own 10 % tint too.
    const QColor error = rgb(0xFFC62828);
    const QColor text = rgb(0xFF1E293B);
    // Both greys read at 4.5:1 on the field and tile fill #F1F5F9, not only on white (the
    // former #64748B and #94A3B8 gave 4.3:1 and 2.3:1 there).
    const QColor muted = rgb(0xFF5B6B80);
    // Also used for unselected navigation icons and the side menu heading, so changing it reaches
    // further than hint text.
    const QColor faint = rgb(0xFF607086);
    const QColor border = rgb(0xFFE2E8F0);
    // Doubles as the card border and the chip background. Darkening it lowers the contrast of the
    // muted and faint greys that are drawn on it.
    const QColor fill = rgb(0xFFF1F5F9);
    // The initialisers name members in the order the structs declare them, as C++ requires, so a
    // reordered struct means reordering here too. Plain sizes left out start at zero, and a text
    // style given only a colour starts at 14 px and weight 400, until withSizes() sets the real
    // values.
    const ThemeTokens colours{
        .dark = false,
        .palette = {.primary = primary,
                    .onPrimary = white,
                    .secondary = accent,
                    .onSecondary = white,
                    .error = error,
                    .onError = white,
                    .surface = white,
                    .onSurface = text,
                    .background = rgb(0xFFF7FAFF),
                    .mutedText = muted,
                    .faintText = faint,
                    .unselectedIcon = faint,
                    .border = border,
                    .fieldFill = fill},
        .appBar = {.background = primary, .foreground = white, .title = {.color = white}},
        .card = {.background = white, .border = fill, .shadow = rgb(0x1A0F4376)},
        .button = {.accent = primary,
                   .onAccent = white,
                   .accentText = primary,
                   .label = {.color = primary},
                   .textLabel = {.color = primary}},
        .field = {.fill = fill,
                  .border = border,
                  .focusedBorder = primary,
                  .errorBorder = error,
                  .focusedLabel = primary,
                  .label = {.color = muted},
                  .hint = {.color = faint}},
        .navBar = {.background = white,
                   .indicator = AppColors::withAlpha(primary, 0.10),
                   .selectedLabel = primary,
                   .unselectedLabel = muted,
                   .selectedIcon = primary,
                   .unselectedIcon = faint},
        .sideMenu = {.background = white,
                     .indicator = AppColors::withAlpha(primary, 0.10),
                     .selectedIcon = primary,
                     .selectedLabel = text,
                     .unselectedIcon = muted,
                     .unselectedLabel = muted,
                     .heading = faint,
                     .danger = error},
        .snackbar = {.background = text, .foreground = white},
        .dialog
        = {.background = white, .scrim = rgb(0x8A0F172A), .title = {.color = text}, .content = {.color = muted}},
        .chip = {.background = fill,
                 .disabled = border,
                 .selected = primary,
                 .secondarySelected = accent,
                 .border = QColor(Qt::transparent),
                 .selectedLabel = white,
                 .label = {.color = text}},
        .tab = {.indicator = primary, .selected = {.color = primary}, .unselected = {.color = muted}},
        .progress = {.indicator = primary, .track = rgb(0xFFE5E7EB)},
        .divider = border,
        .focusRing = AppColors::withAlpha(primary, 0.7),
        .fabBackground = accent,
        .fabForeground = white,
        // The muted grey rather than the faint one: small text on white needs 4.5:1 (2.6:1 before).
        .versionLabel = {.color = muted},
        .caption = caption(),
        .text = typeScale(text, muted, faint),
        .colors = ThemeColors::light(),
    };
    return withSizes(colours, kSizes.card.raised);
}

// The dark theme's colours; its sizes come from the table.
ThemeTokens makeDark()
{
    const QColor white = rgb(kWhite);
    const QColor primary = rgb(0xFF155B9A);
    // The dark brand blue is a fine fill and border but too dim for small text on slate: labels,
    // outlines' text and focus marks take this lighter tint of it.
    const QColor primaryTint = rgb(0xFF7DB3E8);
    // The fill under white text; the bright orange stays for icons and marks (colors.accentForeground).
    const QColor accent = rgb(0xFFC2410C);
    // #EF4444 is 3.9:1 on the card.
    const QColor error = rgb(0xFFF87171);
    // Lighter than the page colour below, so a card or bar stands out by its fill and needs no
    // shadow.
    const QColor surface = rgb(0xFF1E293B);
    const QColor text = rgb(0xFFE2E8F0);
    const QColor muted = rgb(0xFF94A3B8);
    // #64748B was 3.1:1 on the card.
    const QColor hint = rgb(0xFF8794A9);
    const QColor border = rgb(0xFF334155);
    // One value serves as page background, field fill and chip fill. A field or chip drawn
    // directly on the page therefore shows only through its border.
    const QColor fill = rgb(0xFF0F172A);
    // Follows the same member order as the light set. A colour added to the token structs has to
    // be given in both builders, since one left out becomes an invalid QColor without a compile
    // error.
    const ThemeTokens colours{
        .dark = true,
        .palette = {.primary = primary,
                    .onPrimary = white,
                    .secondary = accent,
                    .onSecondary = white,
                    .error = error,
                    .onError = white,
                    .surface = surface,
                    .onSurface = text,
                    .background = fill,
                    .mutedText = muted,
                    .faintText = hint,
                    .unselectedIcon = muted,
                    .border = border,
                    .fieldFill = fill},
        .appBar = {.background = surface, .foreground = text, .title = {.color = text}},
        .card = {.background = surface, .border = border, .shadow = QColor(Qt::transparent)},
        .button = {.accent = primary,
                   .onAccent = white,
                   .accentText = primaryTint,
                   .label = {.color = primary},
                   .textLabel = {.color = primary}},
        .field = {.fill = fill,
                  .border = border,
                  .focusedBorder = primary,
                  .errorBorder = error,
                  .focusedLabel = primaryTint,
                  .label = {.color = muted},
                  .hint = {.color = hint}},
        .navBar = {.background = surface,
                   .indicator = AppColors::withAlpha(primary, 0.20),
                   .selectedLabel = white,
                   .unselectedLabel = muted,
                   .selectedIcon = white,
                   .unselectedIcon = muted},
        // The brand blue alone is too dark on the slate surface: the selected row uses the
        // navigation bar's dark indicator and white, like the bottom bar.
        .sideMenu = {.background = surface,
                     .indicator = AppColors::withAlpha(primary, 0.32),
                     .selectedIcon = white,
                     .selectedLabel = text,
                     .unselectedIcon = muted,
                     .unselectedLabel = muted,
                     .heading = hint,
                     .danger = error},
        // An inverse surface keeps the notice distinct from the dark page.
        .snackbar = {.background = text, .foreground = surface},
        .dialog
        = {.background = surface, .scrim = rgb(0xA3000000), .title = {.color = text}, .content = {.color = muted}},
        .chip = {.background = fill,
                 .disabled = border,
                 .selected = primary,
                 .secondarySelected = accent,
                 .border = border,
                 .selectedLabel = white,
                 .label = {.color = text}},
        .tab = {.indicator = primary, .selected = {.color = text}, .unselected = {.color = muted}},
        .progress = {.indicator = primary, .track = border},
        .divider = border,
        .focusRing = primaryTint,
        .fabBackground = accent,
        .fabForeground = white,
        // The version line keeps the light theme's grey: it reads on both pages.
        .versionLabel = {.color = rgb(0xFF94A3B8)},
        .caption = caption(),
        .text = typeScale(text, muted, muted),
        .colors = ThemeColors::dark(),
    };
    // Elevation 0 goes with the transparent card shadow set above, so neither the reach nor the
    // colour of a shadow remains in this theme.
    return withSizes(colours, kSizes.card.flat);
}

// Starts light. It is plain unguarded state, to be changed on the GUI thread like the QApplication
// settings that follow from it.
bool g_dark = false;

// Returns the one shared list by reference, and setLanguage() replaces it through that reference.
// It starts as Inter alone, so fonts can be made before a language is chosen. It must not become
// empty, because inkMargins() reads its first entry.
QStringList &families()
{
    static QStringList current{QString::fromLatin1(AppTheme::fontFamily)};
    return current;
}

QFont baseFont()
{
    // The light set serves for either theme, because the font carries no colour and the type scale
    // has the same sizes in both: 14 px at weight 400. The families are read during this call, so
    // a language change must store its list before calling it.
    QFont base = AppTheme::light().text.bodyMedium.font();
    base.setHintingPreference(QFont::PreferNoHinting);
    return base;
}

void applyToApplication(const ThemeTokens &tokens)
{
    // Without an application object there is nothing to apply to. The flag or family list is
    // already stored by then, and install() applies it later.
    if (!qApp)
        return;
    // The general palette has to come first: setting it without a class name overrides palettes
    // set earlier for single classes, which would undo the two toggle palettes below.
    QApplication::setPalette(AppTheme::palette(tokens));
    // Radio buttons and check boxes take their outline from the window colour (see NamedColors).
    QPalette toggles = AppTheme::palette(tokens);
    // Only the window role differs from the general palette, so the labels of these controls keep
    // the theme's normal text colours.
    toggles.setColor(QPalette::Window, tokens.colors.toggleOutlineBase);
    QApplication::setPalette(toggles, "QRadioButton");
    QApplication::setPalette(toggles, "QCheckBox");
    // Comes on every theme or language change, as the sheet holds literal colours and family names
    // rather than references to the tokens.
    qApp->setStyleSheet(AppTheme::styleSheet(tokens));
}

// Builds the value for a font-family rule, in fallback order. Each name is quoted because some
// contain spaces: with Urdu in force the result is "Noto Nastaliq Urdu", "Inter".
QString cssFamilies()
{
    QStringList quoted;
    for (const QString &f : families())
        quoted << QLatin1Char('"') + f + QLatin1Char('"');
    return quoted.join(QLatin1String(", "));
}

// Writes the alpha as an integer from 0 to 255, not as a fraction: the light primary 0xFF0F4376
// becomes rgba(15,67,118,255).
QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

// Takes the families in force at the time of the call. A font kept by a widget does not follow a
// later language change, so it has to be requested again after ThemeNotifier::changed(). The
// style's colour is not part of the font and must be set on the painter separately.
QFont TextStyle::font() const
{
    QFont f;
    f.setFamilies(AppTheme::fontFamilies());
    f.setPixelSize(pixelSize);
    f.setWeight(qtWeight(weight));
    return f;
}

// Built on the first call and kept until the program ends, so references to it stay valid. The
// same holds for the dark set.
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

// The reference names one fixed set. Code that holds on to it across setDark() keeps reading the
// previous theme, so it should be fetched anew for each paint.
const ThemeTokens &AppTheme::current() { return g_dark ? dark() : light(); }

const QStringList &AppTheme::fontFamilies() { return families(); }

void AppTheme::setLanguage(const QString &languageCode)
{
    // Registers the faces before any font names them, so that text laid out after the change can
    // find them. The result is not checked; the family list is set either way.
    AppFonts::ensureLanguage(languageCode);
    QStringList wanted = AppFonts::familiesFor(languageCode);
    // Two languages with the same list, such as two that use Inter alone, cost no restyling and
    // send no signal.
    if (wanted == families())
        return;
    // Must precede baseFont() and the style sheet, which both read this list.
    families() = std::move(wanted);
    if (qApp)
        QApplication::setFont(baseFont());
    // The colours are unchanged here, but the tooltip and menu rules spell out the font families,
    // so the sheet has to be built again.
    applyToApplication(current());
    Q_EMIT ThemeNotifier::instance().changed();
}

QMargins AppTheme::inkMargins(int pixelSize)
{
    // The first family is the script's own face, the one whose ink may leave its box. Inter, when
    // it follows, does not affect the margins.
    const AppFonts::InkOverhang ink = AppFonts::inkOverhang(families().constFirst());
    // Rounds up so that a fraction of a pixel is not clipped. An overhang of 0.33 em sideways and
    // 0.2 em below at 14 px is 4.62 and 2.8, giving 5 px on each side and 3 px at the bottom; zero
    // stays zero. The top gets no room.
    const int side = int(std::ceil(ink.sideways * pixelSize));
    return {side, 0, side, int(std::ceil(ink.below * pixelSize))};
}

bool AppTheme::isDark() { return g_dark; }

void AppTheme::setDark(bool dark)
{
    // Setting the theme already in force does nothing, so callers may repeat the call without
    // causing a restyle.
    if (dark == g_dark)
        return;
    g_dark = dark;
    applyToApplication(current());
    Q_EMIT ThemeNotifier::instance().changed();
}

QPalette AppTheme::palette(const ThemeTokens &t)
{
    // Maps the tokens to Qt's roles for widgets that paint from the palette. It reads only its
    // argument, so it can build a palette for a theme that is not in force.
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
    // The dark primary is too dim for small text, so links take a lighter blue there.
    pal.setColor(QPalette::Link, t.dark ? QColor::fromRgba(0xFF60A5FA) : p.primary);
    // Tooltips share the snackbar colours, here and in the style sheet; the two places need to
    // stay in step.
    pal.setColor(QPalette::ToolTipBase, t.snackbar.background);
    pal.setColor(QPalette::ToolTipText, t.snackbar.foreground);
    pal.setColor(QPalette::Mid, p.border);
    pal.setColor(QPalette::Midlight, p.border);
    pal.setColor(QPalette::Light, p.surface);
    pal.setColor(QPalette::Dark, p.mutedText);
    pal.setColor(QPalette::Shadow, QColor(0, 0, 0, 60));
    // Has to follow the calls above, because setColor() without a group writes the active,
    // inactive and disabled groups alike and would overwrite these dimmed text colours.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, p.faintText);
    return pal;
}

QString AppTheme::styleSheet(const ThemeTokens &t)
{
    const ThemePalette &p = t.palette;
    // In both themes the hover colour stands out from the page more than the resting one: darker
    // in light, lighter in dark.
    const QColor handle = t.dark ? QColor::fromRgba(0xFF475569) : QColor::fromRgba(0xFFCBD5E1);
    const QColor handleHover = t.dark ? p.mutedText : p.faintText;
    // All values go in through a single arg() call, in the order of their markers. %10 is read as
    // marker ten, not as %1 followed by a zero. %7 and %10 each appear twice, so one argument
    // feeds both places.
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
               " font-family: %10; font-size: 12px; }"
               "QMenu { background: %5; color: %6; border: 1px solid %7; border-radius: 10px; padding: 6px 0;"
               " font-family: %10; font-size: 14px; }"
               "QMenu::item { padding: 8px 20px 8px 12px; background: transparent; }"
               "QMenu::item:selected { background: %8; }"
               "QMenu::item:disabled { color: %9; }"
               "QMenu::separator { height: 1px; background: %7; margin: 6px 0; }"
               "QMenu::icon { padding-left: 8px; }")
        .arg(css(handle), css(handleHover), css(t.snackbar.background), css(t.snackbar.foreground), css(p.surface),
             css(p.onSurface), css(p.border), css(AppColors::withAlpha(p.primary, t.dark ? 0.35 : 0.10)),
             css(p.faintText), cssFamilies());
}

// Runs before the first window is shown. It registers only Inter Regular and Bold; the other
// weights and the icon fonts are left to AppFonts::load(). A language or theme chosen earlier is
// kept, because the font and tokens are read from the stored state.
void AppTheme::install(QApplication &app)
{
    AppFonts::loadFirstFrame();
    // create() returns null when the style is not available, and the platform's style then stays.
    // QApplication takes ownership of the style, so it is not deleted here.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    QApplication::setFont(baseFont());
    // Only static QApplication functions are used; the parameter makes the caller have an
    // application object first.
    Q_UNUSED(app);
    applyToApplication(current());
}
