#include "features/exams/screens/my_exams_screen.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/services/api_service.h"
#include "core/state/detached.h"
#include "core/state/provider_registry.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/dialog.h"
#include "core/widgets/drop_down.h"
#include "core/widgets/loading_state.h"
#include "core/widgets/pull_to_refresh_area.h"
#include "core/widgets/responsive_grid.h"
#include "core/widgets/snackbar.h"
#include "core/widgets/styled_label.h"
#include "features/courses/providers/courses_provider.h"
#include "features/exams/providers/course_source.h"
#include "features/exams/providers/exam_data.h"
#include "features/exams/widgets/attempt_card.h"
#include "features/exams/widgets/centered_column.h"
#include "features/settings/providers/settings_provider.h"

#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace exam_data;

namespace {
constexpr int kTileWidth = 360;
constexpr QRgb kErrorRed = 0xFFF44336;

StyledLabel *sectionTitle()
{
    auto *l = new StyledLabel(&TextStyles::titleLarge);
    l->setContentsMargins(0, 8, 0, 0);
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
      m_attemptGrid(new ResponsiveTileGrid(kTileWidth, 4))
{
    if (!m_courses)
        m_courses = new SharedCourseSource(CoursesProvider::shared(), this);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_header);
    page->addLayout(m_stack, 1);
    m_stack->addWidget(new LoadingState);
    m_stack->addWidget(m_scroll);

    QVBoxLayout *column = installCenteredColumn(m_scroll, 1600);
    column->setSpacing(12);
    column->addWidget(m_availableTitle);
    m_selector->setPrefixIcon(QStringLiteral("school"));
    m_selector->setMaximumWidth(480);
    column->addWidget(m_selector);
    m_examProgress->setDiameter(28);
    column->addWidget(m_examProgress, 0, Qt::AlignHCenter);
    m_noExams->setPaletteColor(&ThemePalette::mutedText);
    column->addWidget(m_noExams);
    column->addWidget(m_examGrid);
    column->addWidget(m_attemptsTitle);
    m_attemptsError->setColorOverride(QColor::fromRgba(kErrorRed));
    m_attemptsError->setWordWrap(true);
    m_attemptsError->setTextFormat(Qt::PlainText);
    column->addWidget(m_attemptsError);
    m_noAttempts->setPaletteColor(&ThemePalette::mutedText);
    column->addWidget(m_noAttempts);
    column->addWidget(m_attemptGrid);
    column->addStretch(1);

    connect(m_selector, &DropDown::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < m_selectorIds.size() && m_selectedCourseId != m_selectorIds[index])
            selectCourse(m_selectorIds[index]);
    });
    connect(m_scroll, &PullToRefreshArea::refreshRequested, this, &MyExamsScreen::reload);
    connect(m_courses, &Notifier::changed, this, &MyExamsScreen::syncCourses);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &Notifier::changed, this, &MyExamsScreen::retranslate);

    retranslate();
    syncCourses();
    rebuildExams();
    rebuildAttempts();
    showState();
    reload();
    // After the first frame: courses are loaded only when there are none yet.
    QTimer::singleShot(0, this, [this] {
        if (m_courses->courseChoices().isEmpty() && !m_courses->isLoading())
            startDetached(m_courses->loadCourses(), this, QStringLiteral("Loading courses"));
    });
}

MyExamsScreen::~MyExamsScreen() = default;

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

void MyExamsScreen::showState() { m_stack->setCurrentIndex(m_isLoading ? 0 : 1); }

void MyExamsScreen::syncCourses()
{
    const QList<CourseChoice> courses = m_courses->courseChoices();
    QStringList names;
    QList<qint64> ids;
    for (const CourseChoice &c : courses) {
        names.append(c.courseName);
        ids.append(c.courseId);
    }
    if (ids == m_selectorIds && names == m_selector->items())
        return;
    m_selectorIds = ids;
    const QSignalBlocker quiet(m_selector);
    m_selector->setItems(names);
    m_selector->setCurrentIndex(m_selectedCourseId ? int(ids.indexOf(*m_selectedCourseId)) : -1);
}

void MyExamsScreen::reload() { startDetached(loadAttempts(), this, QStringLiteral("Loading exam attempts")); }

QCoro::Task<void> MyExamsScreen::loadAttempts()
{
    const LatestGuard::Ticket ticket = m_attemptsGuard.next();
    QPointer<MyExamsScreen> self(this);
    m_isLoading = true;
    m_error.clear();
    showState();
    try {
        const vjson::Value answer = co_await apiService().get(AppConfig::myExamAttemptsUrl());
        if (!self || !m_attemptsGuard.isCurrent(ticket))
            co_return;
        const vjson::Value *data = answer.is_object() ? vjson::find(answer.get_object(), "data") : nullptr;
        if (data && !data->is_array())
            throw vjson::JsonError(std::string("\"data\" must be a list, got ") + vjson::typeName(*data));
        m_attempts = data ? data->get_array() : vjson::Array();
    } catch (const std::exception &e) {
        if (!self || !m_attemptsGuard.isCurrent(ticket))
            co_return;
        m_error = errorText(e);
    }
    m_isLoading = false;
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
    // The course chosen last wins: an earlier course's answer arriving later is dropped.
    const LatestGuard::Ticket ticket = m_examsGuard.next();
    QPointer<MyExamsScreen> self(this);
    m_selectedCourseId = courseId;
    m_isLoadingExams = true;
    m_exams = {};
    if (const int index = int(m_selectorIds.indexOf(courseId)); index != m_selector->currentIndex()) {
        const QSignalBlocker quiet(m_selector);
        m_selector->setCurrentIndex(index);
    }
    rebuildExams();
    try {
        const vjson::Value answer = co_await apiService().get(AppConfig::examsByCourseUrl(courseId));
        if (!self || !m_examsGuard.isCurrent(ticket))
            co_return;
        const vjson::Value *data = answer.is_object() ? vjson::find(answer.get_object(), "data") : nullptr;
        if (data && !data->is_array())
            throw vjson::JsonError(std::string("\"data\" must be a list, got ") + vjson::typeName(*data));
        m_exams = data ? data->get_array() : vjson::Array();
        m_isLoadingExams = false;
    } catch (const std::exception &e) {
        if (!self || !m_examsGuard.isCurrent(ticket))
            co_return;
        m_isLoadingExams = false;
        Snackbar::show(this,
                       AppLocalizations::current().get(u"load_exams_error") + QStringLiteral(": ") + errorText(e));
    }
    rebuildExams();
    Q_EMIT examsLoaded();
}

void MyExamsScreen::rebuildExams()
{
    m_examProgress->setVisible(m_isLoadingExams);
    m_noExams->setVisible(!m_isLoadingExams && m_selectedCourseId && m_exams.empty());
    QList<QWidget *> tiles;
    for (const vjson::Value &v : m_exams) {
        if (!v.is_object())
            continue;
        auto *card = new ExamCard(v.get_object());
        const vjson::Object exam = v.get_object();
        connect(card, &ExamCard::startRequested, this, [this, exam] { startExam(exam); });
        tiles.append(card);
    }
    m_examGrid->setTiles(tiles);
}

void MyExamsScreen::rebuildAttempts()
{
    m_attemptsError->setVisible(!m_error.isEmpty());
    m_attemptsError->setText(m_error);
    m_noAttempts->setVisible(m_attempts.empty() && m_error.isEmpty());
    QList<QWidget *> tiles;
    for (const vjson::Value &v : m_attempts) {
        if (!v.is_object())
            continue;
        auto *card = new AttemptCard(v.get_object());
        connect(card, &AttemptCard::openRequested, this, [this](const QString &location) {
            startDetached(open(location), this, QStringLiteral("Opening an attempt"));
        });
        tiles.append(card);
    }
    m_attemptGrid->setTiles(tiles);
}

void MyExamsScreen::startExam(const vjson::Object &exam)
{
    startDetached(start(exam), this, QStringLiteral("Starting an exam"));
}

QCoro::Task<void> MyExamsScreen::start(vjson::Object exam)
{
    QPointer<MyExamsScreen> self(this);
    const AppLocalizations &texts = AppLocalizations::current();
    const vjson::Value *title = vjson::find(exam, "title");
    const QString dash = QStringLiteral("—");
    const QString body = texts.format(u"exam_time_limit", {{u"n", inserted(vjson::find(exam, "total_minutes"), dash)}})
        + u'\n' + texts.format(u"exam_questions_count", {{u"n", inserted(vjson::find(exam, "total_questions"), dash)}})
        + u'\n' + texts.format(u"exam_passing_score", {{u"n", inserted(vjson::find(exam, "passing_score"), dash)}})
        + QStringLiteral("\n\n") + texts.get(u"exam_ready");
    // Named, not temporaries: g++ 12 destroys a conditional's temporary inside co_await twice.
    const QString dialogTitle = title ? vjson::textForm(*title) : texts.get(u"exam");
    const QString cancelText = texts.get(u"cancel");
    const QString startText = texts.get(u"start_exam");
    const bool go = co_await Dialog::confirm(this, dialogTitle, body, cancelText, startText);
    if (!go || !self)
        co_return;
    QString uuid;
    try {
        const vjson::Value answer
            = co_await apiService().post(AppConfig::examStartUrl(examId(exam)), vjson::Value(vjson::Object()));
        if (!self)
            co_return;
        if (const vjson::Value *id = vjson::find(dataOf(answer), "attempt_uuid"))
            uuid = vjson::textForm(*id);
    } catch (const std::exception &e) {
        if (self)
            Snackbar::show(this, texts.get(u"exam_start_error") + QStringLiteral(": ") + errorText(e));
        co_return;
    }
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
    co_await router->push(location);
    if (self)
        reload();
}
