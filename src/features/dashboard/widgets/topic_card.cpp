/*
 * A button that leaves its drawing to topic_tile and handles the input itself. Mouse, Space and
 * Enter all end in clicked, which goes out as tapped with the topic's node id. The title is broken
 * into lines on resize and kept in m_lines for painting.
 */
#include "features/dashboard/widgets/topic_card.h"

#include "core/widgets/interaction_tracker.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/plain_tooltip.h"
#include "features/lesson/export/lesson_warmup.h"

#include <QKeyEvent>
#include <QPainter>

TopicCard::TopicCard(Topic topic, bool showProgress, bool showReviewReason, QWidget *parent)
    : QAbstractButton(parent),
      m_topic(std::move(topic)),
      m_flags{showProgress, showReviewReason},
      m_interaction(new InteractionTracker(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    KitPaint::followTheme(this);
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT tapped(m_topic.nodeId); });
    // A lesson is one click away: the lesson view gets ready once the user shows it is coming.
    lesson_warmup::watchIntent(this);
    retranslate();
}

void TopicCard::retranslate()
{
    const QString name = topic_tile::accessibleName(m_topic, m_flags);
    // The button's own text is not what is drawn; paintEvent hands the topic to topic_tile::paint.
    setText(m_topic.title);
    setAccessibleName(name);
    update();
}

QSize TopicCard::sizeHint() const { return {320, topic_tile::kHeight}; }
QSize TopicCard::minimumSizeHint() const { return {200, topic_tile::kHeight}; }

void TopicCard::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The lines depend on the width alone, so they are made here and not at each paint. Joined
    // again they equal the title, with its runs of spaces collapsed, unless something was cut;
    // only then is there a tooltip.
    m_lines = topic_tile::titleLines(m_topic.title, width() - 2 * topic_tile::kPadding);
    // A cut title is readable in full as a tooltip.
    setPlainToolTip(this, m_lines.join(QLatin1Char(' ')) == m_topic.title.simplified() ? QString() : m_topic.title);
}

void TopicCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    topic_tile::paint(p, QRectF(rect()), m_topic, m_flags,
                      {m_interaction->hovered(), isDown(), m_interaction->keyboardFocus() && hasFocus()},
                      layoutDirection() == Qt::RightToLeft, &m_lines);
}

void TopicCard::keyPressEvent(QKeyEvent *event)
{
    // QAbstractButton clicks on Space by itself, so Return and the keypad's Enter are added here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
