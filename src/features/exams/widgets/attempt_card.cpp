/*
 * Builds the two cards of the exam list from plain data: an attempt row that is clickable as a
 * whole, and an exam card with its own start button. Both take their texts and spacing once,
 * during construction, so a change of language needs new cards. Neither acts by itself: an attempt
 * card emits the location to open, an exam card only that start was pressed, and the owner does
 * the rest.
 */
#include "features/exams/widgets/attempt_card.h"
#include "core/theme/app_theme.h"
#include "features/exams/widgets/exam_metrics.h"

#include "core/localization/app_localizations.h"
#include "core/router/routes.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/styled_label.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace exam_data;

namespace {
// Plain text is forced because a label may otherwise detect rich text: a title such as
// "<b>Test</b>" must show its characters and not turn bold.
StyledLabel *wrapped(StyledLabel::Role role, const QString &text)
{
    auto *l = new StyledLabel(role, text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QColor attemptColor(AttemptKind kind)
{
    const NamedColors &c = AppTheme::current().colors;
    switch (kind) {
    case AttemptKind::inProgress:
        return c.caution;
    case AttemptKind::passed:
        return c.correct;
    case AttemptKind::failed:
        return c.incorrect;
    // Pending leaves the switch for the shared return, which also covers a value outside the enum.
    // Without a default case the compiler can warn when a new kind is not handled.
    case AttemptKind::pending:
        break;
    }
    return c.pending;
}
} // namespace

QString examSummary(const exam_data::ExamEntry &exam)
{
    return AppLocalizations::current().format(
        u"exam_summary",
        {{u"q", exam.totalQuestions}, {u"m", exam.totalMinutes}, {u"p", exam.passingScore}, {u"a", exam.myAttempts}});
}

// `info` has been moved from once the body runs, so everything below reads m_info.
AttemptCard::AttemptCard(AttemptCardInfo info, QWidget *parent) : Card(parent), m_info(std::move(info))
{
    setOuterMargins(QMargins(0, 0, 0, 0));
    auto *row = new QHBoxLayout(this);
    row->setSpacing(AppTheme::current().spacing.md);
    auto *icon = new IconLabel(m_info.iconName, exam_metrics::kCardIcon);
    icon->setColor(attemptColor(m_info.kind));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto *texts2 = new QVBoxLayout;
    texts2->setSpacing(AppTheme::current().spacing.xxs);
    texts2->addWidget(wrapped(&TextStyles::titleSmall, m_info.title));
    auto *sub = wrapped(&TextStyles::bodySmall, m_info.subtitle);
    sub->setPaletteColor(&ThemePalette::mutedText);
    texts2->addWidget(sub);
    row->addLayout(texts2, 1);
    auto *chevron = new IconLabel(QStringLiteral("chevron_right"), 22);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    setAccessibleName(m_info.title + QStringLiteral(", ") + m_info.subtitle);
    // An attempt without an id has no page to lead to, so the card is not clickable; the handler
    // below checks again, so no location is ever built from an empty id.
    setClickable(!m_info.uuid.isEmpty());
    connect(this, &Card::clicked, this, [this] {
        if (m_info.uuid.isEmpty())
            return;
        // The same id serves both routes; opensExam decides between the running exam and the
        // results.
        Q_EMIT openRequested(m_info.opensExam ? routes::examTake(m_info.uuid) : routes::examResults(m_info.uuid));
    });
}

ExamCard::ExamCard(const exam_data::ExamEntry &exam, QWidget *parent) : Card(parent)
{
    const AppLocalizations &texts = AppLocalizations::current();
    setOuterMargins(QMargins(0, 0, 0, 0));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(AppTheme::current().spacing.sm);
    auto *top = new QHBoxLayout;
    top->setSpacing(AppTheme::current().spacing.md);
    auto *icon = new IconLabel(QStringLiteral("assignment"), exam_metrics::kCardIcon);
    icon->setPaletteColor(&ThemePalette::primary);
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(wrapped(&TextStyles::titleSmall, exam.title ? *exam.title : texts.get(u"exam")), 1);
    column->addLayout(top);
    // Kept in a member so that summary() returns exactly the text shown.
    m_summary = examSummary(exam);
    auto *summary = wrapped(&TextStyles::bodySmall, m_summary);
    summary->setPaletteColor(&ThemePalette::mutedText);
    column->addWidget(summary);
    auto *start = new FilledButton(texts.get(u"start_exam"));
    start->setIconName(QStringLiteral("play_arrow"));
    connect(start, &QAbstractButton::clicked, this, &ExamCard::startRequested);
    column->addWidget(start, 0, Qt::AlignLeading);
    m_start = start;
}
