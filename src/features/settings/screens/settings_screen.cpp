#include "features/settings/screens/settings_screen.h"

#include "core/localization/app_localizations.h"
#include "core/logging/log_categories.h"
#include "core/state/detached.h"
#include "core/state/provider_registry.h"
#include "core/theme/app_colors.h"
#include "core/theme/material_icon.h"
#include "core/widgets/card.h"
#include "core/widgets/choice_chip.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/segmented_control.h"
#include "core/widgets/styled_label.h"
#include "features/auth/providers/auth_provider.h"
#include "features/educational/widgets/account_kit.h"
#include "features/educational/widgets/top_bar.h"
#include "features/profile/providers/profile_provider.h"
#include "features/settings/providers/settings_provider.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr QRgb kLanguageColour = 0xFFF66838;
constexpr QRgb kAppearanceColour = 0xFF0F4376;
constexpr QRgb kAboutColour = 0xFF3B82F6;
constexpr QRgb kMutedText = 0xFF64748B;
const ThemeMode kModes[] = {ThemeMode::light, ThemeMode::system, ThemeMode::dark};

// A 40 by 40 tile with corners of radius 10, the colour at 10 % behind its icon in that colour.
class HeaderTile : public QWidget {
public:
    HeaderTile(QRgb colour, QString icon) : m_colour(QColor::fromRgba(colour)), m_icon(std::move(icon))
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withAlpha(m_colour, 0.10));
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        MaterialIcon::paint(p, QRectF(rect()), m_icon, MaterialIcon::Style::Filled, 22, m_colour, isRightToLeft());
    }

private:
    QColor m_colour;
    QString m_icon;
};

// A settings card: header row (tile, 12 px, title, optional trailing widget), 16 px, then the body.
Card *sectionCard(QRgb colour, const QString &icon, StyledLabel *title, QVBoxLayout **body, QWidget *trailing = nullptr)
{
    auto *card = new Card;
    card->setOuterMargins(QMargins(0, 0, 0, 0));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new HeaderTile(colour, icon));
    header->addWidget(title);
    if (trailing)
        header->addWidget(trailing);
    header->addStretch(1);
    column->addLayout(header);
    *body = column;
    return card;
}

void logLine(const QString &line) { qCDebug(lcSettings).noquote() << line; }

} // namespace

SettingsScreen::SettingsScreen(QWidget *parent)
    : QWidget(parent),
      m_bar(new TopBar),
      m_languageTitle(new StyledLabel(&TextStyles::titleLarge)),
      m_languageBusy(new CircularProgress),
      m_languageBody(new QStackedLayout),
      m_chipBox(new QWidget),
      m_chipFlow(new account_kit::FlowLayout(8)),
      m_appearanceTitle(new StyledLabel(&TextStyles::titleLarge)),
      m_theme(new SegmentedControl),
      m_aboutTitle(new StyledLabel(&TextStyles::titleLarge)),
      m_appName(new account_kit::InfoRow),
      m_version(new account_kit::InfoRow),
      m_tagline(new StyledLabel(&TextStyles::bodySmall))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_bar);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    QVBoxLayout *column = nullptr;
    scroll->setWidget(account_kit::paddedColumn(&column, 16, 720));
    outer->addWidget(scroll, 1);

    // Language.
    m_languageBusy->setDiameter(16);
    m_languageBusy->setStrokeWidth(2);
    m_languageBusy->hide();
    QVBoxLayout *language = nullptr;
    column->addWidget(
        sectionCard(kLanguageColour, QStringLiteral("language"), m_languageTitle, &language, m_languageBusy));
    auto *languageBody = new QWidget;
    languageBody->setLayout(m_languageBody);
    auto *waiting = new QWidget;
    auto *waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->setContentsMargins(16, 16, 16, 16);
    waitingLayout->addWidget(new CircularProgress, 0, Qt::AlignCenter);
    m_languageBody->addWidget(waiting);
    m_chipBox->setLayout(m_chipFlow);
    m_languageBody->addWidget(m_chipBox);
    language->addWidget(languageBody);
    column->addSpacing(16);

    // Appearance.
    QVBoxLayout *appearance = nullptr;
    column->addWidget(sectionCard(kAppearanceColour, QStringLiteral("palette"), m_appearanceTitle, &appearance));
    appearance->addWidget(m_theme);
    connect(m_theme, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        auto *settings = provider<SettingsProvider>();
        if (m_syncing || !settings || index < 0 || index >= 3 || settings->themeMode() == kModes[index])
            return;
        startDetached(settings->setThemeMode(kModes[index]), settings, QStringLiteral("Theme change"));
    });
    column->addSpacing(16);

    // About.
    QVBoxLayout *about = nullptr;
    column->addWidget(sectionCard(kAboutColour, QStringLiteral("info"), m_aboutTitle, &about));
    about->setSpacing(0);
    about->addSpacing(16);
    about->addWidget(m_appName);
    about->addWidget(m_version);
    about->addSpacing(8);
    m_tagline->setColorOverride(QColor::fromRgba(kMutedText));
    m_tagline->setWordWrap(true);
    about->addWidget(m_tagline);
    column->addStretch(1);

    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &Notifier::changed, this, [this] {
            retranslate();
            syncSelection();
        });
    if (auto *profile = ProfileProvider::instance())
        connect(profile, &Notifier::changed, this, &SettingsScreen::syncLanguages);
    retranslate();
    syncLanguages();
    QTimer::singleShot(0, this, [] {
        if (auto *profile = ProfileProvider::instance())
            startDetached(profile->loadLanguages(), profile, QStringLiteral("Language list"));
    });
}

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
    m_syncing = true;
    m_theme->setItems({t.get(u"light"), t.get(u"system"), t.get(u"dark")},
                      {QStringLiteral("light_mode"), QStringLiteral("brightness_auto"), QStringLiteral("dark_mode")});
    m_theme->setAccessibleName(t.get(u"appearance"));
    m_syncing = false;
}

void SettingsScreen::syncLanguages()
{
    auto *profile = ProfileProvider::instance();
    const QList<Language> languages = profile ? profile->languages() : QList<Language>();
    QStringList codes;
    QStringList names;
    for (const Language &l : languages) {
        codes << l.shortCode;
        names << l.englishName;
    }
    QStringList shown;
    for (ChoiceChip *chip : m_chips)
        shown << chip->text();
    if (codes != m_chipCodes || names != shown) {
        for (ChoiceChip *chip : m_chips)
            delete chip;
        m_chips.clear();
        m_chipCodes = codes;
        for (qsizetype i = 0; i < codes.size(); ++i) {
            auto *chip = new ChoiceChip(names.at(i));
            chip->setCheckable(true);
            chip->setAccessibleName(names.at(i));
            const QString code = codes.at(i);
            connect(chip, &QAbstractButton::clicked, this, [this, code] {
                auto *settings = provider<SettingsProvider>();
                const bool current = settings && settings->languageCode() == code;
                syncSelection(); // the chip shows the interface language, not the click
                if (!current)
                    startDetached(onLanguageSelected(code), this, QStringLiteral("Language change"));
            });
            m_chipFlow->addWidget(chip);
            m_chips << chip;
        }
    }
    // The progress stays as long as the list is empty, also after a failed load.
    m_languageBody->setCurrentIndex(m_chips.isEmpty() ? 0 : 1);
    syncSelection();
}

void SettingsScreen::syncSelection()
{
    auto *settings = provider<SettingsProvider>();
    const QString current = settings ? settings->languageCode() : QString();
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        m_chips.at(i)->setChecked(m_chipCodes.at(i) == current);
        m_chips.at(i)->setEnabled(!m_isChangingLanguage);
    }
    m_languageBusy->setVisible(m_isChangingLanguage);
    const ThemeMode mode = settings ? settings->themeMode() : ThemeMode::system;
    m_syncing = true;
    for (int i = 0; i < 3; ++i)
        if (kModes[i] == mode)
            m_theme->setCurrentIndex(i);
    m_syncing = false;
}

QCoro::Task<void> SettingsScreen::onLanguageSelected(QString code)
{
    if (m_isChangingLanguage)
        co_return;
    QPointer<SettingsScreen> self(this);
    m_isChangingLanguage = true;
    syncSelection();
    logLine(QStringLiteral("=== Language Change ==="));
    logLine(QStringLiteral("Selected language: ") + code);
    auto *auth = provider<AuthProvider>();
    auto *settings = provider<SettingsProvider>();
    if (!auth || !auth->user()) {
        logLine(QStringLiteral("No user logged in, updating local settings only"));
        if (settings)
            co_await settings->setLanguage(code);
    } else {
        logLine(QStringLiteral("Updating language for user ID: ") + QString::number(auth->user()->id));
        logLine(QStringLiteral("New language code: ") + code);
        const bool ok = co_await auth->updateLanguage(code);
        logLine(QStringLiteral("Update language API result: ")
                + (ok ? QStringLiteral("true") : QStringLiteral("false")));
        if (ok) {
            if (settings)
                co_await settings->setLanguage(code);
            logLine(QStringLiteral("Language updated successfully to: ") + code);
            if (self)
                account_kit::notifySuccess(this, AppLocalizations::current().get(u"language_updated"));
        } else {
            const std::optional<QString> error = auth->error();
            logLine(QStringLiteral("Failed to update language: ") + error.value_or(QString()));
            if (self)
                account_kit::notifyFailure(this,
                                           error.value_or(AppLocalizations::current().get(u"failed_update_language")));
        }
    }
    if (self) {
        m_isChangingLanguage = false;
        syncSelection();
    }
    logLine(QStringLiteral("=== End Language Change ==="));
}
