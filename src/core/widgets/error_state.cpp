/*
 * Shows a failure as a centred column of icon, optional title, message and retry button. It
 * retries nothing itself: a click is passed on as retryRequested, and whoever connects to that
 * signal does the work.
 */
#include "core/widgets/error_state.h"

#include "core/widgets/filled_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/styled_label.h"

#include <QVBoxLayout>

ErrorState::ErrorState(const QString &message, const QString &retryText, QWidget *parent)
    : QWidget(parent),
      m_title(new StyledLabel(&TextStyles::titleLarge, QString(), this)),
      m_message(new StyledLabel(&TextStyles::bodyMedium, message, this)),
      m_retry(new FilledButton(retryText, this))
{
    auto *layout = new QVBoxLayout(this);
    const SpacingTokens &space = AppTheme::current().spacing;
    layout->setContentsMargins(space.xl, space.xl, space.xl, space.xl);
    layout->setSpacing(space.lg);
    layout->addStretch(1);
    // No member keeps the icon because it does not change after construction; as a child widget it
    // is deleted with this one.
    auto *icon = new IconLabel(QStringLiteral("error_outline"), 48, this);
    icon->setPaletteColor(&ThemePalette::error);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    // The title is created empty and stays hidden until setTitle gets a non-empty text.
    m_title->hide();
    layout->addWidget(m_title);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    // Lets the user select the message with the mouse, for example to copy it.
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_message);
    m_retry->setIconName(QStringLiteral("refresh"));
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(m_retry, &QAbstractButton::clicked, this, &ErrorState::retryRequested);
}

void ErrorState::setMessage(const QString &message) { m_message->setText(message); }

QString ErrorState::message() const { return m_message->text(); }

void ErrorState::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
}

QString ErrorState::title() const { return m_title->text(); }

void ErrorState::setRetryText(const QString &text)
{
    m_retry->setText(text);
    // Tells the layout that the button's size hint may have changed, so that a longer text gets
    // the room it needs.
    m_retry->updateGeometry();
}
