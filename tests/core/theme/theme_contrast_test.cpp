// The palette's text and icon colours against the surfaces they are drawn on, in both themes:
// WCAG AA asks 4.5:1 of text, 3:1 of large text, icons and the marks of controls. A token changed
// to a shade that no longer reads fails here, naming the pair, before any screen shows it.
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// `ink` on `surface`, or on `surface` under a 10 % tint of `ink` (a status chip, a badge, the
// tile behind a section icon).
QColor onTint(const QColor &ink, const QColor &surface)
{
    auto mix = [](float a, float b) { return float(a * 0.1 + b * 0.9); };
    return QColor::fromRgbF(mix(ink.redF(), surface.redF()), mix(ink.greenF(), surface.greenF()),
                            mix(ink.blueF(), surface.blueF()));
}

struct Pair {
    const char *what;
    QColor (*ink)(const ThemeTokens &);
    QColor (*surface)(const ThemeTokens &);
    double need;
    bool tinted = false; // also on a 10 % tint of the ink
};

QColor card(const ThemeTokens &t) { return t.card.background; }
QColor page(const ThemeTokens &t) { return t.palette.background; }
QColor fill(const ThemeTokens &t) { return t.palette.fieldFill; }

const Pair kPairs[] = {
    {"muted text on the card", [](const ThemeTokens &t) { return t.palette.mutedText; }, card, 4.5},
    {"muted text on the page", [](const ThemeTokens &t) { return t.palette.mutedText; }, page, 4.5},
    {"muted text (field label) on the field fill", [](const ThemeTokens &t) { return t.palette.mutedText; }, fill, 4.5},
    {"faint text on the card", [](const ThemeTokens &t) { return t.palette.faintText; }, card, 4.5},
    {"faint text (placeholder) on the field fill", [](const ThemeTokens &t) { return t.palette.faintText; }, fill, 4.5},
    {"sign-out red on the card", [](const ThemeTokens &t) { return t.sideMenu.danger; }, card, 4.5, true},
    {"error red on the page", [](const ThemeTokens &t) { return t.palette.error; }, page, 4.5},
    {"white on the accent fill", [](const ThemeTokens &t) { return t.palette.onSecondary; },
     [](const ThemeTokens &t) { return t.palette.secondary; }, 4.5},
    {"white on a selected accent chip", [](const ThemeTokens &t) { return t.chip.selectedLabel; },
     [](const ThemeTokens &t) { return t.chip.secondarySelected; }, 4.5},
    {"white on the brand fill", [](const ThemeTokens &t) { return t.colors.onBrand; },
     [](const ThemeTokens &t) { return t.colors.brand; }, 4.5},
    {"accent as text on the card", [](const ThemeTokens &t) { return t.colors.accentForeground; }, card, 4.5},
    {"accent icon on its tile", [](const ThemeTokens &t) { return t.colors.accentForeground; }, card, 3.0, true},
    {"brand as text on the card", [](const ThemeTokens &t) { return t.colors.brandForeground; }, card, 4.5, true},
    {"success on the card", [](const ThemeTokens &t) { return t.colors.success; }, card, 4.5, true},
    {"warning on the card", [](const ThemeTokens &t) { return t.colors.warning; }, card, 4.5, true},
    {"info on the card", [](const ThemeTokens &t) { return t.colors.info; }, card, 4.5, true},
    {"insight purple on the card", [](const ThemeTokens &t) { return t.colors.insight; }, card, 4.5, true},
    {"neutral on the card", [](const ThemeTokens &t) { return t.colors.neutral; }, card, 4.5, true},
    {"right-answer green (verdict) on the card", [](const ThemeTokens &t) { return t.colors.correct; }, card, 4.5},
    {"right-answer green mark on its tint", [](const ThemeTokens &t) { return t.colors.correct; }, card, 3.0, true},
    {"model answer on the card", [](const ThemeTokens &t) { return t.colors.correctText; }, card, 4.5},
    {"wrong-answer red on the card", [](const ThemeTokens &t) { return t.colors.incorrect; }, card, 4.5, true},
    {"error message on the card", [](const ThemeTokens &t) { return t.colors.errorText; }, card, 4.5},
    {"caution (hint button) on the card", [](const ThemeTokens &t) { return t.colors.caution; }, card, 4.5, true},
    {"award icon on the card", [](const ThemeTokens &t) { return t.colors.award; }, card, 3.0, true},
    {"pending on the card", [](const ThemeTokens &t) { return t.colors.pending; }, card, 4.5, true},
    {"filter pill label on its fill", [](const ThemeTokens &t) { return t.colors.filterLabel; },
     [](const ThemeTokens &t) { return t.colors.filterFill; }, 4.5},
    {"grade line on the card", [](const ThemeTokens &t) { return t.colors.subtleText; }, card, 4.5},
    {"tutor purple focus outline on the card", [](const ThemeTokens &t) { return t.colors.tutorForeground; }, card,
     3.0},
    {"unselected navigation icon on the bar", [](const ThemeTokens &t) { return t.navBar.unselectedIcon; },
     [](const ThemeTokens &t) { return t.navBar.background; }, 3.0},
};

TEST(ThemeContrast, TextAndIconTokensReadOnTheirSurfacesInBothThemes)
{
    for (const ThemeTokens *theme : {&AppTheme::light(), &AppTheme::dark()}) {
        const char *name = theme->dark ? "dark" : "light";
        for (const Pair &pair : kPairs) {
            const QColor ink = pair.ink(*theme);
            const QColor surface = pair.surface(*theme);
            const double ratio = AppColors::contrast(ink, surface);
            EXPECT_GE(ratio + 0.005, pair.need) << name << ": " << pair.what << " " << ink.name().toStdString()
                                                << " on " << surface.name().toStdString() << " is " << ratio;
            if (pair.tinted) {
                const double tinted = AppColors::contrast(ink, onTint(ink, surface));
                EXPECT_GE(tinted + 0.005, pair.need)
                    << name << ": " << pair.what << " on its own tint " << ink.name().toStdString() << " is " << tinted;
            }
        }
    }
}

// A course's colour comes with the data: shaded for the card, it reads in both themes and keeps
// its hue, and one that already reads is left as it is.
TEST(ThemeContrast, ReadableOnShadesADataColourUntilItReads)
{
    const struct {
        QRgb ink;
        QRgb background;
        double need;
    } rows[] = {
        {0xFF7C3AED, 0xFF1E293B, 4.5}, // the purple course on the dark card (2.6:1 as it is)
        {0xFF7C3AED, 0xFF272B4D, 4.5}, // ... on its own tint there (2.4:1)
        {0xFF0E9F6E, 0xFFFFFFFF, 4.5}, // the green course on white (3.3:1)
        {0xFFF66838, 0xFFFFFFFF, 3.0}, // an orange icon on white
        {0xFF0F4376, 0xFF1E293B, 4.5}, // the brand blue on the dark card (1.5:1)
        {0xFF000000, 0xFF000000, 4.5}, // black on black: lightened to grey
    };
    for (const auto &row : rows) {
        const QColor ink = QColor::fromRgba(row.ink), bg = QColor::fromRgba(row.background);
        const QColor out = AppColors::readableOn(ink, bg, row.need);
        EXPECT_GE(AppColors::contrast(out, bg) + 0.005, row.need)
            << ink.name().toStdString() << " on " << bg.name().toStdString() << " gave " << out.name().toStdString();
        if (ink.hslSaturationF() > 0.2)
            EXPECT_NEAR(out.hslHueF(), ink.hslHueF(), 0.03) << ink.name().toStdString();
    }
    const QColor readable = QColor::fromRgba(0xFF0F4376);
    EXPECT_EQ(AppColors::readableOn(readable, Qt::white), readable);
}

} // namespace
