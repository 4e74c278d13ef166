/*
 * Shows a teacher's classes as a grid of tiles of equal height. Loading stores the classes and
 * calls rebuild, which makes a new grid from them each time. Titles that do not fit are shortened
 * by an event filter, which finds the whole title in a property set on the label when the tile is
 * built; that property also marks which labels the filter is installed on.
 */
#include "features/role_homes/screens/teacher_dashboard_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/session/auth_provider.h"
#include "core/state/session_scope.h"
#include "core/widgets/account_kit.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/card.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/plain_tooltip.h"
#include "core/widgets/responsive_grid.h"
#include "core/widgets/state_view.h"
#include "core/widgets/styled_label.h"
#include "features/role_homes/providers/role_home_data.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kTileMaxWidth = 360;
constexpr int kTileHeight = 120;

Card *classTile(const role_home::ClassTile &c)
{
    auto *card = new Card;
    card->setClickable(true);
    card->setOuterMargins(QMargins(0, 0, 0, 0));
    card->setFixedHeight(kTileHeight);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->setSpacing(AppTheme::current().spacing.sm);
    top->addWidget(account_kit::primaryIcon(QStringLiteral("class")));
    auto *title = new StyledLabel(&TextStyles::titleMedium);
    title->setTextFormat(Qt::PlainText);
    title->setMinimumWidth(0);
    // With its width hint ignored, a long title cannot push the tile wider than its grid cell. It
    // also means that the shortened text set on a resize does not ask for another width.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // One line with an ellipsis: elided to the label's width whenever the tile is laid out.
    title->setProperty("fullText", c.title);
    title->setText(c.title);
    top->addWidget(title, 1);
    column->addLayout(top);
    // Takes up the spare height, so the second line sits at the bottom of the tile.
    column->addStretch(1);
    auto *line = new StyledLabel(&TextStyles::bodySmall, c.line);
    line->setTextFormat(Qt::PlainText);
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(line);
    card->setAccessibleName(c.title);
    card->setAccessibleDescription(c.line);
    setPlainToolTip(card, c.title);
    return card;
}

// Elides the title labels of the tiles to their width.
class EllipsisFilter : public QObject {
public:
    using QObject::QObject;
    // Always starts from the property, not from the text shown, so a label that grows gets its
    // title back. A title 140 px wide in a label of 100 px is cut and put in the tooltip; at 200
    // px it is shown whole and the tooltip is cleared. Returning false lets the label handle the
    // resize itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            if (auto *label = qobject_cast<QLabel *>(watched)) {
                const QString full = label->property("fullText").toString();
                const QString shown = label->fontMetrics().elidedText(full, Qt::ElideRight, label->width());
                label->setText(shown);
                // A shortened title keeps the whole of it in its tooltip.
                setPlainToolTip(label, shown == full ? QString() : full);
            }
        return false;
    }
};

} // namespace

TeacherDashboardScreen::TeacherDashboardScreen(QWidget *parent) : LoadedPage(QStringLiteral("Home"), {}, parent)
{
    // The title names the signed-in user.
    rebuildOn(provider<AuthProvider>());
    start();
}

QCoro::Task<void> TeacherDashboardScreen::load()
{
    co_await m_load.run(role_home::fetchClasses(), [this](QList<role_home::SchoolClass> classes) {
        m_classes = std::move(classes);
        rebuild();
        return !m_classes.isEmpty();
    });
}

void TeacherDashboardScreen::rebuild()
{
    const AppLocalizations &t = AppLocalizations::current();
    auto *auth = provider<AuthProvider>();
    const QString name = auth && auth->user() ? auth->user()->firstName : t.get(u"teacher");
    m_bar->setTitle(t.format(u"welcome_name", {{u"name", name}}));
    m_view->setRetryText(t.get(u"retry"));
    m_view->setEmpty(QStringLiteral("class"), t.get(u"no_classes"), t.get(u"class_creation_web_only"));
    clearColumn();
    auto *grid = new QWidget;
    auto *layout = ResponsiveTileLayout::capped(kTileMaxWidth, AppTheme::current().spacing.md, grid);
    // One filter serves all the tiles. The grid owns it, so it goes when the grid does.
    auto *ellipsis = new EllipsisFilter(grid);
    for (const role_home::SchoolClass &c : m_classes) {
        // Two functions share this name: the one in role_home turns the class into a title and a
        // line of text, the local one builds the widget from them.
        Card *tile = classTile(role_home::classTile(c));
        // Installed before the tile joins the layout, so that the first resize is caught too. The
        // lower line has no such property and is left alone.
        for (QLabel *label : tile->findChildren<QLabel *>())
            if (label->property("fullText").isValid())
                label->installEventFilter(ellipsis);
        connect(tile, &Card::clicked, this, [this] { account_kit::notifyComingNextUpdate(this); });
        layout->addWidget(tile);
    }
    m_column->addWidget(grid);
    m_column->addStretch(1);
}
