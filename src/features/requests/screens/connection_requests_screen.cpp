/*
 * Shows the user's connection requests as cards and sends the answers given on them. load()
 * fetches the list for the signed-in user, stores it in m_requests and calls rebuild(), which
 * draws the whole column again from that list. requestCard() wires its two buttons to respond(),
 * which sends the answer and, on success, starts load() again, so a card moves to the history
 * because the server's new list says so, not through a local edit. Without a signed-in user, both
 * load() and respond() return without a request.
 */
#include "features/requests/screens/connection_requests_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/session/auth_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/widgets/account_kit.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/card.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/outlined_button.h"
#include "core/widgets/state_view.h"
#include "core/widgets/styled_label.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using requests::ConnectionRequest;

namespace {

// The status chip of a history card: compact, 11-point.
StyledLabel *statusChip(const QString &status)
{
    auto *chip = new StyledLabel(&TextStyles::labelSmall, status);
    // The label's own font is copied and changed, so the chip differs from the labelSmall style in
    // its size alone.
    QFont f = chip->font();
    f.setPixelSize(11);
    chip->setFont(f);
    // The status is the server's own text; a label left to detect the format could take it for
    // markup.
    chip->setTextFormat(Qt::PlainText);
    chip->setContentsMargins(AppTheme::current().spacing.sm, AppTheme::current().spacing.xxs,
                             AppTheme::current().spacing.sm, AppTheme::current().spacing.xxs);
    chip->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 10px;")
                            .arg(ThemeColors::css(AppTheme::current().colors.chipOutline)));
    chip->setAccessibleName(status);
    return chip;
}

StyledLabel *heading(const QString &text)
{
    auto *label = new StyledLabel(&TextStyles::titleMedium, text);
    label->setAccessibleName(text);
    return label;
}

} // namespace

ConnectionRequestsScreen::ConnectionRequestsScreen(QWidget *parent)
    : LoadedPage(QStringLiteral("Connection requests"), {.maxWidth = 720}, parent)
{
    // Called in this constructor's body, where virtual calls already reach this class's load() and
    // rebuild(); during the base constructor they would not.
    start();
}

QCoro::Task<void> ConnectionRequestsScreen::load()
{
    auto *auth = provider<AuthProvider>();
    if (!auth || !auth->user())
        co_return;
    // The list is stored before rebuild() runs, since rebuild() takes no argument and draws from
    // m_requests.
    co_await m_load.run(requests::fetchRequests(auth->user()->id), [this](QList<ConnectionRequest> list) {
        m_requests = std::move(list);
        rebuild();
        return true;
    });
}

void ConnectionRequestsScreen::rebuild()
{
    const AppLocalizations &t = AppLocalizations::current();
    m_bar->setTitle(t.get(u"connection_requests_title"));
    m_view->setRetryText(t.get(u"retry"));
    // The old headings, cards and closing stretch must go first, or each rebuild would add a
    // second set below them.
    clearColumn();
    // Split anew from m_requests each time, so a redraw needs no request. Of a pending incoming, a
    // pending outgoing and an accepted incoming request, the first alone is waiting; the other two
    // go to the history.
    const requests::Split parts = requests::split(m_requests);
    m_column->addWidget(heading(t.get(u"waiting_for_answer")));
    m_column->addSpacing(AppTheme::current().spacing.sm);
    if (parts.waiting.isEmpty()) {
        auto *none = new StyledLabel(&TextStyles::bodyMedium, t.get(u"no_pending_requests"));
        none->setPaletteColor(&ThemePalette::mutedText);
        none->setContentsMargins(AppTheme::current().spacing.md, AppTheme::current().spacing.md,
                                 AppTheme::current().spacing.md, AppTheme::current().spacing.md);
        none->setWordWrap(true);
        m_column->addWidget(none);
    }
    for (const ConnectionRequest &r : parts.waiting)
        m_column->addWidget(requestCard(r, true));
    m_column->addSpacing(AppTheme::current().spacing.lgPlus);
    // The waiting heading stands even over an empty list, with a note below it, while the history
    // heading appears only when there are cards to put under it.
    if (!parts.history.isEmpty()) {
        m_column->addWidget(heading(t.get(u"history")));
        m_column->addSpacing(AppTheme::current().spacing.sm);
        for (const ConnectionRequest &r : parts.history)
            m_column->addWidget(requestCard(r, false));
    }
    // Takes up the spare height, so that a short list stays at the top instead of spreading out.
    m_column->addStretch(1);
}

QWidget *ConnectionRequestsScreen::requestCard(const ConnectionRequest &request, bool withButtons)
{
    const AppLocalizations &t = AppLocalizations::current();
    auto *card = new Card;
    card->setOuterMargins(QMargins(0, 0, 0, AppTheme::current().spacing.smPlus));
    card->setPadding(AppTheme::current().spacing.mdPlus);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppTheme::current().spacing.smPlus);
    auto *row = new QHBoxLayout;
    row->setSpacing(AppTheme::current().spacing.smPlus);
    row->addWidget(
        account_kit::primaryIcon(request.fromParent ? QStringLiteral("family_restroom") : QStringLiteral("school")), 0,
        Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(AppTheme::current().spacing.xxs);
    auto *name = new StyledLabel(&TextStyles::titleSmall, request.requesterName);
    name->setTextFormat(Qt::PlainText);
    // Wrapped, so that a long name or sentence never holds the card wider than a narrow window.
    name->setWordWrap(true);
    texts->addWidget(name);
    const QString line
        = AppLocalizations::current().get(request.fromParent ? u"request_from_parent" : u"request_from_teacher");
    auto *said = new StyledLabel(&TextStyles::bodySmall, line);
    said->setWordWrap(true);
    texts->addWidget(said);
    if (!request.requesterEmail.isEmpty()) {
        auto *email = new StyledLabel(&TextStyles::bodySmall, request.requesterEmail);
        email->setTextFormat(Qt::PlainText);
        email->setWordWrap(true);
        texts->addWidget(email);
    }
    row->addLayout(texts, 1);
    // A waiting card needs no chip, as its status is pending by definition; a history card shows
    // the status in the server's own words.
    if (!withButtons)
        row->addWidget(statusChip(request.status), 0, Qt::AlignVCenter);
    column->addLayout(row);
    card->setAccessibleName(request.requesterName + QStringLiteral(", ") + line);

    if (withButtons) {
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(AppTheme::current().spacing.smPlus);
        auto *approve = new FilledButton(t.get(u"approve"));
        auto *reject = new OutlinedButton(t.get(u"reject"));
        approve->setAccessibleName(t.get(u"approve"));
        reject->setAccessibleName(t.get(u"reject"));
        buttons->addWidget(approve, 1);
        buttons->addWidget(reject, 1);
        column->addLayout(buttons);
        // The request is captured by value: the reference is valid only during this call, and
        // m_requests, which it points into, is replaced when a later load() finishes.
        connect(approve, &QAbstractButton::clicked, this, [this, request] {
            startDetached(respond(request, QStringLiteral("approve")), this, QStringLiteral("Answer"));
        });
        connect(reject, &QAbstractButton::clicked, this, [this, request] {
            startDetached(respond(request, QStringLiteral("reject")), this, QStringLiteral("Answer"));
        });
    }
    return card;
}

QCoro::Task<void> ConnectionRequestsScreen::respond(ConnectionRequest request, QString action)
{
    auto *auth = provider<AuthProvider>();
    if (!auth || !auth->user())
        co_return;
    // The screen can be destroyed while the answer is under way, for example when the user leaves
    // the page; the guarded pointer then turns null.
    QPointer<ConnectionRequestsScreen> self(this);
    QString failure;
    try {
        co_await requests::respond(auth->user()->id, request, action);
    } catch (const std::exception &e) {
        // The error is kept as text so that success and failure both pass the check of `self`
        // before any widget is touched.
        failure = errorText(e);
    }
    // From here on the code uses `this` again, so it has to stop if the screen is gone; the answer
    // itself has already been sent.
    if (!self)
        co_return;
    const AppLocalizations &t = AppLocalizations::current();
    if (failure.isEmpty()) {
        account_kit::notifySuccess(this, t.get(u"request_updated"));
        // Runs detached, so respond() ends without waiting for the new list. After a failure
        // nothing is reloaded, and the card keeps its buttons for another try.
        startDetached(load(), this, QStringLiteral("Connection requests"));
    } else {
        account_kit::notifyFailure(this, t.get(u"request_failed") + QStringLiteral(": ") + failure);
    }
}
