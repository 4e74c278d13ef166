/*
 * Lays out the settings cards for language, appearance, offline lessons and app details, and
 * carries out a change of language. The language chips are rebuilt from the shared language list
 * when it notifies, while m_languages only records how the load went. Ticks are drawn from the
 * settings, not from clicks: a click restores them and starts a change, and the new tick follows
 * once the settings hold the new code. The flag m_isChangingLanguage blocks a second change while
 * one is running.
 */
#include "features/settings/screens/settings_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/logging/diagnostics.h"
#include "core/logging/log_categories.h"
#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_colors.h"
#include "core/theme/material_icon.h"
#include "core/widgets/account_kit.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/card.h"
#include "core/widgets/choice_chip.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/loading_state.h"
#include "core/widgets/state_view.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_button.h"
#include "core/widgets/theme_picker.h"
#include "features/lesson/export/offline_lessons.h"
#include "features/profile/export/language_list.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The tiles read their colour when they paint, so that a theme switch recolours them.
using TileColour = QColor (*)();
QColor languageColour() { return AppTheme::current().colors.accentForeground; }
QColor appearanceColour() { return AppTheme::current().colors.brandForeground; }
QColor aboutColour() { return AppTheme::current().colors.info; }

// A section's header tile: its icon in the section's colour over a faint wash of that colour.
constexpr int kTile = 40;
constexpr int kTileRadius = 10;
// An opacity, where 1.0 would be the full section colour; 0.10 leaves a tenth of it behind the
// icon.
constexpr qreal kTileTint = 0.10;
constexpr int kTileIcon = 22;

// Holds a function instead of a colour, so a repaint is enough to pick up a new theme and no tile
// has to be told about it.
class HeaderTile : public QWidget {
public:
    HeaderTile(TileColour colour, QString icon) : m_colour(colour), m_icon(std::move(icon))
    {
        setFixedSize(kTile, kTile);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withAlpha(m_colour(), kTileTint));
        p.drawRoundedRect(QRectF(rect()), kTileRadius, kTileRadius);
        MaterialIcon::paint(p, QRectF(rect()), m_icon, MaterialIcon::Style::Filled, kTileIcon, m_colour(),
                            isRightToLeft());
    }

private:
    TileColour m_colour;
    QString m_icon;
};

// A settings card: header row (tile, 12 px, title, optional trailing widget), 16 px, then the body.
Card *sectionCard(TileColour colour, const QString &icon, StyledLabel *title, QVBoxLayout **body,
                  QWidget *trailing = nullptr)
{
    auto *card = new Card;
    card->setOuterMargins(QMargins(0, 0, 0, 0));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppTheme::current().spacing.lg);
    auto *header = new QHBoxLayout;
    header->setSpacing(AppTheme::current().spacing.md);
    header->addWidget(new HeaderTile(colour, icon));
    header->addWidget(title);
    if (trailing)
        header->addWidget(trailing);
    // Keeps the trailing widget beside the title; without it the spare width would be shared out
    // between the header's widgets.
    header->addStretch(1);
    column->addLayout(header);
    *body = column;
    return card;
}

// Without noquote, Qt would print each string in quotation marks with its special characters
// escaped.
void logLine(const QString &line) { qCDebug(lcSettings).noquote() << line; }

} // namespace

SettingsScreen::SettingsScreen(QWidget *parent)
    : QWidget(parent),
      m_bar(new AppBar),
      m_languageTitle(new StyledLabel(&TextStyles::titleLarge)),
      m_languageBusy(new CircularProgress),
      m_languageBody(new StateView),
      m_chipBox(new QWidget),
      m_chipFlow(new FlowLayout(AppTheme::current().spacing.sm)),
      m_appearanceTitle(new StyledLabel(&TextStyles::titleLarge)),
      m_theme(new ThemePicker),
      m_aboutTitle(new StyledLabel(&TextStyles::titleLarge)),
      m_appName(new account_kit::InfoRow),
      m_version(new account_kit::InfoRow),
      m_tagline(new StyledLabel(&TextStyles::bodySmall)),
      m_copyDiagnostics(new TextButton)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_bar);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    QVBoxLayout *column = nullptr;
    scroll->setWidget(account_kit::paddedColumn(&column, AppTheme::current().spacing.lg, 720));
    outer->addWidget(scroll, 1);

    // Language.
    m_languageBusy->setDiameter(16);
    m_languageBusy->setStrokeWidth(2);
    // Stays hidden until syncSelection finds a language change under way. Loading the list itself
    // is shown in the card's body instead.
    m_languageBusy->hide();
    QVBoxLayout *language = nullptr;
    column->addWidget(
        sectionCard(languageColour, QStringLiteral("language"), m_languageTitle, &language, m_languageBusy));
    // Reserves some height for the progress view, so the card does not shrink to the ring while
    // there are no chips.
    m_languageBody->loadingView()->setMinimumHeight(AppTheme::current().spacing.xl * 3);
    m_chipBox->setLayout(m_chipFlow);
    m_languageBody->setContent(m_chipBox);
    // A reload leaves the chips on screen instead of swapping them for the progress view.
    m_languageBody->setKeepsContentWhileReloading(true);
    m_languageBody->bind(&m_languages);
    connect(m_languageBody, &StateView::reloadRequested, this, &SettingsScreen::loadLanguages);
    language->addWidget(m_languageBody);
    column->addSpacing(AppTheme::current().spacing.lg);

    // Appearance.
    QVBoxLayout *appearance = nullptr;
    column->addWidget(sectionCard(appearanceColour, QStringLiteral("palette"), m_appearanceTitle, &appearance));
    appearance->addWidget(m_theme);
    column->addSpacing(AppTheme::current().spacing.lg);

    // Lessons kept for offline reading: how much, and a button that empties them.
    auto *offline = new Card;
    offline->setOuterMargins(QMargins(0, 0, 0, 0));
    (new QVBoxLayout(offline))->addWidget(new OfflineLessonsPanel);
    column->addWidget(offline);
    column->addSpacing(AppTheme::current().spacing.lg);

    // About.
    QVBoxLayout *about = nullptr;
    column->addWidget(sectionCard(aboutColour, QStringLiteral("info"), m_aboutTitle, &about));
    // The body is the same column that holds the header, so zero spacing also closes the gap under
    // the header. The next line adds that gap back, and the two info rows stay close together.
    about->setSpacing(0);
    about->addSpacing(AppTheme::current().spacing.lg);
    about->addWidget(m_appName);
    about->addWidget(m_version);
    about->addSpacing(AppTheme::current().spacing.sm);
    m_tagline->setPaletteColor(&ThemePalette::mutedText);
    m_tagline->setWordWrap(true);
    about->addWidget(m_tagline);
    about->addSpacing(AppTheme::current().spacing.sm);
    about->addWidget(m_copyDiagnostics, 0, Qt::AlignLeading);
    // The report is put together at the moment of the click, so it describes the state at that
    // time.
    connect(m_copyDiagnostics, &QAbstractButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(diagnostics::report(QGuiApplication::platformName()));
        account_kit::notifySuccess(this, AppLocalizations::current().get(u"diagnostics_copied"));
    });
    column->addStretch(1);

    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &Notifier::changed, this, [this] {
            // Texts and ticks are enough here. The chips need no rebuild, because their names do
            // not depend on the interface language.
            retranslate();
            syncSelection();
        });
    if (Notifier *languages = language_list::notifier())
        connect(languages, &Notifier::changed, this, &SettingsScreen::syncLanguages);
    retranslate();
    // Shows a list that is already in hand before any load is started, and sets the first ticks.
    syncLanguages();
    // Waits for the next turn of the event loop, so the constructor has returned before the load
    // starts. With this as the context, nothing is called if the screen is destroyed first.
    QTimer::singleShot(0, this, &SettingsScreen::loadLanguages);
}

void SettingsScreen::loadLanguages()
{
    // Without a notifier the chips would have nothing to follow, so no load is started, whether on
    // opening or on a reload request.
    if (!language_list::notifier())
        return;
    // The chips follow the list's notifications; the state only says how the load went.
    startDetached(m_languages.run(language_list::load(), [this] { return !m_chips.isEmpty(); }), this,
                  QStringLiteral("Language list"));
}

// Sets the texts that belong to this screen, and can be repeated at any time. The theme picker and
// the offline lessons panel get no text from here.
void SettingsScreen::retranslate()
{
    const AppLocalizations &t = AppLocalizations::current();
    m_bar->setTitle(t.get(u"settings"));
    m_languageTitle->setText(t.get(u"language"));
    m_appearanceTitle->setText(t.get(u"appearance"));
    m_aboutTitle->setText(t.get(u"about"));
    m_appName->setLabel(t.get(u"app_name_label"));
    m_appName->setValue(t.get(u"app_name"));
    m_version->setLabel(t.get(u"version"));
    m_version->setValue(QStringLiteral("1.0.0"));
    m_tagline->setText(t.get(u"app_tagline"));
    m_copyDiagnostics->setText(t.get(u"copy_diagnostics"));
    m_copyDiagnostics->setAccessibleName(t.get(u"copy_diagnostics"));
    m_languageBody->setEmpty(QStringLiteral("language"), t.get(u"no_data"));
    m_languageBody->setRetryText(t.get(u"retry"));
}

// Compares the list with the chips and replaces them only when a code, a name or the order
// differs, so a notification without a change leaves the widgets alone. If there are chips but no
// load has succeeded or is running, the state is then marked as finished by hand; a running load
// is left to finish by itself.
void SettingsScreen::syncLanguages()
{
    QStringList codes;
    QStringList names;
    for (const language_list::Entry &l : language_list::entries()) {
        codes << l.shortCode;
        // Each language by its own name, so a reader finds theirs whatever the interface language;
        // one the program does not speak keeps the server's English name.
        names << (AppLocalizations::isSupported(QStringView(l.shortCode))
                      ? AppLocalizations::nativeLanguageName(l.shortCode)
                      : bidi::ownDirection(l.englishName));
    }
    // Names are compared as well as codes. If the codes stay "en, de" but the second name changes
    // from "German" to "Deutsch", the chips are rebuilt.
    QStringList shown;
    for (ChoiceChip *chip : m_chips)
        shown << chip->text();
    if (codes != m_chipCodes || names != shown) {
        for (ChoiceChip *chip : m_chips)
            delete chip;
        // The pointers are dropped at once, since the chips they name have just been deleted.
        m_chips.clear();
        // Kept in step with m_chips: the chip at index i stands for the code at index i, and
        // syncSelection relies on that.
        m_chipCodes = codes;
        for (qsizetype i = 0; i < codes.size(); ++i) {
            auto *chip = new ChoiceChip(names.at(i));
            chip->setCheckable(true);
            chip->setAccessibleName(names.at(i));
            // Copied for the handler, which runs long after the loop index and the local lists are
            // gone.
            const QString code = codes.at(i);
            connect(chip, &QAbstractButton::clicked, this, [this, code] {
                auto *settings = provider<SettingsProvider>();
                // With "en" in use, a click on "en" only gets its tick restored, while a click on
                // "de" has its tick taken back and starts a change to "de".
                const bool current = settings && settings->languageCode() == code;
                syncSelection(); // the chip shows the interface language, not the click
                if (!current)
                    startDetached(onLanguageSelected(code), this, QStringLiteral("Language change"));
            });
            m_chipFlow->addWidget(chip);
            m_chips << chip;
        }
    }
    // A list already in hand (loaded earlier, or by another screen) shows at once.
    if (!m_chips.isEmpty() && !m_languages.isLoading() && m_languages.phase() != LoadState::Phase::ready)
        m_languages.finish(m_languages.begin(), true);
    // Runs even when the chips were kept; new ones start without a tick.
    syncSelection();
}

// Derives the look of the chips from the settings and the busy flag, so it can be called after
// either changes. With the codes "en, de" and "de" in use, only the second chip is ticked. Without
// a settings provider the current code is empty, and no chip with a code is ticked. During a
// change all chips are disabled.
void SettingsScreen::syncSelection()
{
    auto *settings = provider<SettingsProvider>();
    const QString current = settings ? settings->languageCode() : QString();
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        m_chips.at(i)->setChecked(m_chipCodes.at(i) == current);
        m_chips.at(i)->setEnabled(!m_isChangingLanguage);
    }
    m_languageBusy->setVisible(m_isChangingLanguage);
}

// Changes the language on the account first, if someone is signed in, and in the local settings
// after that. The code is taken by value, so the coroutine has its own copy while it is suspended.
QCoro::Task<void> SettingsScreen::onLanguageSelected(QString code)
{
    if (m_isChangingLanguage)
        co_return;
    // The screen can be closed during a wait. The pointer turns null then, and the steps that
    // touch the screen after a wait check it first.
    QPointer<SettingsScreen> self(this);
    // Set before the first wait, so that a second call returns at the guard above.
    m_isChangingLanguage = true;
    syncSelection();
    logLine(QStringLiteral("=== Language Change ==="));
    logLine(QStringLiteral("Selected language: ") + code);
    auto *auth = provider<AuthProvider>();
    auto *settings = provider<SettingsProvider>();
    // With nobody signed in there is no account to update, and the choice is kept in the settings
    // alone.
    if (!auth || !auth->user()) {
        logLine(QStringLiteral("No user logged in, updating local settings only"));
        if (settings)
            co_await settings->setLanguage(code);
    } else {
        logLine(QStringLiteral("Updating language for user ID: ") + QString::number(auth->user()->id));
        logLine(QStringLiteral("New language code: ") + code);
        // The local setting has to wait for this result: if the update fails, the interface stays
        // in its former language, in step with the account.
        const bool ok = co_await auth->updateLanguage(code);
        logLine(QStringLiteral("Update language API result: ")
                + (ok ? QStringLiteral("true") : QStringLiteral("false")));
        if (ok) {
            if (settings)
                co_await settings->setLanguage(code);
            logLine(QStringLiteral("Language updated successfully to: ") + code);
            // The message is looked up after setLanguage has finished, not before the change.
            if (self)
                account_kit::notifySuccess(this, AppLocalizations::current().get(u"language_updated"));
        } else {
            // There may be no error text even though the update failed. The log line then ends
            // with an empty string, and the user sees the general translated message.
            const std::optional<QString> error = auth->error();
            logLine(QStringLiteral("Failed to update language: ") + error.value_or(QString()));
            if (self)
                account_kit::notifyFailure(this,
                                           error.value_or(AppLocalizations::current().get(u"failed_update_language")));
        }
    }
    // Reached after success, failure and the local change alike, so the chips become usable again.
    // After a failed change from "en" to "de", the settings still say "en" and that chip keeps its
    // tick.
    if (self) {
        m_isChangingLanguage = false;
        syncSelection();
    }
    logLine(QStringLiteral("=== End Language Change ==="));
}
