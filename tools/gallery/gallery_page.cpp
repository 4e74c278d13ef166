/*
 * Builds a scrollable page of widget samples and opens sample overlays above it. The constructor
 * asks buildContent() for the page, which stacks a header row and the bodies made by
 * GallerySections, each wrapped by section(), and then puts the result in the pull-to-refresh
 * area. The header's buttons and outside callers share openOverlay(), so both get the same
 * samples. grabWholePage() works on the same content widget, which is why the constructor keeps a
 * pointer to it.
 */
#include "gallery_page.h"

#include "gallery_sections.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/widgets/bottom_sheet.h"
#include "core/widgets/card.h"
#include "core/widgets/dialog.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/pull_to_refresh_area.h"
#include "core/widgets/snackbar.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_button.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Stacks a heading above `body` in a new box and returns the box, which the caller still has to
// add to a layout. The body may arrive with another parent; it is moved into the box, so the two
// live and die together.
QWidget *section(const QString &title, QWidget *body, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(4);
    auto *heading = new StyledLabel(&TextStyles::headlineSmall, title, box);
    heading->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(heading);
    body->setParent(box);
    layout->addWidget(body);
    return box;
}

} // namespace

GalleryPage::GalleryPage(QWidget *parent) : QWidget(parent), m_area(new PullToRefreshArea(this))
{
    setWindowTitle(QStringLiteral("Velmora kit gallery"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_area);
    m_content = buildContent();
    m_area->setWidget(m_content);
    // There is nothing to reload, so a timer stands in for the work: after 1.5 seconds the refresh
    // state is switched off and a notice appears. Passing `this` as the timer's context drops the
    // call if the page is destroyed in the meantime.
    connect(m_area, &PullToRefreshArea::refreshRequested, this, [this] {
        QTimer::singleShot(1500, this, [this] {
            m_area->setRefreshing(false);
            Snackbar::show(this, QStringLiteral("Refreshed"));
        });
    });
}

QWidget *GalleryPage::buildContent()
{
    // Has no parent yet; the constructor hands it to m_area.
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 24);
    column->setSpacing(8);

    auto *header = new QWidget(content);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 16, 0);
    headerRow->addWidget(new StyledLabel(&TextStyles::displaySmall, QStringLiteral("Velmora UI kit"), header));
    headerRow->addStretch(1);
    auto *snack = new TextButton(QStringLiteral("Notice"), header);
    connect(snack, &QAbstractButton::clicked, this, [this] { openOverlay(QStringLiteral("snackbar")); });
    auto *dialog = new TextButton(QStringLiteral("Dialog"), header);
    connect(dialog, &QAbstractButton::clicked, this, [this] { openOverlay(QStringLiteral("dialog")); });
    auto *sheet = new TextButton(QStringLiteral("Sheet"), header);
    connect(sheet, &QAbstractButton::clicked, this, [this] { openOverlay(QStringLiteral("sheet")); });
    // The icon shows the mode a press leads to, not the current one: a dark theme shows
    // `light_mode`. The handler below reads isDark() again after the switch to keep this rule.
    auto *theme = new IconButton(AppTheme::isDark() ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"),
                                 QStringLiteral("Switch theme"), header);
    connect(theme, &QAbstractButton::clicked, this, [theme] {
        AppTheme::setDark(!AppTheme::isDark());
        theme->setIconName(AppTheme::isDark() ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"));
    });
    auto *direction = new IconButton(QStringLiteral("language"), QStringLiteral("Switch direction"), header);
    connect(direction, &QAbstractButton::clicked, this, [] {
        // Sets the direction for the whole application, so every widget that has not fixed its own
        // is mirrored, not just this page.
        QApplication::setLayoutDirection(QApplication::isRightToLeft() ? Qt::LeftToRight : Qt::RightToLeft);
    });
    // The casts give the braced list a single element type, without which the loop does not
    // compile. The list also sets the order in the row: the direction button comes before the
    // theme button, though it is made after it.
    for (QWidget *w : {static_cast<QWidget *>(snack), static_cast<QWidget *>(dialog), static_cast<QWidget *>(sheet),
                       static_cast<QWidget *>(direction), static_cast<QWidget *>(theme)})
        headerRow->addWidget(w);
    column->addWidget(header);

    // Each body is built under `content` first and then moved into its box by section(). The order
    // of these calls is the order on the page.
    column->addWidget(section(QStringLiteral("App bars"), GallerySections::appBars(content), content));
    column->addWidget(section(QStringLiteral("Navigation"), GallerySections::navigation(content), content));
    column->addWidget(section(QStringLiteral("Buttons"), GallerySections::buttons(content), content));
    column->addWidget(section(QStringLiteral("Text fields and drop-down"), GallerySections::inputs(content), content));
    column->addWidget(section(QStringLiteral("Chips and segments"), GallerySections::chips(content), content));
    column->addWidget(section(QStringLiteral("Cards"), GallerySections::cards(content), content));
    column->addWidget(section(QStringLiteral("Progress"), GallerySections::progress(content), content));
    column->addWidget(section(QStringLiteral("Loading, error and empty"), GallerySections::states(content), content));
    column->addWidget(section(QStringLiteral("Icons"), GallerySections::icons(content), content));
    column->addWidget(section(QStringLiteral("Text styles"), GallerySections::typography(content), content));
    // Takes up spare height, so the sections stay packed at the top of a tall window.
    column->addStretch(1);
    return content;
}

// Besides the three names in the header it takes `snackbar-plain`, a notice without a colour of
// its own. Any other name does nothing.
void GalleryPage::openOverlay(const QString &which)
{
    if (which == QLatin1String("snackbar")) {
        // fromRgba() keeps the alpha of the colour value, which QColor's plain QRgb constructor
        // would ignore.
        Snackbar::show(this, QStringLiteral("Profile updated successfully"), QColor::fromRgba(AppColors::success));
    } else if (which == QLatin1String("snackbar-plain")) {
        Snackbar::show(this, QStringLiteral("Failed to submit answer: No internet connection"));
    } else if (which == QLatin1String("dialog")) {
        auto *dialog = new Dialog(this, QStringLiteral("Logout"), QStringLiteral("Logout?"));
        // addAction() returns the number by which the dialog knows the action, so both actions
        // must be added before one can be named as cancel and the other as default.
        const int cancel = dialog->addAction(QStringLiteral("Cancel"));
        const int ok = dialog->addAction(QStringLiteral("Logout"), Dialog::ActionKind::Destructive);
        dialog->setCancelAction(cancel);
        dialog->setDefaultAction(ok);
        dialog->open();
    } else if (which == QLatin1String("sheet")) {
        auto *sheet = new BottomSheet(this);
        // Body and labels start without a parent. Adding a label to the layout moves it into
        // `body`, and setContent() passes the finished body to the sheet.
        auto *body = new QWidget;
        auto *layout = new QVBoxLayout(body);
        layout->setContentsMargins(24, 0, 24, 24);
        layout->setSpacing(12);
        layout->addWidget(new StyledLabel(&TextStyles::headlineSmall, QStringLiteral("Topics to review")));
        auto *explain = new StyledLabel(
            &TextStyles::bodyMedium,
            QStringLiteral("These topics were behind your wrong answers. Open one to read its lesson again."));
        explain->setWordWrap(true);
        explain->setPaletteColor(&ThemePalette::mutedText);
        layout->addWidget(explain);
        for (const QString &topic : {QStringLiteral("Linear equations"), QStringLiteral("Fractions and ratios"),
                                     QStringLiteral("Pythagorean theorem")}) {
            auto *card = new Card;
            card->setOuterMargins({0, 0, 0, 0});
            card->setClickable(true);
            auto *row = new QHBoxLayout(card);
            auto *icon = new IconLabel(QStringLiteral("school"), 22, card);
            icon->setPaletteColor(&ThemePalette::primary);
            row->addWidget(icon);
            // The stretch of 1 gives the title all spare width, which pushes the chevron to the
            // card's far edge.
            row->addWidget(new StyledLabel(&TextStyles::titleMedium, topic, card), 1);
            row->addWidget(new IconLabel(QStringLiteral("chevron_right"), 22, card));
            layout->addWidget(card);
        }
        sheet->setContent(body);
        sheet->open();
    }
}

// Gives the content the viewport's width and its full preferred height before rendering it, so
// parts scrolled out of view are drawn too. With a viewport 900 wide and a preferred height of
// 4000, the picture is 900 by 4000 at a scale factor of 1.
QPixmap GalleryPage::grabWholePage()
{
    m_content->resize(m_area->viewport()->width(), m_content->sizeHint().height());
    return m_content->grab();
}
