/*
 * Builds a school's home from one fetched answer that holds both statistics and teachers. Loading
 * keeps the two parts and calls rebuild, which clears the column and lays out wrapping figure
 * tiles followed by one card per teacher. The tiles and figureValues both derive their figures
 * from the same kept data through role_home::schoolFigures, so neither needs a stored copy of the
 * figures.
 */
#include "features/role_homes/screens/school_dashboard_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/session/auth_provider.h"
#include "core/state/session_scope.h"
#include "core/widgets/account_kit.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/avatar_circle.h"
#include "core/widgets/card.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/state_view.h"
#include "core/widgets/styled_label.h"
#include "features/role_homes/providers/role_home_data.h"

#include <QVBoxLayout>

namespace {

Card *figureTile(const role_home::Figure &f, const QString &label)
{
    auto *card = new Card;
    card->setOuterMargins(QMargins(0, 0, 0, 0));
    // A width shared by the tiles keeps them in even columns when the flow layout wraps them,
    // however long their values are.
    card->setFixedWidth(170);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(account_kit::primaryIcon(f.icon));
    column->addSpacing(AppTheme::current().spacing.md);
    auto *value = new StyledLabel(&TextStyles::headlineSmall, f.value);
    value->setTextFormat(Qt::PlainText);
    value->setObjectName(QStringLiteral("figureValue"));
    column->addWidget(value);
    column->addWidget(new StyledLabel(&TextStyles::bodySmall, label));
    // The tile gets one spoken phrase for its two labels: a label "Classes" with the value "12"
    // gives "Classes: 12".
    card->setAccessibleName(label + QStringLiteral(": ") + f.value);
    return card;
}

} // namespace

SchoolDashboardScreen::SchoolDashboardScreen(QWidget *parent) : LoadedPage(QStringLiteral("Home"), {}, parent)
{
    // The title names the signed-in user.
    rebuildOn(provider<AuthProvider>());
    start();
}

QCoro::Task<void> SchoolDashboardScreen::load()
{
    co_await m_load.run(role_home::fetchSchool(), [this](role_home::SchoolData data) {
        m_statistics = std::move(data.statistics);
        m_teachers = std::move(data.teachers);
        rebuild();
        // Reports content even for a school without teachers, because the figures can still be
        // shown; rebuild then puts its own notice in place of the teacher cards.
        return true;
    });
}

QStringList SchoolDashboardScreen::figureValues() const
{
    // Worked out from the kept data rather than read from the tiles' labels, so the result does
    // not depend on a layout having been built.
    QStringList out;
    for (const role_home::Figure &f : role_home::schoolFigures(m_statistics, m_teachers.size()))
        out << f.value;
    return out;
}

void SchoolDashboardScreen::rebuild()
{
    const AppLocalizations &t = AppLocalizations::current();
    auto *auth = provider<AuthProvider>();
    m_bar->setTitle(auth && auth->user() ? auth->user()->displayName() : AppLocalizations::current().get(u"school"));
    m_view->setRetryText(t.get(u"retry"));
    clearColumn();
    auto *figures = new QWidget;
    auto *flow = new FlowLayout(AppTheme::current().spacing.md, figures);
    // The teacher count handed over is the length of the fetched list, not a number taken from the
    // statistics.
    for (const role_home::Figure &f : role_home::schoolFigures(m_statistics, m_teachers.size()))
        flow->addWidget(figureTile(f, t.get(f.labelKey)));
    m_column->addWidget(figures);
    m_column->addSpacing(AppTheme::current().spacing.xl);
    m_column->addWidget(new StyledLabel(&TextStyles::titleLarge, t.get(u"teachers")));
    m_column->addSpacing(AppTheme::current().spacing.sm);
    if (m_teachers.isEmpty()) {
        auto *none = new StyledLabel(&TextStyles::bodyMedium, t.get(u"no_teachers_linked"));
        none->setPaletteColor(&ThemePalette::mutedText);
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(0, AppTheme::current().spacing.xxl, 0, AppTheme::current().spacing.xxl);
        m_column->addWidget(none);
    }
    for (const role_home::Teacher &teacher : m_teachers) {
        const role_home::Card c = role_home::teacherCard(teacher);
        auto *card = new account_kit::ListCard(account_kit::letterAvatar(c.letter), c.title, c.subtitle);
        connect(card, &Card::clicked, this, [this] { account_kit::notifyComingNextUpdate(this); });
        m_column->addWidget(card);
        m_column->addSpacing(AppTheme::current().spacing.smPlus);
    }
    m_column->addStretch(1);
}
