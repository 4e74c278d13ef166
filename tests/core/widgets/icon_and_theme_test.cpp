/*
 * Checks that icon names become single, visibly inked glyphs, that a theme switch notifies and
 * recolours, and that a loading button refuses clicks. The icon tests pass a name through
 * MaterialIcon::resolve and then a font and a text layout, or go straight to a pixmap. The
 * switching tests share the application-wide scheme held by AppTheme, so each sets light before it
 * measures anything and returns to light at its end.
 */
#include "core/theme/app_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/styled_label.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

using Style = MaterialIcon::Style;

struct LigatureCase {
    const char *name;
    Style style;
};

class IconLigature : public ::testing::TestWithParam<LigatureCase> {};

// A ligature name that resolves is shaped into exactly one real glyph of the icon font; a font
// without the ligature would give one glyph per letter (or fall back to another family).
TEST_P(IconLigature, NameShapesIntoOneGlyph)
{
    // The font below is built from the resolved style, not from the parameter, because a suffix in
    // the name can select another style: "close_rounded" comes back as "close" with Round.
    const MaterialIcon::Name n = MaterialIcon::resolve(QString::fromLatin1(GetParam().name), GetParam().style);
    const QFont font = MaterialIcon::font(n.style, 24);
    // QFontInfo reports the font that was really matched, while QFont only repeats the request, so
    // a substituted family shows up here.
    EXPECT_TRUE(QFontInfo(font).family().startsWith(QStringLiteral("Material Icons")));
    QTextLayout layout(n.ligature, font);
    // A QTextLayout has no glyph runs until a line has been created between beginLayout and
    // endLayout.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    qsizetype glyphs = 0;
    quint32 first = 0;
    // Text that falls back to a second font is split into several runs, so the glyphs are summed
    // over all of them before the count is compared with 1.
    for (const QGlyphRun &run : layout.glyphRuns()) {
        glyphs += run.glyphIndexes().size();
        if (!run.glyphIndexes().isEmpty())
            first = run.glyphIndexes().first();
    }
    EXPECT_EQ(glyphs, 1);
    // Index 0 is the font's "missing glyph" entry. It is also the starting value, so a layout
    // without glyphs fails here as well.
    EXPECT_NE(first, 0u);
}

TEST_P(IconLigature, PixmapHasInk)
{
    const QImage image = MaterialIcon::pixmap(QString::fromLatin1(GetParam().name), GetParam().style, 24, Qt::black)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    // Counts the pixels that are more than half opaque. A 24 by 24 image has 576 pixels, so the
    // threshold of 24 asks for a little over 4 percent of them.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    // An icon covers a fair part of its square, unlike a run of tiny letters or nothing at all.
    EXPECT_GT(inked, 24);
}

// The test name joins the icon name and the numeric style with an underscore, which keeps it valid
// for the framework and distinct if one icon is listed in two styles.
INSTANTIATE_TEST_SUITE_P(
    Names, IconLigature,
    ::testing::Values(LigatureCase{"school", Style::Filled}, LigatureCase{"dashboard", Style::Outlined},
                      LigatureCase{"chat_bubble_outline", Style::Filled},
                      LigatureCase{"family_restroom", Style::Outlined}, LigatureCase{"close_rounded", Style::Filled},
                      LigatureCase{"crop_square_rounded", Style::Filled}, LigatureCase{"visibility_off", Style::Round}),
    [](const auto &info) { return std::string(info.param.name) + "_" + std::to_string(int(info.param.style)); });

TEST(MaterialIconNames, SuffixSelectsTheStyle)
{
    struct Row {
        const char *input;
        const char *ligature;
        Style style;
    };
    const Row rows[] = {
        {"close_rounded", "close", Style::Round},
        {"person_outlined", "person", Style::Outlined},
        {"person_outline", "person_outline", Style::Filled}, // a ligature of its own, not a suffix
        {"school", "school", Style::Filled},
    };
    // The input is streamed into each expectation because a failure inside a loop would otherwise
    // not tell which row caused it.
    for (const Row &row : rows) {
        const MaterialIcon::Name n = MaterialIcon::resolve(QString::fromLatin1(row.input));
        EXPECT_EQ(n.ligature, QString::fromLatin1(row.ligature)) << row.input;
        EXPECT_EQ(n.style, row.style) << row.input;
    }
}

TEST(Theme, SwitchNotifiesOnlyOnChange)
{
    // Fixes the starting scheme before the spy exists, so a switch made here is not counted. The
    // repeated call below must then add nothing, and the two real switches bring the count to 1
    // and 2.
    AppTheme::setDark(false);
    QSignalSpy changed(&ThemeNotifier::instance(), &ThemeNotifier::changed);
    AppTheme::setDark(false);
    EXPECT_EQ(changed.count(), 0);
    AppTheme::setDark(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(AppTheme::current().palette.primary, QColor::fromRgba(0xFF155B9A));
    EXPECT_EQ(AppTheme::current().palette.background, QColor::fromRgba(0xFF0F172A));
    AppTheme::setDark(false);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(AppTheme::current().palette.primary, QColor::fromRgba(0xFF0F4376));
}

TEST(Theme, LabelsTakeTheNewThemeColoursOnASwitch)
{
    AppTheme::setDark(false);
    // The label is given a pointer to a member of the text styles, not a colour. It can therefore
    // look the same member up again in whichever theme is current after a switch.
    StyledLabel title(&TextStyles::titleLarge, QStringLiteral("Courses"));
    StyledLabel muted(&TextStyles::bodyMedium, QStringLiteral("No courses yet"));
    // Replaces the colour of the text style with a palette entry, also named by member pointer.
    // The same entry must read 94A3B8 in dark and 5B6B80 in light.
    muted.setPaletteColor(&ThemePalette::mutedText);
    EXPECT_EQ(title.palette().color(QPalette::WindowText), QColor::fromRgba(0xFF1E293B));
    AppTheme::setDark(true);
    EXPECT_EQ(title.palette().color(QPalette::WindowText), AppTheme::dark().text.titleLarge.color);
    EXPECT_EQ(muted.palette().color(QPalette::WindowText), QColor::fromRgba(0xFF94A3B8));
    AppTheme::setDark(false);
    EXPECT_EQ(muted.palette().color(QPalette::WindowText), QColor::fromRgba(0xFF5B6B80));
    EXPECT_EQ(title.font().pixelSize(), 16);
}

TEST(Theme, TileBackgroundFollowsTheScheme)
{
    EXPECT_EQ(AppColors::tileBackground(true), QColor::fromRgba(0xFF0F172A));
    EXPECT_EQ(AppColors::tileBackground(false), QColor::fromRgba(0xFFF1F5F9));
}

TEST(Theme, TextStyleFontIsInterAtPixelSize)
{
    const QFont f = AppTheme::light().text.displayLarge.font();
    EXPECT_EQ(f.family(), QStringLiteral("Inter"));
    EXPECT_EQ(f.pixelSize(), 32);
    EXPECT_EQ(f.weight(), QFont::Bold);
    // The checks above read only what the font asks for. The one below needs a real match, so the
    // embedded fonts have to be registered first, and a failed load stops the test here.
    ASSERT_TRUE(AppFonts::load()); // embedded: the family resolves to itself on any machine
    EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Inter"));
}

TEST(LoadingButton, IsDisabledAndIgnoresClicksWhileLoading)
{
    FilledButton button(QStringLiteral("Login"));
    // A simulated click lands in the middle of the widget, so the button gets a real size and is
    // shown first.
    button.resize(button.sizeHint());
    button.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    button.setLoading(true);
    EXPECT_FALSE(button.isEnabled());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 0);
    button.setLoading(false);
    EXPECT_TRUE(button.isEnabled());
    // The same click as before, now counted once. This shows that the earlier one was held back by
    // the loading state and did not simply miss the button.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace
