/*
 * Shows the bookmarks as cards and connects their clicks to navigation and removal. BookmarksData
 * owns the list; its change signal leads to rebuildList(), which remakes the cards and picks the
 * list or the empty state. load() and remove() are coroutines started detached, so the interface
 * stays responsive while requests run. A refused removal passes through putBack(), which triggers
 * another rebuild, and its notice is shown at once or kept in m_pendingNotice until showEvent(). A
 * language change runs retranslate(), which ends in a rebuild too.
 */
#include "features/bookmarks/screens/bookmarks_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/load_state.h"
#include "core/state/session_scope.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/card.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/page_background.h"
#include "core/widgets/snackbar.h"
#include "core/widgets/state_view.h"
#include "core/widgets/styled_label.h"
#include "features/lesson/export/lesson_warmup.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kMaxListWidth = 640;

} // namespace

// The title's fallback and the grade word come from the current language, so a card's text is
// right only until the language changes; retranslate() rebuilds the cards for that reason.
BookmarksScreen::CardText BookmarksScreen::cardText(const Bookmark &bookmark)
{
    return bookmark_answers::cardText(bookmark, AppLocalizations::current().grade());
}

BookmarksScreen::BookmarksScreen(QWidget *parent)
    : QWidget(parent),
      m_header(new AppBar),
      m_data(new BookmarksData(this)),
      m_view(new StateView),
      m_contentStack(new QStackedLayout),
      m_listPage(new QWidget),
      m_list(new QVBoxLayout),
      m_empty(new EmptyState(QStringLiteral("bookmark_border"), {}))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_header->setLeading(AppBar::Leading::Back);
    outer->addWidget(m_header);
    auto *background = new PageBackground;
    auto *bg = new QVBoxLayout(background);
    bg->setContentsMargins(0, 0, 0, 0);
    bg->addWidget(m_view);
    outer->addWidget(background, 1);

    // The data: the list of cards, or the empty state once every bookmark is gone. Both sit in the
    // pull-to-refresh area, so an empty list can be pulled to reload too.
    auto *content = new QWidget;
    content->setLayout(m_contentStack);
    auto *row = new QHBoxLayout(m_listPage);
    row->setContentsMargins(AppTheme::current().spacing.lg, AppTheme::current().spacing.md,
                            AppTheme::current().spacing.lg, AppTheme::current().spacing.lg);
    auto *column = new QWidget;
    column->setMaximumWidth(kMaxListWidth);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addLayout(m_list);
    // The stretch takes the spare height, so a few cards stay at the top instead of spreading over
    // the page.
    columnLayout->addStretch(1);
    row->addStretch(1);
    // The column takes nearly all the width up to kMaxListWidth, and the side stretches then
    // centre it. In a row of 1000, it stops at 640 and about 180 is left on each side.
    row->addWidget(column, 100);
    row->addStretch(1);
    m_contentStack->addWidget(m_listPage);
    m_contentStack->addWidget(m_empty);
    // The view is bound and the change signal connected before the first load starts, so no step
    // of that load is missed.
    m_view->bind(&m_data->loadState());
    connect(m_data, &Notifier::changed, this, &BookmarksScreen::rebuildList);
    m_view->setScrollableContent(content);
    connect(m_view, &StateView::reloadRequested, this,
            [this] { startDetached(load(), this, QStringLiteral("Loading bookmarks")); });
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &BookmarksScreen::retranslate);
    // Fills in the texts and runs rebuildList() once on the still empty list, so the page is
    // complete before an answer arrives.
    retranslate();
    startDetached(load(), this, QStringLiteral("Loading bookmarks"));
}

BookmarksScreen::~BookmarksScreen() = default;

const QList<BookmarksScreen::Item> &BookmarksScreen::items() const { return m_data->items(); }
LoadState *BookmarksScreen::loadState() const { return &m_data->loadState(); }

QCoro::Task<void> BookmarksScreen::load() { co_await m_data->load(); }

QCoro::Task<void> BookmarksScreen::remove(quint64 itemKey)
{
    // m_data is a child of this screen and is destroyed with it. The pointer is therefore checked
    // after the wait and before m_data is used again.
    QPointer<BookmarksScreen> self(this);
    const std::optional<BookmarksData::Refusal> refused = co_await m_data->remove(itemKey);
    if (!refused || !self)
        co_return; // a screen that is gone lists the bookmark again from the server next time
    // Back in the list even when the student has gone to another page meanwhile; the reason is
    // told now, or when the list is in view again.
    m_data->putBack(refused->item);
    const QString notice = AppLocalizations::current().get(u"bookmark_remove_error") + QStringLiteral(": ")
        + bidi::ownDirection(refused->error);
    if (isVisible())
        Snackbar::show(this, notice);
    else
        m_pendingNotice = notice;
}

void BookmarksScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_pendingNotice.isEmpty())
        return;
    // One notice at a time: the latest refusal (every refused bookmark is back in the list).
    Snackbar::show(this, std::exchange(m_pendingNotice, QString()));
}

void BookmarksScreen::open(qint64 nodeId)
{
    // The router, not this screen, is given as the context of the task, since the navigation is
    // the router's work and can outlast this page's time in view.
    if (Router *router = provider<Router>())
        startDetached(router->push(routes::topic(nodeId)), router, QStringLiteral("Opening a bookmarked topic"));
}

void BookmarksScreen::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    m_header->setTitle(texts.get(u"bookmarks_title"));
    m_empty->setText(texts.get(u"no_bookmarks"));
    m_empty->setExplanation(texts.get(u"no_bookmarks_desc"));
    m_view->setRetryText(texts.get(u"retry"));
    // The cards hold localized text of their own: the fallback title, the grade word and the
    // remove button's label. They are remade rather than updated one by one.
    rebuildList();
}

void BookmarksScreen::rebuildList()
{
    // A handful of cards: rebuilt whole on every change, which also keeps the order exact.
    while (QLayoutItem *child = m_list->takeAt(0)) {
        // A rebuild can start inside a click on one of these cards, as a removal notifies before
        // its request is sent. Deleting the card at once would destroy the button whose signal is
        // still being delivered, so the deletion waits for the event loop.
        if (QWidget *w = child->widget())
            w->deleteLater();
        // takeAt() hands the layout item over to the caller. The item is separate from the widget
        // it holds and is deleted on its own.
        delete child;
    }
    const AppLocalizations &texts = AppLocalizations::current();
    for (const Item &item : m_data->items()) {
        const CardText text = cardText(item);
        const std::optional<qint64> nodeId = item.nodeId;
        auto *card = new Card;
        // The list's own key goes into the object name, since the bookmark's server id may be
        // missing.
        card->setObjectName(QStringLiteral("bookmark%1").arg(item.key));
        card->setOuterMargins(QMargins(0, AppTheme::current().spacing.xs, 0, AppTheme::current().spacing.xs));
        card->setPadding(AppTheme::current().spacing.mdPlus);
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(AppTheme::current().spacing.mdPlus);
        auto *icon = new IconLabel(QStringLiteral("bookmark"), 24);
        icon->setPaletteColor(&ThemePalette::primary);
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *texts_ = new QVBoxLayout;
        texts_->setSpacing(AppTheme::current().spacing.xxs);
        auto *title = new StyledLabel(&TextStyles::titleMedium, text.title);
        title->setWordWrap(true);
        texts_->addWidget(title);
        // Empty lines get no label at all, so they add neither height nor spacing to the card.
        if (!text.subtitle.isEmpty()) {
            auto *subtitle = new StyledLabel(&TextStyles::bodyMedium, text.subtitle);
            subtitle->setPaletteColor(&ThemePalette::mutedText);
            subtitle->setWordWrap(true);
            texts_->addWidget(subtitle);
        }
        if (!text.notes.isEmpty()) {
            auto *notes = new StyledLabel(&TextStyles::bodySmall, text.notes);
            notes->setPaletteColor(&ThemePalette::faintText);
            notes->setWordWrap(true);
            texts_->addWidget(notes);
        }
        row->addLayout(texts_, 1);
        auto *removeButton = new IconButton(QStringLiteral("delete_outline"), texts.get(u"remove"));
        removeButton->setObjectName(QStringLiteral("removeBookmark%1").arg(item.key));
        // The key is copied for the click handler. The loop's reference to the item would dangle
        // once the list changes, while the key is simply not found if its bookmark has gone.
        const quint64 key = item.key;
        connect(removeButton, &QAbstractButton::clicked, this,
                [this, key] { startDetached(remove(key), this, QStringLiteral("Removing a bookmark")); });
        row->addWidget(removeButton, 0, Qt::AlignVCenter);
        // A screen reader gets the whole card as one phrase with the empty parts left out: the
        // title "Fractions" with the subtitle "Maths • Grade 5" and no notes is read as
        // "Fractions, Maths • Grade 5".
        QStringList spoken{text.title};
        if (!text.subtitle.isEmpty())
            spoken << text.subtitle;
        if (!text.notes.isEmpty())
            spoken << text.notes;
        card->setAccessibleName(spoken.join(QStringLiteral(", ")));
        // A card without a node id has no topic to open, so it gets neither the click handler nor
        // the warm-up. Its remove button is connected all the same.
        if (nodeId) {
            card->setClickable(true);
            const qint64 id = *nodeId;
            connect(card, &Card::clicked, this, [this, id] { open(id); });
            lesson_warmup::watchIntent(card);
        }
        m_list->addWidget(card);
    }
    // The page is chosen again on each rebuild: removing the last bookmark brings up the empty
    // state, and putting it back after a refusal returns to the list.
    m_contentStack->setCurrentWidget(m_data->items().isEmpty() ? static_cast<QWidget *>(m_empty) : m_listPage);
}
