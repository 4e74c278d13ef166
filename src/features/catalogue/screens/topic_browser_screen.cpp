/*
 * Ties a search field, filter chips and a tile grid to one TopicsProvider, which holds the query,
 * the filters and the topics. Edits and choices go into the provider; its change signals lead back
 * to sync(), which rewrites the chips and hands the regrouped topics to the grid. A StateView
 * bound to the provider's load state decides whether loading, an error, the empty message or the
 * grid shows. The first showEvent starts the load, and the choice sheets share one openSheet
 * template that turns a picked row into a setFilters call.
 */
#include "features/catalogue/screens/topic_browser_screen.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/state_view.h"
#include "core/widgets/text_field.h"
#include "features/catalogue/providers/topics_provider.h"
#include "features/catalogue/widgets/catalogue_grid.h"
#include "features/catalogue/widgets/choice_sheet.h"
#include "features/catalogue/widgets/filter_pill.h"
#include "features/lesson/export/lesson_warmup.h"

#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The white panel that holds the search field and the chips, with a divider under it.
class FilterPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeTokens &t = AppTheme::current();
        QPainter p(this);
        p.fillRect(rect(), t.palette.surface);
        p.fillRect(QRect(0, height() - 1, width(), 1), t.divider);
    }
};

// A translated label, one space and the number in plain digits. The chips and the sheet rows both
// use it, so the two read alike.
QString numbered(QStringView key, qint64 n)
{
    return AppLocalizations::current().get(key) + QLatin1Char(' ') + QString::number(n);
}

} // namespace

TopicBrowserScreen::TopicBrowserScreen(QWidget *parent)
    : QWidget(parent), m_provider(provider<TopicsProvider>()), m_header(new AppBar)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_header->setLeading(AppBar::Leading::Back);
    outer->addWidget(m_header);
    connect(m_header, &AppBar::leadingClicked, this, [] {
        if (Router *router = provider<Router>())
            router->go(routes::dashboard());
    });

    auto *panel = new FilterPanel;
    KitPaint::followTheme(panel);
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(AppTheme::current().spacing.lg, AppTheme::current().spacing.md,
                                    AppTheme::current().spacing.lg, AppTheme::current().spacing.mdPlus);
    panelColumn->setSpacing(AppTheme::current().spacing.md);
    m_search = new TextField;
    m_search->setPrefixIcon(QStringLiteral("search"));
    panelColumn->addWidget(m_search);
    auto *chipsHost = new QWidget;
    QSizePolicy chipsPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The chips can wrap onto more lines in a narrow window. This flag tells the panel's layout
    // that the host's height depends on its width.
    chipsPolicy.setHeightForWidth(true);
    chipsHost->setSizePolicy(chipsPolicy);
    auto *chips = new FlowLayout(AppTheme::current().spacing.sm, FlowLayout::Hint::oneLine, chipsHost);
    m_grade = new FilterPill;
    m_difficulty = new FilterPill;
    m_category = new FilterPill;
    m_clear = new FilterPill;
    m_clear->setIconName(QStringLiteral("clear"));
    for (FilterPill *pill : {m_grade, m_difficulty, m_category, m_clear})
        chips->addWidget(pill);
    panelColumn->addWidget(chipsHost);
    outer->addWidget(panel);

    // "No results" is the filter's doing, not the load's: the screen says when the grid is empty.
    m_body = new StateView;
    m_grid = new CatalogueGrid;
    m_body->setContent(m_grid);
    outer->addWidget(m_body, 1);

    // The trailing clear button shows while the field holds text.
    IconButton *clearText = m_search->setTrailingAction(QStringLiteral("close"), QString());
    clearText->hide();
    connect(clearText, &QAbstractButton::clicked, this, [this] {
        m_search->setText(QString());
        m_search->lineEdit()->setFocus();
    });
    connect(m_search, &TextField::textChanged, this, [this, clearText](const QString &text) {
        clearText->setVisible(!text.isEmpty());
        if (m_provider)
            m_provider->setSearchQuery(text);
    });
    // Key presses reach eventFilter() before the line edit handles them, which is what lets Escape
    // and Down act on the whole screen.
    m_search->lineEdit()->installEventFilter(this);
    auto *find = new QShortcut(QKeySequence::Find, this);
    // Limits the shortcut to when the focus is on this screen or one of its children, so it stays
    // quiet while another part of the window has the focus.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_search->lineEdit()->setFocus(Qt::ShortcutFocusReason);
        m_search->lineEdit()->selectAll();
    });

    connect(m_grade, &QAbstractButton::clicked, this, &TopicBrowserScreen::openGradeSheet);
    connect(m_difficulty, &QAbstractButton::clicked, this, &TopicBrowserScreen::openDifficultySheet);
    connect(m_category, &QAbstractButton::clicked, this, &TopicBrowserScreen::openCategorySheet);
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        // Only the provider's query empties; the field keeps what was typed until the next edit.
        if (m_provider)
            m_provider->clearFilters();
    });
    connect(m_body, &StateView::reloadRequested, this, &TopicBrowserScreen::load);
    connect(m_grid, &CatalogueGrid::activated, this, &TopicBrowserScreen::openTopic);

    if (m_provider) {
        // The grid takes the new catalogue before the state view shows it.
        connect(&m_provider->loadState(), &LoadState::changed, this, &TopicBrowserScreen::sync);
        m_body->bind(&m_provider->loadState());
        connect(m_provider, &Notifier::changed, this, &TopicBrowserScreen::sync);
    }
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &TopicBrowserScreen::retranslate);
    retranslate();
}

// Starts the load on the first show only; hiding and showing the same screen again keeps what it
// has. The zero timer lets the event loop turn first, and tying it to this screen drops the call
// if the screen is destroyed before it fires.
void TopicBrowserScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    QTimer::singleShot(0, this, &TopicBrowserScreen::load);
}

// Not guarded by m_loadStarted, so a reload request can run it again. Nothing here waits for the
// work; its outcome arrives through the load state and sync().
void TopicBrowserScreen::load()
{
    if (m_provider)
        startDetached(m_provider->loadAllTopics(), m_provider, QStringLiteral("Topic catalogue"));
}

// Returns true only for keys used up here. Escape in an empty field and Down without tiles to go
// to fall through, so the line edit still gets them.
bool TopicBrowserScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search->lineEdit() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && !m_search->text().isEmpty()) {
            m_search->setText(QString());
            return true;
        }
        // Down from the field goes to the results.
        if (key->key() == Qt::Key_Down && m_grid->isVisible() && m_grid->tileCount() > 0) {
            // The Tab reason presents the move as a keyboard one to the grid's focusInEvent(),
            // which asks KitPaint::isKeyboardFocus() before it picks a tile and shows the focus
            // look.
            m_grid->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TopicBrowserScreen::Body TopicBrowserScreen::shownBody() const
{
    switch (m_body->shown()) {
    case StateView::Shown::loading:
        return Body::loading;
    case StateView::Shown::error:
        return Body::error;
    case StateView::Shown::empty:
        return Body::noResults;
    case StateView::Shown::content:
        break;
    }
    return Body::results;
}

ErrorState *TopicBrowserScreen::errorView() const { return m_body->errorView(); }

// Brings the chips and the grid in line with the provider. It changes nothing in the provider, so
// being called from its signals starts no loop. The chips are updated even during a load or after
// an error, while the grid part below waits for a finished load.
void TopicBrowserScreen::sync()
{
    if (!m_provider)
        return;
    const TopicsProvider &p = *m_provider;
    const AppLocalizations &t = AppLocalizations::current();
    m_grade->setLabel(p.grade() ? numbered(u"grade_text", *p.grade()) : t.get(u"grade_text"));
    m_grade->setSelectedLook(p.grade().has_value());
    m_difficulty->setLabel(p.difficulty() ? numbered(u"difficulty", *p.difficulty()) : t.get(u"difficulty"));
    m_difficulty->setSelectedLook(p.difficulty().has_value());
    m_category->setLabel(p.type() ? bidi::ownDirection(*p.type()) : t.get(u"category"));
    m_category->setSelectedLook(p.type().has_value());
    // With no categories to choose from, the sheet would hold just the row for all, so the chip is
    // hidden.
    m_category->setVisible(!p.availableCategories().isEmpty());
    m_clear->setLabel(t.get(u"clear"));
    m_clear->setVisible(p.hasFilter());

    if (p.isLoading() || p.error())
        return;
    QList<CatalogueGrid::Section> sections;
    for (const TopicsProvider::GradeGroup &g : p.groupedByGrade())
        sections.append({g.grade, g.indexes});
    const bool empty = sections.isEmpty();
    if (!empty) {
        // The revision is remembered only when the grid really takes the topics. Say the grid
        // shows revision 4 and revision 5 arrives with a filter that matches nothing:
        // m_shownTopics stays 4, so the next non-empty pass still sends changed as true and the
        // grid drops its cached title lines.
        const bool changed = p.topicsRevision() != m_shownTopics;
        m_shownTopics = p.topicsRevision();
        m_grid->setContent(p.allTopics(), std::move(sections), changed);
    }
    m_body->setContentEmpty(empty);
    // Searching for a topic and finding some: one of them is likely next (once typing pauses).
    if (!empty && !p.searchQuery().trimmed().isEmpty())
        lesson_warmup::intentNow(lesson_warmup::Reason::SearchResults, this);
}

void TopicBrowserScreen::retranslate()
{
    const AppLocalizations &t = AppLocalizations::current();
    m_header->setTitle(t.get(u"browse_all_topics"));
    m_search->setLabel(t.get(u"search"));
    m_search->setHint(t.get(u"search"));
    m_search->lineEdit()->setAccessibleName(t.get(u"search"));
    if (IconButton *clear = m_search->trailingAction())
        clear->setToolTipText(t.get(u"clear"));
    m_body->setEmpty(QStringLiteral("search_off"), t.get(u"no_results"));
    m_body->setRetryText(t.get(u"retry"));
    // Section headings are translated while they are painted, so a repaint is enough to change
    // their language.
    m_grid->viewport()->update();
    sync();
}

// Opens a sheet unless the last one still exists. A positive result is the picked row counted from
// 1 and anything else changes nothing, so result 1 passes choice 0, the row for all, and result 3
// passes choice 2. The provider is held by QPointer because it may be gone when the sheet
// finishes.
template<typename Apply>
void TopicBrowserScreen::openSheet(const QStringList &entries, int current, Apply apply)
{
    if (m_sheet)
        return;
    m_sheet = new ChoiceSheet(this, entries, current);
    QPointer<TopicsProvider> provider(m_provider);
    connect(m_sheet, &ModalOverlay::finished, this, [provider, apply](int result) {
        if (result > 0 && provider)
            apply(*provider, result - 1);
    });
    m_sheet->open();
}

ChoiceSheet *TopicBrowserScreen::openSheet() const { return m_sheet; }

void TopicBrowserScreen::openGradeSheet()
{
    if (!m_provider)
        return;
    // This list is copied into the callback below, so a choice still means the row the user saw
    // even if the provider's grades change while the sheet is open.
    const QList<qint64> grades = m_provider->availableGrades();
    QStringList entries{AppLocalizations::current().get(u"all_grades")};
    // Row 0 is the one for all grades, so grades[i] sits in row i + 1. The value stays 0 when the
    // set grade is not on offer.
    int current = 0;
    for (qsizetype i = 0; i < grades.size(); ++i) {
        entries.append(numbered(u"grade_text", grades[i]));
        if (m_provider->grade() == grades[i])
            current = int(i) + 1;
    }
    openSheet(entries, current, [grades](TopicsProvider &p, int choice) {
        p.setFilters({.grade = choice == 0 ? std::nullopt : std::optional<qint64>(grades[choice - 1])});
    });
}

void TopicBrowserScreen::openDifficultySheet()
{
    if (!m_provider)
        return;
    QStringList entries{AppLocalizations::current().get(u"all_difficulties")};
    for (int level = 1; level <= 3; ++level)
        entries.append(numbered(u"difficulty", level));
    const std::optional<qint64> set = m_provider->difficulty();
    // A set level outside 1 to 3 has no row, so the row for all is marked.
    const int current = set && *set >= 1 && *set <= 3 ? int(*set) : 0;
    openSheet(entries, current, [](TopicsProvider &p, int choice) {
        p.setFilters({.difficulty = choice == 0 ? std::nullopt : std::optional<qint64>(choice)});
    });
}

void TopicBrowserScreen::openCategorySheet()
{
    if (!m_provider)
        return;
    const QStringList categories = m_provider->availableCategories();
    QStringList entries{AppLocalizations::current().get(u"all_categories")};
    entries.append(categories);
    // indexOf() gives -1 for a category that is not listed, and -1 + 1 marks the row for all; the
    // second category gives 1 + 1 = 2.
    const int current = m_provider->type() ? int(categories.indexOf(*m_provider->type())) + 1 : 0;
    openSheet(entries, current, [categories](TopicsProvider &p, int choice) {
        p.setFilters({.type = choice == 0 ? std::nullopt : std::optional<QString>(categories[choice - 1])});
    });
}

void TopicBrowserScreen::openTopic(qint64 nodeId)
{
    if (Router *router = provider<Router>())
        startDetached(router->push(routes::topic(nodeId)), router, QStringLiteral("Opening a topic"));
}
