/*
 * A strip with a dated text and a retry button that stays hidden until showFor() gets a valid
 * time. The time is stored so that retranslate() can format it again in another language, and a
 * click on the button is passed on as retryRequested() for the owner to handle.
 */
#include "features/lesson/widgets/saved_copy_note.h"

#include "core/localization/app_localizations.h"
#include "core/settings/settings_provider.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/outlined_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>

SavedCopyNote::SavedCopyNote(QWidget *parent) : QWidget(parent), m_label(new QLabel), m_retry(new OutlinedButton)
{
    auto *row = new QHBoxLayout(this);
    const auto &spacing = AppTheme::current().spacing;
    row->setContentsMargins(spacing.lg, spacing.sm, spacing.lg, spacing.sm);
    row->setSpacing(spacing.md);
    m_label->setWordWrap(true);
    row->addWidget(m_label, 1);
    row->addWidget(m_retry);
    connect(m_retry, &QAbstractButton::clicked, this, &SavedCopyNote::retryRequested);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &SavedCopyNote::retranslate);
    hide();
    retranslate();
}

void SavedCopyNote::showFor(const QDateTime &savedAt)
{
    // Stored first because retranslate() reads it, and shown last so that the strip never appears
    // with the date of an earlier copy.
    m_savedAt = savedAt;
    retranslate();
    setVisible(savedAt.isValid());
}

QString SavedCopyNote::text() const { return m_label->text(); }

void SavedCopyNote::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    // The date in the interface language.
    const QLocale locale(texts.languageCode());
    // The time is converted to the computer's time zone before formatting; without a valid time
    // the date is an empty string.
    const QString date = m_savedAt.isValid()
        ? locale.toString(m_savedAt.toLocalTime(), locale.dateTimeFormat(QLocale::ShortFormat))
        : QString();
    m_label->setText(texts.format(u"lesson_saved_copy", {{u"date", date}}));
    m_label->setAccessibleName(m_label->text());
    m_retry->setText(texts.get(u"retry"));
    m_retry->setAccessibleName(m_retry->text());
    // The label's text colour comes from its palette, so it is taken from the current theme again
    // whenever the texts are rewritten.
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, AppTheme::current().colors.noticeText);
    m_label->setPalette(p);
}

void SavedCopyNote::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills the whole strip; the label and the button are child widgets and draw on top.
    p.fillRect(rect(), AppTheme::current().colors.notice);
}
