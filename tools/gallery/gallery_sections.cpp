/*
 * Builds the sample widgets of a kit gallery, one function for each group. Each function creates a
 * card or plain box under the given parent, fills it with widgets in fixed states such as loading,
 * disabled or invalid, and returns it for the caller to place in a layout. Ownership runs through
 * Qt's parent links, so deleting the returned widget deletes its samples. The functions keep no
 * state between calls and do not depend on each other, so they can run in any order. Most samples
 * only show a look; the navigation bars also answer presses.
 */
#include "gallery_sections.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/avatar_circle.h"
#include "core/widgets/bottom_nav_bar.h"
#include "core/widgets/card.h"
#include "core/widgets/choice_chip.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/drop_down.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/error_state.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/filter_chip.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/linear_progress.h"
#include "core/widgets/loading_state.h"
#include "core/widgets/outlined_button.h"
#include "core/widgets/segmented_control.h"
#include "core/widgets/side_menu.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_button.h"
#include "core/widgets/text_field.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A card holding one row or grid of samples.
Card *sampleCard(QWidget *parent)
{
    auto *card = new Card(parent);
    return card;
}

} // namespace

// Shows one line for each text style. The size and weight in a caption are typed by hand, not read
// from TextStyles, so a changed style needs its caption changed here as well.
QWidget *GallerySections::typography(QWidget *parent)
{
    auto *card = sampleCard(parent);
    auto *col = new QVBoxLayout(card);
    col->setSpacing(6);
    // Pairs each caption with the address of a TextStyles member, which is what StyledLabel takes
    // as its role.
    const std::pair<const char *, StyledLabel::Role> styles[] = {
        {"Display large 32/700", &TextStyles::displayLarge},
        {"Display medium 28/700", &TextStyles::displayMedium},
        {"Display small 24/600", &TextStyles::displaySmall},
        {"Headline large 22/600", &TextStyles::headlineLarge},
        {"Headline medium 20/600", &TextStyles::headlineMedium},
        {"Headline small 18/600", &TextStyles::headlineSmall},
        {"Title large 16/600", &TextStyles::titleLarge},
        {"Title medium 14/600", &TextStyles::titleMedium},
        {"Title small 12/600", &TextStyles::titleSmall},
        {"Body large 16/400 — Привет, мир", &TextStyles::bodyLarge},
        {"Body medium 14/400 — سلام دنیا", &TextStyles::bodyMedium},
        {"Body small 12/400", &TextStyles::bodySmall},
        {"Label large 14/500", &TextStyles::labelLarge},
        {"Label medium 12/500", &TextStyles::labelMedium},
        {"Label small 10/500", &TextStyles::labelSmall},
    };
    // The captions hold Cyrillic and Arabic letters, so they must be read as UTF-8; fromLatin1()
    // would turn each of their bytes into a separate wrong character.
    for (const auto &[text, role] : styles)
        col->addWidget(new StyledLabel(role, QString::fromUtf8(text), card));
    return card;
}

// Lays the icons out in a grid of cells, each with the icon in three styles above its name. A new
// icon needs only its name added to the list, since the position follows from the running index.
QWidget *GallerySections::icons(QWidget *parent)
{
    static const char *const names[] = {"school",
                                        "dashboard",
                                        "library_books",
                                        "event_note",
                                        "chat_bubble",
                                        "chat_bubble_outline",
                                        "more_horiz",
                                        "assignment",
                                        "travel_explore",
                                        "insert_chart",
                                        "group_add",
                                        "person",
                                        "person_outline",
                                        "settings",
                                        "logout",
                                        "support_agent",
                                        "family_restroom",
                                        "class",
                                        "account_balance",
                                        "remove_rounded",
                                        "close_rounded",
                                        "filter_none_rounded",
                                        "crop_square_rounded",
                                        "visibility",
                                        "visibility_off",
                                        "lock",
                                        "person_add",
                                        "badge",
                                        "email",
                                        "language",
                                        "check",
                                        "arrow_drop_down",
                                        "light_mode",
                                        "dark_mode",
                                        "error_outline",
                                        "error",
                                        "chevron_right",
                                        "arrow_back",
                                        "refresh"};
    auto *card = sampleCard(parent);
    auto *grid = new QGridLayout(card);
    grid->setSpacing(10);
    // The 39 names fill exactly three rows of 13; a fortieth would start a fourth row.
    const int columns = 13;
    int i = 0;
    for (const char *name : names) {
        auto *cell = new QWidget(card);
        auto *cellCol = new QVBoxLayout(cell);
        cellCol->setContentsMargins(0, 0, 0, 0);
        cellCol->setSpacing(2);
        // Created without a parent, because addLayout() below puts it under the cell's own layout.
        auto *styles = new QHBoxLayout;
        styles->setSpacing(2);
        for (MaterialIcon::Style style :
             {MaterialIcon::Style::Filled, MaterialIcon::Style::Outlined, MaterialIcon::Style::Round}) {
            // Starts with an empty name, as the constructor call here passes no style; the next
            // call sets name and style together.
            auto *icon = new IconLabel(QString(), 20, cell);
            icon->setIconName(QString::fromLatin1(name), style);
            // Names ending in `_rounded` are set again without a style, which replaces the call
            // above. All three icons in such a cell are therefore set the same way, while a name
            // like `school` keeps its three separate styles.
            if (QString::fromLatin1(name).endsWith(QLatin1String("_rounded")))
                icon->setIconName(QString::fromLatin1(name));
            icon->setPaletteColor(&ThemePalette::onSurface);
            styles->addWidget(icon);
        }
        cellCol->addLayout(styles);
        auto *label = new StyledLabel(&TextStyles::labelSmall, QString::fromLatin1(name), cell);
        // Limits how far a long name such as `chat_bubble_outline` can widen its grid column.
        label->setMaximumWidth(72);
        cellCol->addWidget(label);
        // Division gives the row and remainder the column: index 12 lands in row 0, column 12, and
        // index 13 in row 1, column 0.
        grid->addWidget(cell, i / columns, i % columns);
        ++i;
    }
    return card;
}

// Stacks three rows and a full-width button. The first row holds filled buttons, the second
// outlined and text buttons, the third icon buttons, with the loading and disabled states next to
// the normal ones.
QWidget *GallerySections::buttons(QWidget *parent)
{
    auto *card = sampleCard(parent);
    auto *col = new QVBoxLayout(card);
    col->setSpacing(12);
    auto *row1 = new QHBoxLayout;
    row1->setSpacing(12);
    auto *login = new FilledButton(QStringLiteral("Login"), card);
    auto *loading = new FilledButton(QStringLiteral("Login"), card);
    loading->setLoading(true);
    auto *disabled = new FilledButton(QStringLiteral("Disabled"), card);
    disabled->setEnabled(false);
    auto *retry = new FilledButton(QStringLiteral("Retry"), card);
    retry->setIconName(QStringLiteral("refresh"));
    auto *orange = new FilledButton(QStringLiteral("Start test"), card);
    orange->setAccentColor(QColor::fromRgba(AppColors::accent));
    // The buttons have different types, so each is cast to QWidget to give the braced list one
    // element type. The second row below does the same.
    for (QWidget *w : {static_cast<QWidget *>(login), static_cast<QWidget *>(loading), static_cast<QWidget *>(disabled),
                       static_cast<QWidget *>(retry), static_cast<QWidget *>(orange)})
        row1->addWidget(w);
    // Takes the spare width, so the buttons keep their own size at the start of the row.
    row1->addStretch(1);
    col->addLayout(row1);

    auto *row2 = new QHBoxLayout;
    row2->setSpacing(12);
    auto *outlined = new OutlinedButton(QStringLiteral("Cancel"), card);
    auto *outlinedIcon = new OutlinedButton(QStringLiteral("Back"), card);
    outlinedIcon->setIconName(QStringLiteral("arrow_back"));
    auto *outlinedLoading = new OutlinedButton(QStringLiteral("Saving"), card);
    outlinedLoading->setLoading(true);
    auto *text = new TextButton(QStringLiteral("Register"), card);
    auto *textDisabled = new TextButton(QStringLiteral("Disabled"), card);
    textDisabled->setEnabled(false);
    for (QWidget *w :
         {static_cast<QWidget *>(outlined), static_cast<QWidget *>(outlinedIcon),
          static_cast<QWidget *>(outlinedLoading), static_cast<QWidget *>(text), static_cast<QWidget *>(textDisabled)})
        row2->addWidget(w);
    row2->addStretch(1);
    col->addLayout(row2);

    auto *row3 = new QHBoxLayout;
    row3->setSpacing(4);
    // Each pair is an icon name and the text given to the button with it. The names are plain
    // ASCII, so fromLatin1() reads them correctly.
    const std::pair<const char *, const char *> iconButtons[] = {{"settings", "Settings"},
                                                                 {"refresh", "Refresh"},
                                                                 {"arrow_back", "Back"},
                                                                 {"dark_mode", "Dark theme"},
                                                                 {"close_rounded", "Close"}};
    for (const auto &[icon, tip] : iconButtons)
        row3->addWidget(new IconButton(QString::fromLatin1(icon), QString::fromLatin1(tip), card));
    auto *busy = new IconButton(QStringLiteral("refresh"), QStringLiteral("Refreshing"), card);
    busy->setLoading(true);
    row3->addWidget(busy);
    auto *primary = new IconButton(QStringLiteral("chat_bubble"), QStringLiteral("Messages"), card);
    primary->setIconColor(AppTheme::current().palette.primary);
    row3->addWidget(primary);
    row3->addStretch(1);
    col->addLayout(row3);

    auto *wide = new FilledButton(QStringLiteral("Full-width sign-in button"), card);
    // Added straight to the column with no stretch beside it, so it is offered the card's whole
    // width, unlike the buttons in the rows above.
    col->addWidget(wide);
    return card;
}

// Puts three cards side by side: a text card with progress, a tile that leads somewhere, and a
// person. Each is added with a stretch of 1, so they share the spare width equally.
QWidget *GallerySections::cards(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *plain = new Card(box);
    auto *plainCol = new QVBoxLayout(plain);
    plainCol->addWidget(new StyledLabel(&TextStyles::titleLarge, QStringLiteral("Algebra basics"), plain));
    auto *body = new StyledLabel(
        &TextStyles::bodyMedium,
        QStringLiteral("Variables, expressions and equations, with practice after every topic."), plain);
    // Lets the sentence break into lines, so that its full length does not set the card's minimum
    // width.
    body->setWordWrap(true);
    plainCol->addWidget(body);
    auto *progress = new LinearProgress(plain);
    // The value is a fraction of 1. The caption below says 62 % in fixed text, so the two must be
    // changed together.
    progress->setValue(0.62);
    plainCol->addWidget(progress);
    auto *meta = new StyledLabel(&TextStyles::bodySmall, QStringLiteral("62 % complete"), plain);
    plainCol->addWidget(meta);
    row->addWidget(plain, 1);

    auto *tile = new Card(box);
    tile->setClickable(true);
    auto *tileRow = new QHBoxLayout(tile);
    tileRow->setSpacing(14);
    auto *icon = new IconLabel(QStringLiteral("assignment"), 26, tile);
    // Sets the same name again to choose the outlined style, which the constructor call does not
    // pass.
    icon->setIconName(QStringLiteral("assignment"), MaterialIcon::Style::Outlined);
    icon->setPaletteColor(&ThemePalette::primary);
    tileRow->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // This stretch and the equal one after the two labels share the spare height, which centres
    // the text beside the icon.
    texts->addStretch(1);
    texts->addWidget(new StyledLabel(&TextStyles::titleMedium, QStringLiteral("My Exams"), tile));
    texts->addWidget(new StyledLabel(&TextStyles::bodySmall, QStringLiteral("Course exams and past attempts"), tile));
    texts->addStretch(1);
    // Gives the text block the spare width and so keeps the chevron at the far edge. The person
    // card is built the same way.
    tileRow->addLayout(texts, 1);
    tileRow->addWidget(new IconLabel(QStringLiteral("chevron_right"), 22, tile));
    row->addWidget(tile, 1);

    auto *person = new Card(box);
    person->setClickable(true);
    auto *personRow = new QHBoxLayout(person);
    personRow->setSpacing(14);
    // The avatar's letters are worked out from the name by initialsOf(), while the label further
    // down repeats the name as its own text.
    personRow->addWidget(new AvatarCircle(AvatarCircle::initialsOf(QStringLiteral("Aigerim Sadykova")), 44, person));
    auto *personText = new QVBoxLayout;
    personText->setSpacing(2);
    personText->addStretch(1);
    personText->addWidget(new StyledLabel(&TextStyles::titleMedium, QStringLiteral("Aigerim Sadykova"), person));
    personText->addWidget(new StyledLabel(&TextStyles::bodySmall, QStringLiteral("aigerim@example.com"), person));
    personText->addStretch(1);
    personRow->addLayout(personText, 1);
    personRow->addWidget(new IconLabel(QStringLiteral("chevron_right"), 22, person));
    row->addWidget(person, 1);
    return box;
}

// Fills a grid of two columns and four rows with text fields and drop-downs in different states:
// empty, filled, hidden, invalid, disabled and with no choice made. The widgets are made first and
// placed at the end, so the grid calls alone decide the positions.
QWidget *GallerySections::inputs(QWidget *parent)
{
    auto *card = sampleCard(parent);
    auto *grid = new QGridLayout(card);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    auto *user = new TextField(QStringLiteral("Username"), card);
    user->setPrefixIcon(QStringLiteral("person"));
    auto *filled = new TextField(QStringLiteral("Email"), card);
    filled->setPrefixIcon(QStringLiteral("email"));
    filled->setText(QStringLiteral("student@example.com"));
    auto *password = new TextField(QStringLiteral("Password"), card);
    password->setPrefixIcon(QStringLiteral("lock"));
    // Hides the typed text, and the next call adds the control that lets a user show it.
    password->setEchoHidden(true);
    password->setPasswordToggle(true);
    password->setText(QStringLiteral("secret1"));
    auto *invalid = new TextField(QStringLiteral("Username"), card);
    invalid->setPrefixIcon(QStringLiteral("person"));
    invalid->setText(QStringLiteral("ab"));
    // The validator returns the message to show, or an empty string when the text is accepted.
    // `ab` has 2 characters, which is below 3, so it gets the message; `abc` would pass.
    invalid->setValidator([](const QString &text) {
        return text.size() < 3 ? QStringLiteral("Username must be at least 3 characters") : QString();
    });
    // Runs the check at once, so that the error is on view without anyone typing. It must come
    // after both the text and the validator are set.
    invalid->validate();
    auto *noIcon = new TextField(QStringLiteral("Last Name"), card);
    auto *grade = new DropDown(QStringLiteral("Grade Level"), card);
    grade->setPrefixIcon(QStringLiteral("school"));
    QStringList grades;
    // Makes the 13 entries from `Grade 1` to `Grade 13`. Indexes start at 0, so index 4 chosen
    // below is `Grade 5`.
    for (int g = 1; g <= 13; ++g)
        grades << QStringLiteral("Grade %1").arg(g);
    grade->setItems(grades);
    // Comes after setItems(), since an index only has a meaning once the list is there.
    grade->setCurrentIndex(4);
    auto *disabled = new TextField(QStringLiteral("Disabled"), card);
    disabled->setText(QStringLiteral("read only"));
    disabled->setEnabled(false);
    auto *empty = new DropDown(QStringLiteral("Course"), card);
    empty->setItems({QStringLiteral("Algebra"), QStringLiteral("Geometry")});
    // -1 names neither of the two items, so this sample stands for a field where nothing has been
    // picked.
    empty->setCurrentIndex(-1);
    grid->addWidget(user, 0, 0);
    grid->addWidget(filled, 0, 1);
    grid->addWidget(password, 1, 0);
    grid->addWidget(invalid, 1, 1);
    grid->addWidget(noIcon, 2, 0);
    grid->addWidget(grade, 2, 1);
    grid->addWidget(disabled, 3, 0);
    grid->addWidget(empty, 3, 1);
    return card;
}

// Shows three rows: filter chips, choice chips and segmented controls. Only the three difficulty
// chips are tied together by a button group.
QWidget *GallerySections::chips(QWidget *parent)
{
    auto *card = sampleCard(parent);
    auto *col = new QVBoxLayout(card);
    col->setSpacing(14);
    auto *filters = new QHBoxLayout;
    filters->setSpacing(8);
    const char *const filterNames[] = {"All", "Unread", "Teachers", "Parents", "Support"};
    // True for the first pass only, so `All` starts checked and the other filters do not.
    bool first = true;
    for (const char *name : filterNames) {
        auto *chip = new FilterChip(QString::fromLatin1(name), card);
        chip->setChecked(first);
        first = false;
        filters->addWidget(chip);
    }
    auto *disabled = new FilterChip(QStringLiteral("Archived"), card);
    disabled->setEnabled(false);
    filters->addWidget(disabled);
    filters->addStretch(1);
    col->addLayout(filters);

    auto *choices = new QHBoxLayout;
    choices->setSpacing(8);
    // A button group is exclusive by default, so checking one of its chips unchecks the one
    // checked before. The card is its parent and deletes it.
    auto *group = new QButtonGroup(card);
    const char *const choiceNames[] = {"Easy", "Medium", "Hard"};
    int i = 0;
    for (const char *name : choiceNames) {
        auto *chip = new ChoiceChip(QString::fromLatin1(name), card);
        chip->setSecondary(true);
        // Uses the index before the next line raises it, so `Medium`, at index 1, starts checked.
        chip->setChecked(i == 1);
        // The index also becomes the chip's id in the group, which gives the ids 0, 1 and 2 in the
        // order of the names.
        group->addButton(chip, i++);
        choices->addWidget(chip);
    }
    // Stays out of the group, so checking it leaves the difficulty choice as it is.
    auto *iconChip = new ChoiceChip(QStringLiteral("Calendar"), card);
    iconChip->setIconName(QStringLiteral("event_note"));
    choices->addWidget(iconChip);
    choices->addStretch(1);
    col->addLayout(choices);

    auto *segments = new QHBoxLayout;
    auto *theme = new SegmentedControl(card);
    // The second list gives an icon name for each label at the same position, so both must have
    // the same length and order. The control after it passes labels only.
    theme->setItems({QStringLiteral("Light"), QStringLiteral("Dark"), QStringLiteral("System")},
                    {QStringLiteral("light_mode"), QStringLiteral("dark_mode"), QStringLiteral("settings")});
    theme->setCurrentIndex(0);
    auto *tabs = new SegmentedControl(card);
    tabs->setItems({QStringLiteral("Lesson"), QStringLiteral("Tutor"), QStringLiteral("Tests")});
    // Indexes start at 0, so this selects `Tests`, the last of three.
    tabs->setCurrentIndex(2);
    segments->addWidget(theme);
    segments->addSpacing(16);
    segments->addWidget(tabs);
    segments->addStretch(1);
    col->addLayout(segments);
    return card;
}

// Shows rings in one row and two bars below it, with and without a value. The samples without one
// never get a setValue() call.
QWidget *GallerySections::progress(QWidget *parent)
{
    auto *card = sampleCard(parent);
    auto *col = new QVBoxLayout(card);
    col->setSpacing(16);
    auto *row = new QHBoxLayout;
    row->setSpacing(24);
    row->addWidget(new CircularProgress(card));
    // Values are fractions of 1: a quarter, 0.6 and a full ring. These three also show the track,
    // so the part still to go can be seen.
    for (qreal v : {0.25, 0.6, 1.0}) {
        auto *ring = new CircularProgress(card);
        ring->setValue(v);
        ring->setTrackVisible(true);
        row->addWidget(ring);
    }
    auto *small = new CircularProgress(card);
    // The stroke is set along with the diameter, to 2 for a ring 20 wide, so that the line suits
    // the smaller circle.
    small->setDiameter(20);
    small->setStrokeWidth(2);
    row->addWidget(small);
    row->addStretch(1);
    col->addLayout(row);
    auto *indeterminate = new LinearProgress(card);
    col->addWidget(indeterminate);
    auto *determinate = new LinearProgress(card);
    determinate->setValue(0.4);
    determinate->setBarHeight(8);
    col->addWidget(determinate);
    return card;
}

// Shows the loading, error and empty states side by side, each in its own card and with an equal
// share of the spare width.
QWidget *GallerySections::states(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Wraps a state widget in a card and returns the card. The states are created without a
    // parent, and this is where they get one, so the card deletes them. The lambda copies the
    // pointer to the box, which is the parent of every card.
    const auto framed = [box](QWidget *state) {
        auto *card = new Card(box);
        // The minimum gives the states room around their content even when the row would otherwise
        // be low.
        card->setMinimumHeight(280);
        auto *l = new QVBoxLayout(card);
        state->setParent(card);
        l->addWidget(state);
        return card;
    };
    row->addWidget(framed(new LoadingState), 1);
    row->addWidget(framed(new ErrorState(QStringLiteral("Error loading tests: No internet connection"))), 1);
    row->addWidget(framed(new EmptyState(QStringLiteral("chat_bubble_outline"), QStringLiteral("No conversations yet"),
                                         QStringLiteral("Start one from a teacher's or classmate's profile."))),
                   1);
    return box;
}

// Shows a side menu next to a narrow column with two bottom bars. All three are filled from the
// same primary list, so a change there appears in each of them.
QWidget *GallerySections::navigation(QWidget *parent)
{
    // Each entry holds two icon names and a label. The first name is the outline form of the icon
    // and the second its plain form.
    const QList<NavItem> primary = {
        {QStringLiteral("dashboard_outlined"), QStringLiteral("dashboard"), QStringLiteral("Dashboard")},
        {QStringLiteral("library_books_outlined"), QStringLiteral("library_books"), QStringLiteral("Courses")},
        {QStringLiteral("event_note_outlined"), QStringLiteral("event_note"), QStringLiteral("Planner")},
        {QStringLiteral("chat_bubble_outline"), QStringLiteral("chat_bubble"), QStringLiteral("Messages")},
    };
    const QList<NavItem> secondary = {
        {QStringLiteral("assignment_outlined"), QStringLiteral("assignment"), QStringLiteral("My Exams")},
        {QStringLiteral("travel_explore_outlined"), QStringLiteral("travel_explore"), QStringLiteral("Global Test")},
        {QStringLiteral("insert_chart_outlined"), QStringLiteral("insert_chart"), QStringLiteral("Reports")},
        {QStringLiteral("group_add_outlined"), QStringLiteral("group_add"),
         QStringLiteral("Connection Requests from parents and teachers")},
        {QStringLiteral("person_outline"), QStringLiteral("person"), QStringLiteral("Profile")},
        {QStringLiteral("settings_outlined"), QStringLiteral("settings"), QStringLiteral("Settings")},
    };
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(16);
    auto *menu = new SideMenu(box);
    menu->setItems(primary, QStringLiteral("More"), secondary);
    // The four primary entries take the indexes 0 to 3, so 4 lies just past them.
    menu->setCurrentIndex(4);
    // This entry leaves its second icon name empty, unlike those in the lists above.
    menu->setBottomItem({QStringLiteral("logout"), QString(), QStringLiteral("Logout")});
    menu->setFixedHeight(600);
    // Feeds the activated index back in as the current one, so the selection follows the user
    // although no page is behind the menu. The two bars below are connected in the same way.
    QObject::connect(menu, &SideMenu::itemActivated, menu, &SideMenu::setCurrentIndex);
    row->addWidget(menu, 0, Qt::AlignTop);

    auto *phone = new QWidget(box);
    phone->setFixedWidth(400);
    auto *phoneCol = new QVBoxLayout(phone);
    phoneCol->setContentsMargins(0, 0, 0, 0);
    // Comes before the bars, so the spare height collects above them and they sit at the bottom of
    // the column.
    phoneCol->addStretch(1);
    auto *bar = new BottomNavBar(phone);
    // A copy, so that adding `More` leaves `primary` with four entries. This bar shows five, and
    // the second one, filled from `primary` itself, shows four.
    QList<NavItem> barItems = primary;
    barItems.append({QStringLiteral("more_horiz"), QStringLiteral("more_horiz"), QStringLiteral("More")});
    bar->setItems(barItems);
    bar->setCurrentIndex(0);
    QObject::connect(bar, &BottomNavBar::itemActivated, bar, &BottomNavBar::setCurrentIndex);
    phoneCol->addWidget(bar);
    auto *bar2 = new BottomNavBar(phone);
    bar2->setItems(primary);
    // The last of the four entries, `Messages`; the first bar starts on index 0, `Dashboard`.
    bar2->setCurrentIndex(3);
    QObject::connect(bar2, &BottomNavBar::itemActivated, bar2, &BottomNavBar::setCurrentIndex);
    phoneCol->addSpacing(16);
    phoneCol->addWidget(bar2);
    // The same height as the side menu, so with both aligned to the top their lower edges line up
    // too.
    phone->setFixedHeight(600);
    row->addWidget(phone, 0, Qt::AlignTop);
    row->addStretch(1);
    return box;
}

// Stacks four app bars: a title alone, one with a back button and actions, one with a close button
// and a second row, and one at a fixed small width.
QWidget *GallerySections::appBars(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(12);
    auto *plain = new AppBar(QStringLiteral("More"), box);
    column->addWidget(plain);
    auto *back = new AppBar(QStringLiteral("Settings"), box);
    back->setLeading(AppBar::Leading::Back);
    back->addAction(QStringLiteral("refresh"), QStringLiteral("Refresh"));
    back->addAction(QStringLiteral("search"), QStringLiteral("Search"));
    column->addWidget(back);
    auto *tabs = new AppBar(QStringLiteral("My Exams: course exams and past attempts"), box);
    tabs->setLeading(AppBar::Leading::Close);
    // Starts under the bar, but adding it to the row layout below moves it into `bottom`, so it
    // belongs to that widget when setBottom() is called.
    auto *segments = new SegmentedControl(tabs);
    segments->setItems({QStringLiteral("Exams"), QStringLiteral("Attempts")});
    segments->setCurrentIndex(0);
    // Needs no parent here, because it is handed to the bar once its row is filled.
    auto *bottom = new QWidget;
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 4, 16, 8);
    bottomRow->addWidget(segments);
    // Keeps the segmented control at the start of the row at its own width instead of letting it
    // fill the bar.
    bottomRow->addStretch(1);
    tabs->setBottom(bottom);
    column->addWidget(tabs);
    // At the narrowest window width, where the caption gap leaves the least room for the title.
    auto *narrow = new AppBar(QStringLiteral("Connection Requests"), box);
    narrow->setLeading(AppBar::Leading::Back);
    narrow->setFixedWidth(380);
    column->addWidget(narrow);
    return box;
}
