/*
 * Shows one course as a scrolling page under a collapsing header, fed by a CoursesProvider that
 * can also hold other courses. An outer StateView follows the provider's details state and an
 * inner one its nodes state, so the course and its topics can load or fail separately. The first
 * show queues load(); results come back through the provider's changed signal to sync(), which
 * fills the header and labels and calls rebuildRows() when the topic list has a new revision.
 * Language changes enter through retranslate(), which ends in sync(), and theme changes go to
 * sync() directly.
 */
#include "features/courses/screens/course_detail_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/loading_state.h"
#include "core/widgets/page_background.h"
#include "core/widgets/section_card.h"
#include "core/widgets/state_view.h"
#include "core/widgets/styled_label.h"
#include "features/courses/providers/courses_provider.h"
#include "features/courses/widgets/course_header.h"
#include "features/courses/widgets/course_visuals.h"
#include "features/courses/widgets/node_row.h"
#include "features/lesson/export/lesson_warmup.h"
#include "features/lesson/export/offline_lessons.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kMaxColumnWidth = 900;

// The router is looked up at each call, so nothing here holds a pointer to it; without one the
// request is dropped.
void go(const QString &location)
{
    if (Router *router = provider<Router>())
        router->go(location);
}
} // namespace

// Builds the whole widget tree before it connects or fills anything: retranslate() and sync() at
// the end dereference the labels, the header and the row layout without null checks.
CourseDetailScreen::CourseDetailScreen(qint64 courseId, QWidget *parent)
    : QWidget(parent), m_courseId(courseId), m_provider(provider<CoursesProvider>())
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = new StateView;
    // A reload of the course shown keeps it on screen; another course waits behind the ring.
    m_body->setKeepsContentWhileReloading(true);
    outer->addWidget(m_body);

    // The page gets no layout, because the header has to overlap the scroll area; eventFilter()
    // places both by hand.
    m_page = new QWidget;
    m_scroll = new QScrollArea(m_page);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new PageBackground;
    auto *contentColumn = new QVBoxLayout(content);
    // The top margin equals the full header height, so at scroll offset 0 the content starts just
    // below the header that covers the scroll area.
    contentColumn->setContentsMargins(0, CourseHeader::kExpanded, 0, AppTheme::current().spacing.xxl);
    auto *centre = new QHBoxLayout;
    centre->setContentsMargins(AppTheme::current().spacing.lg, AppTheme::current().spacing.lg,
                               AppTheme::current().spacing.lg, 0);
    auto *columnHost = new QWidget;
    columnHost->setMaximumWidth(kMaxColumnWidth);
    auto *column = new QVBoxLayout(columnHost);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppTheme::current().spacing.mdPlus);
    // The column has the only stretch factor and takes the width until it reaches its maximum; the
    // rest goes to both sides equally. With 1000 pixels between the margins, the column gets 900
    // and each side 50.
    centre->addStretch(0);
    centre->addWidget(columnHost, 1, Qt::AlignTop);
    centre->addStretch(0);
    contentColumn->addLayout(centre);
    // Takes the spare height of a short course, so the column stays at the top.
    contentColumn->addStretch(1);

    m_description = new StyledLabel(&TextStyles::bodyLarge);
    m_description->setPaletteColor(&ThemePalette::mutedText);
    m_description->setWordWrap(true);
    column->addWidget(m_description);
    m_countPanel = new TintedBox;
    m_countPanel->setRadius(12);
    auto *countRow = new QHBoxLayout(m_countPanel);
    countRow->setContentsMargins(AppTheme::current().spacing.mdPlus, AppTheme::current().spacing.md,
                                 AppTheme::current().spacing.mdPlus, AppTheme::current().spacing.md);
    countRow->setSpacing(AppTheme::current().spacing.sm);
    m_countIcon = new IconLabel(QStringLiteral("library_books"), 20);
    m_countText = new StyledLabel(&TextStyles::titleSmall);
    countRow->addWidget(m_countIcon);
    countRow->addWidget(m_countText, 1);
    column->addWidget(m_countPanel);
    m_saveForOffline = new SaveForOfflineBar;
    column->addWidget(m_saveForOffline);
    m_heading = new StyledLabel(&TextStyles::titleLarge);
    column->addWidget(m_heading);

    m_nodes = new StateView;
    m_nodes->setKeyboardReloadEnabled(false); // the page's keys reload the whole course
    m_nodes->loadingView()->setMinimumHeight(160);
    m_rowsHost = new QWidget;
    m_rows = new QVBoxLayout(m_rowsHost);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(AppTheme::current().spacing.sm);
    m_nodes->setContent(m_rowsHost);
    column->addWidget(m_nodes);
    m_scroll->setWidget(content);

    m_header = new CourseHeader(m_page);
    // The header must stay above its sibling, the scroll area, or the page would cover it and its
    // back button.
    m_header->raise();
    m_page->installEventFilter(this);
    // The scroll position is the only thing that collapses the header; the scroll area keeps its
    // own size meanwhile.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, m_header, &CourseHeader::setScrollOffset);
    connect(m_header, &CourseHeader::backRequested, this, [] { go(routes::courses()); });

    m_body->setContent(m_page);

    connect(m_body, &StateView::reloadRequested, this, &CourseDetailScreen::load);
    // Retry on the topics runs the same load as Retry on the page, so it asks for the whole course
    // again.
    connect(m_nodes, &StateView::reloadRequested, this, &CourseDetailScreen::load);
    if (m_provider) {
        m_body->bind(&m_provider->detailsState());
        m_nodes->bind(&m_provider->nodesState());
        // This signal covers any change in the provider, so sync() has to cope with being called
        // often and with nothing new for this page.
        connect(m_provider, &Notifier::changed, this, &CourseDetailScreen::sync);
    }
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &CourseDetailScreen::retranslate);
    // The course colour is shaded for the card it sits on, which changes with the theme.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, &CourseDetailScreen::sync);
    retranslate();
    sync();
}

// Starts the load on the first show only. The zero timer lets the event loop run first, and having
// this screen as its context cancels the call if the screen is destroyed before then.
void CourseDetailScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loadStarted) {
        // Back on a course with lessons: one of them is likely next.
        if (m_provider && !m_provider->courseNodes().isEmpty())
            lesson_warmup::intentNow(lesson_warmup::Reason::CourseOpen, this);
        return;
    }
    m_loadStarted = true;
    QTimer::singleShot(0, this, &CourseDetailScreen::load);
}

bool CourseDetailScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The header lies over the top of the scrolling page, both filling the page's width.
    if (watched == m_page && event->type() == QEvent::Resize) {
        // The width comes from the page, but the header keeps its current height, which belongs to
        // the scroll offset; setting a fixed height here would undo the collapse on each window
        // resize.
        m_scroll->setGeometry(m_page->rect());
        m_header->setGeometry(0, 0, m_page->width(), m_header->height());
    }
    // The base class returns false, so the page still handles its own resize event.
    return QWidget::eventFilter(watched, event);
}

void CourseDetailScreen::load()
{
    // No result is awaited here: the outcome reaches the page through the two bound states and the
    // changed signal.
    if (m_provider)
        startDetached(m_provider->loadCourseDetails(m_courseId), m_provider, QStringLiteral("Course"));
}

// The course the provider holds is shown only when it is this page's course: while another one is
// still held from an earlier visit, the page waits for its own rather than showing the wrong course.
bool CourseDetailScreen::showsOwnCourse() const
{
    // The order of the tests matters: the guarded provider pointer may have become null, and the
    // course may be absent, before its id can be read.
    return m_provider && m_provider->currentCourse() && m_provider->currentCourse()->courseId == m_courseId;
}

// Translates what the outer StateView shows into the page's own terms. Its empty state means
// "missing" here, because sync() marks the content empty when the held course is not this one.
CourseDetailScreen::Body CourseDetailScreen::shownBody() const
{
    switch (m_body->shown()) {
    case StateView::Shown::loading:
        return Body::loading;
    case StateView::Shown::error:
        return Body::error;
    case StateView::Shown::empty:
        return Body::missing;
    case StateView::Shown::content:
        break;
    }
    return Body::page;
}

ErrorState *CourseDetailScreen::errorView() const { return m_body->errorView(); }

// Copies the provider's course into the widgets and can be repeated freely: labels are simply set
// again, while the rows are rebuilt only for a new revision.
void CourseDetailScreen::sync()
{
    if (!m_provider)
        return;
    // The provider may still hold a course of an earlier visit: that one is never shown here.
    m_body->setContentEmpty(!showsOwnCourse());
    // Must come before the dereference below, which relies on a current course being present.
    // Returning here leaves the labels as they were, behind the empty state.
    if (!showsOwnCourse())
        return;
    const Course &course = *m_provider->currentCourse();
    // Set before rebuildRows(), which hands this colour to each new row.
    m_color = QColor::fromRgba(course_visuals::parseColor(course.colorCode));
    // Uses the default tint of 0.1, so for an opaque course colour the contrast is measured
    // against 10% course colour over 90% card colour.
    const QColor text = course_visuals::inkOn(m_color, AppTheme::current().card.background);
    m_header->setCourse(course.courseName, m_color, course_visuals::headerIcon(course.iconName()));
    m_description->setText(course.description.value_or(QString()));
    // An absent and an empty description are treated alike: the label is hidden and takes no room
    // in the column.
    m_description->setVisible(course.description && !course.description->isEmpty());
    m_countPanel->setTint(m_color);
    m_countIcon->setColor(text);
    m_countText->setColorOverride(text);
    m_countText->setText(AppLocalizations::current().plural(u"topics_count", course.nodeCount));
    // While topics load, the old rows stay. Comparing revisions instead of lists also keeps theme
    // and language changes from recreating every row.
    if (!m_provider->isLoadingNodes() && m_provider->nodesRevision() != m_shownNodes)
        rebuildRows();
}

// Called only from sync(), after it has checked the provider and set the colour; neither is
// checked again here.
void CourseDetailScreen::rebuildRows()
{
    m_shownNodes = m_provider->nodesRevision();
    // takeAt() hands the layout item to the caller, hence the delete, but not the widget inside.
    // Rows go through deleteLater() so that one still handling an event is not destroyed under it.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    int position = 0;
    QList<qint64> nodeIds;
    for (const CourseNode &node : m_provider->courseNodes())
        nodeIds.append(node.nodeId);
    // Called for an empty list too, so the bar does not keep the ids of the previous one.
    m_saveForOffline->setNodes(nodeIds);
    for (const CourseNode &node : m_provider->courseNodes()) {
        // Positions count from 1 in the provider's order: the increment comes before the row is
        // built.
        auto *row = new NodeRow(node, ++position, m_color);
        connect(row, &NodeRow::tapped, this, [](qint64 nodeId) { go(routes::topic(nodeId)); });
        m_rows->addWidget(row);
    }
    // A course open with its lessons listed: the student came here for one of them.
    if (position > 0)
        lesson_warmup::intentNow(lesson_warmup::Reason::CourseOpen, this);
}

// Walks the layout rather than the host's children, so rows already taken out but still waiting
// for deletion are not returned.
QList<NodeRow *> CourseDetailScreen::rows() const
{
    QList<NodeRow *> out;
    for (int i = 0; i < m_rows->count(); ++i)
        if (auto *row = qobject_cast<NodeRow *>(m_rows->itemAt(i)->widget()))
            out.append(row);
    return out;
}

void CourseDetailScreen::retranslate()
{
    const AppLocalizations &t = AppLocalizations::current();
    m_body->setEmpty(QString(), t.get(u"error"));
    m_body->setRetryText(t.get(u"retry"));
    m_heading->setText(t.get(u"course_nodes"));
    m_nodes->setEmpty(QStringLiteral("topic"), t.get(u"no_nodes_in_course"));
    for (NodeRow *row : rows())
        row->retranslate();
    // The topic count is a plural text made in sync(), so it changes language only through this
    // call.
    sync();
}
