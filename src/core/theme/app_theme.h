#pragma once
// The two visual themes as plain values. Every colour, size, radius and text style a widget
// paints with comes from here, so a theme switch is one pointer swap plus a repaint.
#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>
#include <QStringList>

#include "core/theme/theme_colors.h"

class QApplication;
class QPalette;

// One text style: colour, pixel size and CSS-like weight (400 regular … 700 bold).
struct TextStyle {
    QColor color;
    int pixelSize = 14;
    int weight = 400;

    QFont font() const;
};

struct ThemePalette {
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor background; // page background behind cards
    QColor mutedText; // labels and secondary text
    QColor faintText; // hints
    QColor unselectedIcon; // icons of navigation items that are not selected
    QColor border; // borders and dividers
    QColor fieldFill;
};

struct AppBarTokens {
    QColor background;
    QColor foreground; // icons and the leading button
    TextStyle title; // centred
    int height; // the title row; a bottom widget (tabs) adds its own height
    int iconSize;
};

struct CardTokens {
    QColor background;
    QColor border;
    QColor shadow; // transparent when the card has no elevation
    int elevation; // blur reach of the shadow in pixels
    int radius;
    int marginH;
    int marginV;
};

struct ButtonTokens {
    QColor accent; // filled background, outline and text colour of the lighter variants
    QColor onAccent; // text on the filled variant
    QColor accentText; // label of the outlined and text variants
    int padH;
    int padV;
    int radius;
    TextStyle label; // colour unused: taken from accent / onAccent
    int textPadH;
    int textPadV;
    TextStyle textLabel;
};

struct FieldTokens {
    QColor fill;
    QColor border;
    QColor focusedBorder;
    QColor errorBorder;
    QColor focusedLabel; // label and leading icon while focused
    int borderWidth;
    int focusedBorderWidth;
    int radius;
    int padH;
    int padV;
    TextStyle label;
    TextStyle hint;
};

struct NavBarTokens {
    int height;
    QColor background;
    QColor indicator;
    QColor selectedLabel;
    QColor unselectedLabel;
    QColor selectedIcon;
    QColor unselectedIcon;
    int labelPixelSize;
    int selectedWeight;
    int unselectedWeight;
    int elevation;
};

struct SideMenuTokens {
    int width;
    QColor background;
    QColor indicator;
    QColor selectedIcon;
    QColor selectedLabel;
    QColor unselectedIcon;
    QColor unselectedLabel;
    QColor heading;
    QColor danger;
    int indicatorRadius;
    int labelPixelSize;
};

struct SnackbarTokens {
    QColor background;
    QColor foreground;
    int pixelSize;
    int radius;
};

struct DialogTokens {
    QColor background;
    QColor scrim;
    int radius;
    TextStyle title;
    TextStyle content;
};

struct ChipTokens {
    QColor background;
    QColor disabled;
    QColor selected;
    QColor secondarySelected;
    QColor border; // transparent where the fill alone separates the chip from its page
    QColor selectedLabel;
    int padH;
    int padV;
    int radius;
    TextStyle label;
};

struct TabTokens {
    QColor indicator;
    TextStyle selected;
    TextStyle unselected;
};

struct ProgressTokens {
    QColor indicator;
    QColor track;
};

// The drawn window caption (minimise, maximise, close): the same over both themes, because it sits
// on whatever the page draws in its corner.
struct CaptionTokens {
    QColor panel; // rounded panel behind the buttons
    QColor icon;
    QColor hover; // minimise and maximise under the pointer
    QColor closeHover;
    QColor focus; // keyboard-focus ring
    int panelRadius;
    int buttonRadius;
};

// The spacing scale every layout takes its margins and gaps from. Layouts name a step; a bare number
// in setContentsMargins or setSpacing is a size nobody can find again. The "Plus" steps sit halfway
// to the next step, for the places that need one.
struct SpacingTokens {
    int xxs; // 2: between a title and its subtitle
    int xs; // 4
    int xsPlus; // 6: around a compact row (a badge, a detail line)
    int sm; // 8: between controls in a row
    int smPlus; // 10: between the cards of a list, between a card's buttons
    int md; // 12: tile grids, form rows
    int mdPlus; // 14: inside list cards, between a card's sections
    int lg; // 16: around a page's content, inside cards
    int lgPlus; // 20: between the sections of a column
    int xl; // 24: around empty and error states, dialog sides
    int xxl; // 32: around a note that stands for an empty section, the end of a long column
    int contentMaxWidth; // readable column of list pages
    int captionGap; // free end of every top bar, under the window's caption buttons
};

struct TextStyles {
    TextStyle displayLarge;
    TextStyle displayMedium;
    TextStyle displaySmall;
    TextStyle headlineLarge;
    TextStyle headlineMedium;
    TextStyle headlineSmall;
    TextStyle titleLarge;
    TextStyle titleMedium;
    TextStyle titleSmall;
    TextStyle bodyLarge;
    TextStyle bodyMedium;
    TextStyle bodySmall;
    TextStyle labelLarge;
    TextStyle labelMedium;
    TextStyle labelSmall;
};

struct ThemeTokens {
    bool dark;
    ThemePalette palette;
    AppBarTokens appBar;
    CardTokens card;
    ButtonTokens button;
    FieldTokens field;
    NavBarTokens navBar;
    SideMenuTokens sideMenu;
    SnackbarTokens snackbar;
    DialogTokens dialog;
    ChipTokens chip;
    TabTokens tab;
    ProgressTokens progress;
    QColor divider;
    QColor focusRing; // keyboard-focus ring around controls
    QColor fabBackground;
    QColor fabForeground;
    TextStyle versionLabel; // the small grey version line of the sign-in screens
    CaptionTokens caption;
    SpacingTokens spacing;
    TextStyles text;
    NamedColors colors; // see theme_colors.h
};

namespace AppTheme {

inline constexpr const char *fontFamily = "Inter";

// The families every text style is set in, for the current interface language (see
// AppFonts::familiesFor): Inter, or the script's own face followed by Inter.
const QStringList &fontFamilies();
// Selects the faces of `languageCode` (registering them on first use). When they change, the
// application font and style sheet are re-applied and ThemeNotifier::changed() is emitted so that
// every widget picks up the new faces and line heights.
void setLanguage(const QString &languageCode);
// Room a text widget keeps around its text so that the current script face's ink is not clipped by
// the widget's edge (see AppFonts::inkOverhang); zero for Latin, Cyrillic and Persian faces.
QMargins inkMargins(int pixelSize);

const ThemeTokens &light();
const ThemeTokens &dark();

// The theme in force; widgets read it at paint time.
const ThemeTokens &current();
bool isDark();
// Switches the theme, re-applies palette and style sheet to the application and emits
// ThemeNotifier::changed() when the theme actually changes.
void setDark(bool dark);

QPalette palette(const ThemeTokens &tokens);
// Style sheet for the standard widgets the kit does not draw itself (scroll bars, tooltips, menus).
QString styleSheet(const ThemeTokens &tokens);

// Loads the embedded fonts, selects a neutral base style, the Inter default font, palette and
// style sheet. Call once after the QApplication exists.
void install(QApplication &app);

} // namespace AppTheme
