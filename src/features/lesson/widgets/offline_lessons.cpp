/*
 * Shows how much space the saved lessons take, with a button that empties them, and saves a list
 * of lessons one after another with progress and a cancel button. Both widgets go through
 * lesson_cache and rewrite their texts when the interface language changes. In the bar, start()
 * sets up the counters and launches the coroutine run(), which fetches the lessons in order;
 * cancel() only raises a flag that run() reads between lessons. Every change of that state is
 * followed by sync(), which derives the buttons, the bar and the status text from the fields.
 */
#include "features/lesson/export/offline_lessons.h"

#include "core/localization/app_localizations.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/linear_progress.h"
#include "core/widgets/outlined_button.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_button.h"
#include "features/lesson/providers/lesson_cache.h"
#include "features/lesson/screens/topic_viewer_screen.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

// ---- The settings' panel ------------------------------------------------------------------------

OfflineLessonsPanel::OfflineLessonsPanel(QWidget *parent)
    : QWidget(parent),
      m_title(new StyledLabel(&TextStyles::titleMedium)),
      m_size(new StyledLabel(&TextStyles::bodyMedium)),
      m_empty(new OutlinedButton)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppTheme::current().spacing.sm);
    column->addWidget(m_title);
    auto *row = new QHBoxLayout;
    row->setSpacing(AppTheme::current().spacing.md);
    m_size->setPaletteColor(&ThemePalette::mutedText);
    // Both texts wrap, so that the row fits a phone-wide window beside its button.
    m_title->setWordWrap(true);
    m_size->setWordWrap(true);
    row->addWidget(m_size, 1);
    row->addWidget(m_empty);
    column->addLayout(row);
    // The size is measured again after clearing, so the text and the button's enabled state follow
    // what is really left in the cache.
    connect(m_empty, &QAbstractButton::clicked, this, [this] {
        lesson_cache::clear();
        refresh();
    });
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &OfflineLessonsPanel::retranslate);
    retranslate();
}

void OfflineLessonsPanel::showEvent(QShowEvent *event)
{
    // The cache can grow while the panel is hidden, so the size is read anew each time the panel
    // appears.
    QWidget::showEvent(event);
    refresh();
}

void OfflineLessonsPanel::refresh() { retranslate(); }

QString OfflineLessonsPanel::sizeText() const { return m_size->text(); }

void OfflineLessonsPanel::retranslate()
{
    const AppLocalizations &t = AppLocalizations::current();
    const qint64 bytes = lesson_cache::sizeBytes();
    m_title->setText(t.get(u"offline_lessons"));
    // The traditional format counts in steps of 1024 with one decimal, so 1536 bytes give 1.5 of
    // the next unit, written with the decimal sign of the interface language.
    m_size->setText(t.format(
        u"offline_lessons_size",
        {{u"size", QLocale(t.languageCode()).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat)}}));
    m_size->setAccessibleName(m_size->text());
    m_empty->setText(t.get(u"offline_lessons_empty"));
    m_empty->setAccessibleName(m_empty->text());
    m_empty->setEnabled(bytes > 0);
}

// ---- Save for offline ---------------------------------------------------------------------------

SaveForOfflineBar::SaveForOfflineBar(QWidget *parent)
    : QWidget(parent),
      m_save(new OutlinedButton),
      m_cancel(new TextButton),
      m_progress(new LinearProgress),
      m_status(new StyledLabel(&TextStyles::bodySmall))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppTheme::current().spacing.xs);
    auto *row = new QHBoxLayout;
    row->setSpacing(AppTheme::current().spacing.md);
    m_save->setIconName(QStringLiteral("download"));
    row->addWidget(m_save);
    m_status->setPaletteColor(&ThemePalette::mutedText);
    row->addWidget(m_status, 1);
    row->addWidget(m_cancel);
    column->addLayout(row);
    m_progress->setBarHeight(4);
    m_progress->setColors(AppTheme::current().colors.brand, AppTheme::current().progress.track);
    column->addWidget(m_progress);
    connect(m_save, &QAbstractButton::clicked, this, &SaveForOfflineBar::start);
    connect(m_cancel, &QAbstractButton::clicked, this, &SaveForOfflineBar::cancel);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &SaveForOfflineBar::retranslate);
    retranslate();
    sync();
}

SaveForOfflineBar::~SaveForOfflineBar() { m_cancelled = true; }

void SaveForOfflineBar::setNodes(QList<qint64> nodeIds)
{
    // A run in progress keeps its own copy of the list, so a new list takes effect with the next
    // start.
    m_nodes = std::move(nodeIds);
    sync();
}

void SaveForOfflineBar::start()
{
    if (m_running || m_nodes.isEmpty())
        return;
    // The state must be complete before run() is called: the coroutine executes at once up to its
    // first real suspension, and when every lesson is fresh it can finish, and clear m_running,
    // before this function returns.
    m_running = true;
    m_cancelled = false;
    m_done = 0;
    m_failed = 0;
    m_total = int(m_nodes.size());
    sync();
    startDetached(run(), this, QStringLiteral("Saving lessons for offline reading"));
}

void SaveForOfflineBar::cancel()
{
    // The lesson being fetched is not interrupted; the flag takes effect before the next one. When
    // nothing is running the flag stays down, and sync() disables the button once the request is
    // noted.
    if (m_running)
        m_cancelled = true;
    sync();
}

QCoro::Task<void> SaveForOfflineBar::run()
{
    // The bar can be deleted while a fetch is suspended, so after each co_await this pointer is
    // tested before any member is touched.
    QPointer<SaveForOfflineBar> self(this);
    const quint64 run = ++m_run;
    // The list and the language are fixed for the whole run, so setNodes() or a language switch
    // during a fetch cannot mix two sets or leave m_total wrong.
    const QList<qint64> nodes = m_nodes;
    const QString language = TopicViewerScreen::pageLanguage();
    for (qint64 nodeId : nodes) {
        if (m_cancelled)
            break;
        // A lesson saved a short while ago is not fetched again.
        if (!lesson_cache::isFresh(nodeId, language)) {
            // One lesson that fails is counted and the loop goes on with the rest.
            try {
                co_await lesson_cache::saveLesson(nodeId, language);
            } catch (const std::exception &) {
                if (self)
                    ++m_failed;
            }
        }
        if (!self || run != m_run)
            co_return;
        // Counts lessons dealt with, whether fetched, fresh or failed, so that a run that reaches
        // the end has m_done equal to m_total.
        ++m_done;
        sync();
        Q_EMIT progressed(m_done, m_total);
    }
    m_running = false;
    // Kept in a local because the flag is reset before the signal; a slot of finished() then finds
    // the bar idle and may start again.
    const bool cancelled = m_cancelled;
    m_cancelled = false;
    sync();
    Q_EMIT finished(cancelled);
}

QString SaveForOfflineBar::statusText() const { return m_status->text(); }

void SaveForOfflineBar::retranslate()
{
    const AppLocalizations &t = AppLocalizations::current();
    m_save->setText(t.get(u"save_for_offline"));
    m_save->setAccessibleName(m_save->text());
    m_cancel->setText(t.get(u"cancel"));
    m_cancel->setAccessibleName(m_cancel->text());
    sync();
}

void SaveForOfflineBar::sync()
{
    const AppLocalizations &t = AppLocalizations::current();
    m_save->setEnabled(!m_running && !m_nodes.isEmpty());
    m_cancel->setVisible(m_running);
    m_cancel->setEnabled(!m_cancelled);
    m_progress->setVisible(m_running);
    // With 2 of 5 lessons done the value is 0.4; before the first run m_total is 0 and the
    // division is skipped.
    m_progress->setValue(m_total > 0 ? qreal(m_done) / m_total : 0);
    // The result text appears only when all lessons were gone through: 5 of 5 with one failure
    // gives the failed text, while a run cancelled after 2 of 5 leaves the line empty.
    QString text;
    if (m_running)
        text = t.format(u"saving_for_offline",
                        {{u"done", QString::number(m_done)}, {u"total", QString::number(m_total)}});
    else if (m_total > 0 && m_done == m_total)
        text = t.get(m_failed > 0 ? u"save_for_offline_failed" : u"saved_for_offline");
    m_status->setText(text);
    m_status->setAccessibleName(text);
}
