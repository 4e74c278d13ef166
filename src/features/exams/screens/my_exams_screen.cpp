/*
 * Builds a page with a course selector, the exams of the chosen course and the student's attempts,
 * and fills it from ExamListData, which holds the selection, both lists and their load states.
 * Loads run as detached coroutines: each starts the load in m_data, updates the page, waits, then
 * rebuilds its grid of cards and emits a signal. Starting an exam leads from a card through a
 * confirmation and the server call to the router, and coming back reloads the attempts. The screen
 * can be destroyed during a wait, so the coroutines check a QPointer before they touch it again.
 */
#include "features/exams/screens/my_exams_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/dialog.h"
#include "core/widgets/drop_down.h"
#include "core/widgets/loading_state.h"
#include "core/widgets/pull_to_refresh_area.h"
#include "core/widgets/responsive_grid.h"
#include "core/widgets/snackbar.h"
#include "core/widgets/styled_label.h"
#include "features/courses/export/course_list.h"
#include "features/exams/providers/course_source.h"
#include "features/exams/providers/exam_data.h"
#include "features/exams/providers/exams_provider.h"
#include "features/exams/widgets/attempt_card.h"
#include "features/exams/widgets/exam_metrics.h"

#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace exam_data;

namespace {
constexpr int kTileWidth = 360;

StyledLabel *sectionTitle()
{
    auto *l = new StyledLabel(&TextStyles::titleLarge);
    l->setContentsMargins(0, exam_metrics::sectionGap(), 0, 0);
    return l;
}
} // namespace

MyExamsScreen::MyExamsScreen(CourseSource *courses, QWidget *parent)
    : PageBackground(parent),
      m_courses(courses),
      m_header(new AppBar),
      m_stack(new QStackedLayout),
      m_scroll(new PullToRefreshArea),
      m_availableTitle(sectionTitle()),
      m_selector(new DropDown),
      m_examProgress(new CircularProgress),
      m_noExams(new StyledLabel(&TextStyles::bodyMedium)),
      m_examGrid(new ResponsiveTileGrid(kTileWidth, 4)),
      m_attemptsTitle(sectionTitle()),
      m_attemptsError(new StyledLabel(&TextStyles::bodyMedium)),
      m_noAttempts(new StyledLabel(&TextStyles::bodyMedium)),
      m_attemptGrid(new ResponsiveTileGrid(kTileWidth, 4)),
      m_data(new ExamListData(this))
{
    // A source must be in place before the connections and syncCourses() below, which use
    // m_courses without a null check.
    if (!m_courses)
        m_courses = new SharedCourseSource(course_list::notifier(), this);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_header);
    page->addLayout(m_stack, 1);
    // The order matters: showState() picks page 0 for loading and page 1 for the content by index.
    m_stack->addWidget(new LoadingState);
    m_stack->addWidget(m_scroll);

    QVBoxLayout *column = installCenteredColumn(m_scroll, exam_metrics::kListWidth);
    column->setSpacing(AppTheme::current().spacing.md);
    column->addWidget(m_availableTitle);
    m_selector->setPrefixIcon(QStringLiteral("school"));
    m_selector->setMaximumWidth(exam_metrics::kSelectorWidth);
    column->addWidget(m_selector);
    m_examProgress->setDiameter(exam_metrics::kSmallRing);
    column->addWidget(m_examProgress, 0, Qt::AlignHCenter);
    m_noExams->setPaletteColor(&ThemePalette::mutedText);
    column->addWidget(m_noExams);
    column->addWidget(m_examGrid);
    column->addWidget(m_attemptsTitle);
    m_attemptsError->setColorOverride(AppTheme::current().colors.errorText);
    m_attemptsError->setWordWrap(true);
    m_attemptsError->setTextFormat(Qt::PlainText);
    column->addWidget(m_attemptsError);
    m_noAttempts->setPaletteColor(&ThemePalette::mutedText);
    column->addWidget(m_noAttempts);
    column->addWidget(m_attemptGrid);
    column->addStretch(1);

    // An index of -1 (nothing selected) or one beyond the known ids is ignored, and picking the
    // course that is already selected does not load it again.
    connect(m_selector, &DropDown::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < m_selectorIds.size() && m_data->selectedCourseId() != m_selectorIds[index])
            selectCourse(m_selectorIds[index]);
    });
    connect(m_scroll, &PullToRefreshArea::refreshRequested, this, &MyExamsScreen::reload);
    connect(m_courses, &Notifier::changed, this, &MyExamsScreen::syncCourses);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &MyExamsScreen::retranslate);

    retranslate();
    syncCourses();
    rebuildExams();
    rebuildAttempts();
    showState();
    reload();
    // After the first frame: courses are loaded only when there are none yet.
    QTimer::singleShot(0, this, [this] {
        // Checked when the timer fires, not when it is set, so courses that arrived or a load that
        // began in between prevent a second load. With `this` as context the call is dropped if
        // the screen is gone by then.
        if (m_courses->courseChoices().isEmpty() && !m_courses->isLoading())
            startDetached(m_courses->loadCourses(), this, QStringLiteral("Loading courses"));
    });
}

MyExamsScreen::~MyExamsScreen() = default;

// Cards take their texts when they are built, so a new language needs new cards and not just new
// labels.
void MyExamsScreen::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    m_header->setTitle(texts.get(u"my_exams"));
    m_availableTitle->setText(texts.get(u"available_exams"));
    m_selector->setLabel(texts.get(u"course"));
    m_selector->setAccessibleName(texts.get(u"course"));
    m_noExams->setText(texts.get(u"no_exams_for_course"));
    m_attemptsTitle->setText(texts.get(u"my_attempts"));
    m_noAttempts->setText(texts.get(u"no_exam_attempts"));
    rebuildExams();
    rebuildAttempts();
}

// Idle counts as loading, so before the first load the page shows the loading state and not an
// empty attempt list. A failed load counts as finished, which lets the error text be seen.
bool MyExamsScreen::isLoading() const
{
    const LoadState::Phase phase = m_data->attemptsState().phase();
    return phase == LoadState::Phase::idle || phase == LoadState::Phase::loading;
}
bool MyExamsScreen::isLoadingExams() const { return m_data->examsState().isLoading(); }
std::optional<qint64> MyExamsScreen::selectedCourseId() const { return m_data->selectedCourseId(); }
const QList<ExamEntry> &MyExamsScreen::exams() const { return m_data->exams(); }
const QList<Attempt> &MyExamsScreen::attempts() const { return m_data->attempts(); }
QString MyExamsScreen::error() const { return m_data->attemptsState().error(); }

void MyExamsScreen::showState() { m_stack->setCurrentIndex(isLoading() ? 0 : 1); }

// Copies the course list into the selector row by row. m_selectorIds must stay parallel to the
// selector's items: with ids {7, 9}, row 1 stands for course 9.
void MyExamsScreen::syncCourses()
{
    const QList<CourseChoice> courses = m_courses->courseChoices();
    QStringList names;
    QList<qint64> ids;
    for (const CourseChoice &c : courses) {
        names.append(c.courseName);
        ids.append(c.courseId);
    }
    // A change signal without a new list leaves the selector alone. Names are compared as well,
    // because a renamed course keeps its id.
    if (ids == m_selectorIds && names == m_selector->items())
        return;
    m_selectorIds = ids;
    // Without the blocker, an index moved by setItems() or setCurrentIndex() would reach the
    // handler in the constructor as if the student had chosen a course, and would start a load.
    const QSignalBlocker quiet(m_selector);
    m_selector->setItems(names);
    const std::optional<qint64> selected = m_data->selectedCourseId();
    // A selected course that has left the list gives -1 from indexOf(), the same index as no
    // selection.
    m_selector->setCurrentIndex(selected ? int(ids.indexOf(*selected)) : -1);
}

void MyExamsScreen::reload() { startDetached(loadAttempts(), this, QStringLiteral("Loading exam attempts")); }

QCoro::Task<void> MyExamsScreen::loadAttempts()
{
    QPointer<MyExamsScreen> self(this);
    // A QCoro task runs at once up to its first suspension, so the load is already under way when
    // showState() reads the phase. Awaiting it directly would leave no room for that step.
    auto load = m_data->loadAttempts();
    showState();
    const bool latest = co_await std::move(load);
    // When the result is false, the refresh indicator, the list and the signal are left to the
    // load that reports true.
    if (!self || !latest)
        co_return;
    m_scroll->setRefreshing(false);
    rebuildAttempts();
    showState();
    Q_EMIT attemptsLoaded();
}

void MyExamsScreen::selectCourse(qint64 courseId)
{
    startDetached(loadExams(courseId), this, QStringLiteral("Loading exams"));
}

QCoro::Task<void> MyExamsScreen::loadExams(qint64 courseId)
{
    QPointer<MyExamsScreen> self(this);
    auto load = m_data->loadExams(courseId);
    // Brings the selector along when the course came through selectCourse(). After a choice in the
    // selector itself the index already matches. The signal is blocked so that this move does not
    // count as another choice.
    if (const int index = int(m_selectorIds.indexOf(courseId)); index != m_selector->currentIndex()) {
        const QSignalBlocker quiet(m_selector);
        m_selector->setCurrentIndex(index);
    }
    // Runs once before the wait to show the progress ring and again after it to show the result.
    rebuildExams();
    const std::optional<QString> failure = co_await std::move(load);
    if (!self || m_data->examsState().isLoading())
        co_return; // a later course's load is still on its way
    // A failure does not end the method: the rebuild below is still needed to hide the progress
    // ring, and examsLoaded is emitted in this case too.
    if (failure)
        Snackbar::show(this,
                       AppLocalizations::current().get(u"load_exams_error") + QStringLiteral(": ")
                           + bidi::ownDirection(*failure));
    rebuildExams();
    Q_EMIT examsLoaded();
}

void MyExamsScreen::rebuildExams()
{
    const bool loadingExams = isLoadingExams();
    m_examProgress->setVisible(loadingExams);
    // The list is also empty before a course is chosen, so the notice needs a selection as well as
    // a finished load.
    m_noExams->setVisible(!loadingExams && m_data->selectedCourseId() && m_data->exams().isEmpty());
    QList<QWidget *> tiles;
    for (const ExamEntry &exam : m_data->exams()) {
        auto *card = new ExamCard(exam);
        // The exam is captured by value, because the list it comes from can be replaced by a later
        // load while the card's connection still exists.
        connect(card, &ExamCard::startRequested, this,
                [this, exam] { startDetached(start(exam), this, QStringLiteral("Starting an exam")); });
        tiles.append(card);
    }
    m_examGrid->setTiles(tiles);
}

void MyExamsScreen::rebuildAttempts()
{
    const QString error = this->error();
    m_attemptsError->setVisible(!error.isEmpty());
    m_attemptsError->setText(error);
    // After a failed load an empty list does not prove that there are no attempts, so the error
    // text takes the place of this notice.
    m_noAttempts->setVisible(m_data->attempts().isEmpty() && error.isEmpty());
    const AppLocalizations &texts = AppLocalizations::current();
    QList<QWidget *> tiles;
    for (const exam_data::AttemptCardInfo &info :
         m_data->attemptCards(texts.get(u"in_progress"), texts.get(u"grading"))) {
        auto *card = new AttemptCard(info);
        connect(card, &AttemptCard::openRequested, this, [this](const QString &location) {
            startDetached(open(location), this, QStringLiteral("Opening an attempt"));
        });
        tiles.append(card);
    }
    m_attemptGrid->setTiles(tiles);
}

void MyExamsScreen::startExam(const ExamEntry &exam)
{
    startDetached(start(exam), this, QStringLiteral("Starting an exam"));
}

// The exam is taken by value so that the coroutine keeps its own copy across the waits; a
// reference could outlive the caller's object. m_starting is shared by all cards and startExam(),
// so a second start is dropped even if it is for another exam.
QCoro::Task<void> MyExamsScreen::start(ExamEntry info)
{
    if (m_starting)
        co_return; // the first press is still being asked or answered
    m_starting = true; // until the student says no or the server has answered
    QPointer<MyExamsScreen> self(this);
    const AppLocalizations &texts = AppLocalizations::current();
    const QString body = texts.format(u"exam_time_limit", {{u"n", info.totalMinutes}}) + u'\n'
        + texts.format(u"exam_questions_count", {{u"n", info.totalQuestions}}) + u'\n'
        + texts.format(u"exam_passing_score", {{u"n", info.passingScore}}) + QStringLiteral("\n\n")
        + texts.get(u"exam_ready");
    // Named, not temporaries: g++ 12 destroys a conditional's temporary inside co_await twice.
    const QString dialogTitle = info.title ? *info.title : texts.get(u"exam");
    const QString cancelText = texts.get(u"cancel");
    const QString startText = texts.get(u"start_exam");
    const bool go = co_await Dialog::confirm(this, dialogTitle, body, cancelText, startText);
    if (!self)
        co_return;
    // Each way out that leaves the screen alive must clear m_starting, or no exam could be started
    // from it again.
    if (!go) {
        m_starting = false;
        co_return;
    }
    QString uuid;
    try {
        uuid = co_await ExamListData::startExam(info.examId);
        if (!self)
            co_return;
        // Cleared before open(), whose wait lasts until the student comes back from the exam.
        m_starting = false;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_starting = false;
        Snackbar::show(this, texts.get(u"exam_start_error") + QStringLiteral(": ") + bidi::ownDirection(errorText(e)));
        co_return;
    }
    // With an empty id there is no location to build, so the student stays on the list.
    if (!uuid.isEmpty()) {
        const QString location = routes::examTake(uuid);
        co_await open(location);
    }
}

QCoro::Task<void> MyExamsScreen::open(QString location)
{
    QPointer<MyExamsScreen> self(this);
    Router *router = provider<Router>();
    if (!router)
        co_return;
    // The wait ends when the pushed page is left. The reload then picks up an attempt that was
    // started or finished there.
    co_await router->push(location);
    if (self)
        reload();
}
