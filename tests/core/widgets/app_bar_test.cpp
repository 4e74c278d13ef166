/*
 * Exercises the bar as a free-standing widget: where its children lie in both directions, how its
 * title is cut, what its buttons are called and report, and where its back arrow leads. Between
 * these, other tests cover the typeface for each language and the detection of joining scripts.
 * Geometry is read after show and processEvents, so that pending layout work is done. The dark
 * flag, the language and the global registry are shared by the whole process, and the tests that
 * change them set them back to light, English and null.
 */
#include "app/app_pages.h"
#include "core/localization/app_localizations.h"
#include "core/router/app_router.h"
#include "core/router/router.h"
#include "core/state/provider_registry.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/styled_label.h"
#include "support/tooltip_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroTask>
#include <QFontInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The corner the window's caption buttons are drawn over: the top of the bar's end.
// A title takes no clicks: it may run under the caption's empty drag part, never under its buttons.
QRect captionZone(const AppBar &bar, bool forTitle = false)
{
    // The title is held to the width of the buttons alone, 96 + 6 + 6 + 3 = 111 px. Other children
    // must keep clear of the whole gap set by the theme.
    const int gap = forTitle ? 3 * 32 + 2 * 3 + 6 + 3 : AppTheme::current().spacing.captionGap;
    // The end is the right side in left-to-right: on a 380 px bar the title's zone begins at x =
    // 269. In right-to-left it begins at 0. The zone is 36 px high, less than the bar's 56.
    return bar.isRightToLeft() ? QRect(0, 0, gap, 36) : QRect(bar.width() - gap, 0, gap, 36);
}

// One arrangement of the bar. The name becomes the suffix of the test's name.
struct LayoutCase {
    const char *name;
    Qt::LayoutDirection direction;
    int width;
    AppBar::Leading leading;
    int actions;
};

class AppBarLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(AppBarLayout, NothingSitsUnderTheCaptionAndTheLeadingButtonIsAtTheStart)
{
    const LayoutCase &c = GetParam();
    AppBar bar(QStringLiteral("Connection Requests and a rather long title"));
    bar.setLayoutDirection(c.direction);
    bar.setLeading(c.leading);
    for (int i = 0; i < c.actions; ++i)
        bar.addAction(QStringLiteral("refresh"), QStringLiteral("Refresh %1").arg(i));
    // The height is the bar's own hint, which the check below expects to be 56 for every case.
    bar.resize(c.width, bar.sizeHint().height());
    bar.show();
    QApplication::processEvents();

    EXPECT_EQ(bar.height(), 56);
    // Direct children only, because geometry() is relative to the parent and a deeper widget's
    // rectangle could not be compared with the bar's.
    for (QWidget *child : bar.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // A hidden child draws nothing, so its rectangle does not matter.
        if (!child->isVisible())
            continue;
        // A child that is a QLabel is treated as the title and gets the narrower zone.
        const QRect zone = captionZone(bar, qobject_cast<QLabel *>(child) != nullptr);
        EXPECT_FALSE(child->geometry().intersects(zone))
            << child->metaObject()->className() << " at " << child->geometry().x() << "," << child->geometry().width();
        EXPECT_TRUE(bar.rect().contains(child->geometry())) << child->metaObject()->className();
    }
    // Null when the case asks for no leading button, and then there is no position to check.
    if (QAbstractButton *lead = bar.leadingButton()) {
        // Start means the first quarter in reading direction: at 380 px the left edge lies before
        // 95, or in right-to-left the right edge lies past 285.
        const bool atStart = c.direction == Qt::LeftToRight ? lead->x() < bar.width() / 4
                                                            : lead->geometry().right() > bar.width() * 3 / 4;
        EXPECT_TRUE(atStart) << lead->x();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AppBarLayout,
                         ::testing::Values(LayoutCase{"ltr_wide", Qt::LeftToRight, 1280, AppBar::Leading::Back, 2},
                                           LayoutCase{"rtl_wide", Qt::RightToLeft, 1280, AppBar::Leading::Back, 2},
                                           LayoutCase{"ltr_narrow", Qt::LeftToRight, 380, AppBar::Leading::Close, 1},
                                           LayoutCase{"rtl_narrow", Qt::RightToLeft, 380, AppBar::Leading::Back, 1},
                                           LayoutCase{"rtl_bare", Qt::RightToLeft, 380, AppBar::Leading::None, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AppBar, TitleAtTheNarrowestWindowUsesTheRoomBesideTheCaptionButtons)
{
    // 380 px with a back button: the title used to stop 200 px from the end for a 111 px panel,
    // leaving it about 100 px.
    AppBar bar(QStringLiteral("Practice Tests"));
    bar.setLeading(AppBar::Leading::Back);
    bar.resize(380, 56);
    bar.show();
    QApplication::processEvents();
    auto *title = bar.findChild<QLabel *>();
    ASSERT_NE(title, nullptr);
    // The label holds the text as shown, so equality means that nothing was cut. A shortened title
    // would end in an ellipsis.
    EXPECT_EQ(title->text(), QStringLiteral("Practice Tests"));
}

TEST(AppBar, ShortTitleIsCentredOnTheWholeBarAndALongOneIsCutWithItsFullTextKept)
{
    AppBar bar(QStringLiteral("More"));
    bar.resize(1000, 56);
    bar.show();
    QApplication::processEvents();
    auto *title = bar.findChild<QLabel *>();
    ASSERT_NE(title, nullptr);
    // Half of the 1000 px width, with 2 px allowed for whole-pixel rounding.
    EXPECT_NEAR(title->geometry().center().x(), 500, 2);
    EXPECT_EQ(title->text(), QStringLiteral("More"));

    const QString longTitle = QStringLiteral("Connection requests from parents and teachers of this school");
    bar.setTitle(longTitle);
    bar.resize(380, 56);
    QApplication::processEvents();
    // U+2026 is the ellipsis. The cut affects the label's text alone, while the accessible name,
    // the tooltip and title() keep the full string.
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
    EXPECT_EQ(title->accessibleName(), longTitle);
    EXPECT_EQ(shownToolTip(title->toolTip()), longTitle);
    EXPECT_EQ(bar.title(), longTitle);
}

TEST(AppBar, LeadingAndActionButtonsAreNamedAndReport)
{
    AppBar bar(QStringLiteral("Settings"));
    EXPECT_EQ(bar.leadingButton(), nullptr);
    bar.setLeading(AppBar::Leading::Back);
    ASSERT_NE(bar.leadingButton(), nullptr);
    EXPECT_EQ(bar.leadingButton()->accessibleName(), QStringLiteral("Back"));
    // The kind is changed on a bar that already has a leading button. The button is asked for
    // again afterwards and no pointer is kept across the change.
    bar.setLeading(AppBar::Leading::Close);
    EXPECT_EQ(bar.leadingButton()->accessibleName(), AppLocalizations::current().get(u"close"));
    EXPECT_EQ(bar.leadingButton()->toolTip(), AppLocalizations::current().get(u"close"));

    bar.resize(800, 56);
    bar.show();
    QSignalSpy leading(&bar, &AppBar::leadingClicked);
    QTest::mouseClick(bar.leadingButton(), Qt::LeftButton);
    EXPECT_EQ(leading.size(), 1);

    QAbstractButton *search = bar.addAction(QStringLiteral("search"), QStringLiteral("Search"));
    EXPECT_EQ(search->accessibleName(), QStringLiteral("Search"));
    EXPECT_EQ(search->toolTip(), QStringLiteral("Search"));
    QSignalSpy clicked(search, &QAbstractButton::clicked);
    // The button was added to a bar already on screen, so pending layout work runs before the
    // click, which is aimed at the button's middle.
    QApplication::processEvents();
    QTest::mouseClick(search, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1);

    // Tab order follows reading order: the leading button comes before the actions.
    QList<QWidget *> order;
    // The focus chain is a ring, so the walk starts after the bar and ends on coming back to it.
    // The list is then in Tab order.
    for (QWidget *w = bar.nextInFocusChain(); w != &bar; w = w->nextInFocusChain())
        order << w;
    EXPECT_LT(order.indexOf(bar.leadingButton()), order.indexOf(search));
}

TEST(AppBar, BottomWidgetSitsUnderTheTitleRowAtFullWidth)
{
    AppBar bar(QStringLiteral("Exams"));
    auto *tabs = new QLabel(QStringLiteral("tabs"));
    tabs->setFixedHeight(48);
    bar.setBottom(tabs);
    // The bottom widget's fixed height is added to the title row: 56 + 48 = 104.
    EXPECT_EQ(bar.sizeHint().height(), 56 + 48);
    bar.resize(640, bar.sizeHint().height());
    bar.show();
    QApplication::processEvents();
    EXPECT_EQ(tabs->geometry(), QRect(0, 56, 640, 48));
    bar.setBottom(nullptr);
    // Passing null takes the second row away, and the hint falls back to the title row.
    EXPECT_EQ(bar.sizeHint().height(), 56);
}

TEST(AppBar, PaintsTheThemeBarAndTitleInBothThemes)
{
    const struct {
        bool dark;
        QRgb background;
        QRgb title;
    } cases[] = {{false, 0xFF0F4376, 0xFFFFFFFF}, {true, 0xFF1E293B, 0xFFE2E8F0}};
    for (const auto &c : cases) {
        // Set before the bar is built, so the bar starts out in the theme under test.
        AppTheme::setDark(c.dark);
        AppBar bar(QStringLiteral("Dashboard"));
        bar.resize(600, 56);
        // grab() renders the widget into a pixmap, so the bar need not be shown.
        const QImage image = bar.grab().toImage();
        // A pixel near the corner shows the plain background, since this bar has no leading button
        // and its title is far from there.
        EXPECT_EQ(image.pixelColor(4, 4).rgba(), c.background) << c.dark;
        auto *title = bar.findChild<QLabel *>();
        EXPECT_EQ(title->palette().color(QPalette::WindowText).rgba(), c.title);
        EXPECT_EQ(title->font().pixelSize(), 18);
        EXPECT_EQ(title->font().weight(), QFont::DemiBold);
    }
    // The flag outlives this test, so it is set back to light for the tests that follow.
    AppTheme::setDark(false);
}

// A language code, the family expected first in the list, and whether labels need margins for it.
struct ScriptCase {
    const char *language;
    const char *family;
    bool inkRoom; // the face inks past its line box
};

class ScriptFaces : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptFaces, EachLanguageIsSetInItsScriptsFaceWithInterForLatin)
{
    const ScriptCase &c = GetParam();
    AppTheme::setLanguage(QString::fromLatin1(c.language));
    const QStringList families = AppTheme::fontFamilies();
    EXPECT_EQ(families.constFirst(), QString::fromLatin1(c.family));
    // Inter closes the list as the fallback for Latin letters. For English it is both first and
    // last.
    EXPECT_EQ(families.constLast(), QStringLiteral("Inter"));
    const QFont body = AppTheme::current().text.bodyMedium.font();
    // QFontInfo tells which font was really found, where QFont repeats the request. This fails
    // when the face is not available to the application.
    EXPECT_EQ(QFontInfo(body).family(), QString::fromLatin1(c.family));
    EXPECT_EQ(QApplication::font().families().constFirst(), QString::fromLatin1(c.family));

    StyledLabel label(&TextStyles::bodyMedium, QStringLiteral("text"));
    // The margins must be present for a face that needs the room and zero for the others, so the
    // comparison catches both a missing and a needless one.
    EXPECT_EQ(label.contentsMargins().left() > 0, c.inkRoom);
    EXPECT_EQ(label.contentsMargins().bottom() > 0, c.inkRoom);
    AppTheme::setLanguage(QStringLiteral("en"));
}

INSTANTIATE_TEST_SUITE_P(Languages, ScriptFaces,
                         ::testing::Values(ScriptCase{"en", "Inter", false}, ScriptCase{"ru", "Inter", false},
                                           ScriptCase{"ky", "Inter", false},
                                           ScriptCase{"ur", "Noto Nastaliq Urdu", true},
                                           ScriptCase{"fa", "Vazirmatn UI NL", false}),
                         [](const auto &info) { return std::string(info.param.language); });

TEST(ScriptFaces, SwitchingNotifiesOnlyWhenTheFacesChange)
{
    // Set before the spy is made, so a change from whatever language came earlier is not counted.
    // The sizes below are running totals: 0 after Russian, then 1, 2 and 3.
    AppTheme::setLanguage(QStringLiteral("en"));
    QSignalSpy spy(&ThemeNotifier::instance(), &ThemeNotifier::changed);
    AppTheme::setLanguage(QStringLiteral("ru")); // same faces as English
    EXPECT_EQ(spy.size(), 0);
    AppTheme::setLanguage(QStringLiteral("ur"));
    EXPECT_EQ(spy.size(), 1);
    AppTheme::setLanguage(QStringLiteral("fa"));
    EXPECT_EQ(spy.size(), 2);
    AppTheme::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(spy.size(), 3);
}

// Spacing would pull joined letters apart. One joining word is enough for a mixed text, as in the
// row that starts with Latin "AI", while empty text and bare digits do not join.
TEST(JoiningScripts, LetterSpacingIsOnlyForScriptsWhoseLettersDoNotJoin)
{
    const struct {
        const char16_t *text;
        bool joins;
    } cases[] = {
        {u"MORE", false},      {u"ДАГЫ", false},           {u"", false},    {u"مزید", true},
        {u"بیشتر", true},      {u"AI سے چلنے والا", true}, {u"ܫܠܡܐ", true}, // Syriac
        {u"ᠮᠣᠩᠭᠣᠯ", true}, // Mongolian
        {u"123 – 456", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppFonts::hasJoiningScript(QString::fromUtf16(c.text)), c.joins)
            << QString::fromUtf16(c.text).toStdString();
}

// A back arrow nobody handles goes back through the router; a screen's own handler (a guard, a
// confirmation) replaces that, so the page stays until the handler decides.
TEST(AppBar, BackGoesBackThroughTheRouterUnlessTheScreenHandlesIt)
{
    ProviderRegistry registry;
    // The bar is not handed the router, which is placed in the global registry instead. The
    // registry lives on this test's stack, so the global pointer has to be cleared before the test
    // returns.
    ProviderRegistry::setGlobal(&registry);
    Router router(
        app_pages::routeTable(),
        [] {
            return SessionView{true, Role::student};
        },
        AppRouter::kInitialLocation);
    registry.place<Router>(&router);
    const struct {
        const char *name;
        bool ownHandler;
        const char *after;
    } cases[] = {{"default", false, "/more"}, {"own handler", true, "/more/bookmarks"}};
    for (const auto &c : cases) {
        // Both cases start from /more, so the page pushed next has somewhere to go back to.
        router.go(u"/more");
        // push returns a task for the page's result. Nothing here needs that result, so the
        // callback is empty.
        QCoro::connect(router.push(QStringLiteral("/more/bookmarks")), &router, [](const QVariant &) {});
        // The new location may not be in place when push returns, so the event loop runs until it
        // is. Without this the click could come before there is a page to leave.
        ASSERT_TRUE(QTest::qWaitFor([&] { return router.location() == QLatin1String("/more/bookmarks"); })) << c.name;
        // A new bar for each case, so a handler connected in one cannot act in another.
        AppBar bar(QStringLiteral("Bookmarks"));
        bar.setLeading(AppBar::Leading::Back);
        int handled = 0;
        if (c.ownHandler)
            QObject::connect(&bar, &AppBar::leadingClicked, &bar, [&] { ++handled; });
        bar.resize(800, 56);
        bar.show();
        QTest::mouseClick(bar.leadingButton(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(router.location(), QLatin1String(c.after)) << c.name;
        // Read with the location: the default case moves and counts nothing, the other counts one
        // call and stays on the page.
        EXPECT_EQ(handled, c.ownHandler ? 1 : 0) << c.name;
    }
    ProviderRegistry::setGlobal(nullptr);
}

} // namespace
