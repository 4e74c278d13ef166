/*
 * Lays out a back button and two text lines over a background painted in the app bar's colour. The
 * labels' accessible names hold the full texts, while their visible text is only what fits. Every
 * change of title, subtitle, width, direction or theme therefore ends in fitTexts(), which cuts
 * again from the full text.
 */
#include "features/messages/widgets/conversation_header.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/icon_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

ConversationHeader::ConversationHeader(QWidget *parent)
    : QWidget(parent),
      m_back(new IconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"))),
      m_title(new QLabel),
      m_subtitle(new QLabel)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(AppTheme::current().spacing.sm, AppTheme::current().spacing.xs, 0,
                            AppTheme::current().spacing.xs);
    row->setSpacing(AppTheme::current().spacing.sm);
    row->addWidget(m_back);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    // Equal stretches above and below centre the lines, and centre the title alone while the
    // subtitle is hidden.
    texts->addStretch(1);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    texts->addStretch(1);
    // The texts take all the width left over; the fixed gap after them comes to 96 + 6 + 6 + 3 =
    // 111 pixels.
    row->addLayout(texts, 1);
    // The names take no clicks: they may run under the caption's empty drag part, up to its
    // buttons (three of 32 pixels, 3 inside and 6 + 3 from the window's edge).
    row->addSpacing(3 * 32 + 2 * 3 + 6 + 3);
    for (QLabel *l : {m_title, m_subtitle}) {
        l->setTextFormat(Qt::PlainText); // server text is never markup
        l->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        // The width of the text is ignored by the layout, so a long title cannot force the header
        // or its window wider.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    m_subtitle->hide();
    connect(m_back, &QAbstractButton::clicked, this, &ConversationHeader::backRequested);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, &ConversationHeader::applyTheme);
    applyTheme();
}

void ConversationHeader::applyTheme()
{
    const ThemeTokens &t = AppTheme::current();
    setFixedHeight(std::max(56, t.appBar.height));
    m_back->setIconColor(t.appBar.foreground);
    QFont title = TextStyle{t.appBar.foreground, 16, 600}.font();
    m_title->setFont(title);
    // Starts from the label's present font, so the italics chosen by setSubtitle() survive a theme
    // change.
    QFont sub = m_subtitle->font();
    sub.setPixelSize(11);
    sub.setFamily(title.family());
    m_subtitle->setFont(sub);
    for (QLabel *l : {m_title, m_subtitle}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, t.appBar.foreground);
        l->setPalette(pal);
        // At the reading start whatever the script of the title.
        l->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    }
    // The fonts may have changed, and with them how much of each text fits.
    fitTexts();
    update();
}

void ConversationHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // applyTheme() picks left or right alignment from the direction by hand, so it has to run
    // again when that turns.
    if (event->type() == QEvent::LayoutDirectionChange)
        applyTheme();
}

void ConversationHeader::setTitle(const QString &title)
{
    // The full title is stored here, and title() returns it from here, not from the label's cut
    // text.
    m_title->setAccessibleName(title);
    fitTexts();
}

void ConversationHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitTexts();
}

// A name longer than the room is cut with an ellipsis, the whole of it in the tooltip.
void ConversationHeader::fitTexts()
{
    for (QLabel *l : {m_title, m_subtitle}) {
        // Cutting the label's own text instead would lose letters for good once the header had
        // been narrow.
        const QString full = l->accessibleName();
        const QString shown = l->fontMetrics().elidedText(full, Qt::ElideRight, std::max(0, l->contentsRect().width()));
        l->setText(shown);
        l->setToolTip(shown == full ? QString() : full);
    }
}

void ConversationHeader::setSubtitle(const QString &text, bool italic)
{
    // The slant is set before fitTexts() measures, since italic letters can have other widths.
    QFont f = m_subtitle->font();
    f.setItalic(italic);
    m_subtitle->setFont(f);
    m_subtitle->setAccessibleName(text);
    m_subtitle->setVisible(!text.isEmpty());
    fitTexts();
}

void ConversationHeader::setBackText(const QString &text) { m_back->setToolTipText(text); }

QString ConversationHeader::title() const { return m_title->accessibleName(); }
QString ConversationHeader::subtitle() const
{
    return m_subtitle->isVisible() ? m_subtitle->accessibleName() : QString();
}

void ConversationHeader::paintEvent(QPaintEvent *)
{
    // The colour is read at each paint, so the update() in applyTheme() is enough to change it.
    QPainter(this).fillRect(rect(), AppTheme::current().appBar.background);
}
