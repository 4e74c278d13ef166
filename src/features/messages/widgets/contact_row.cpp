/*
 * Paints one contact as a button, with no child widgets. The constructor takes the initial, title,
 * role and online state out of the JSON object once, so a changed contact needs a new row. After
 * that only the hover flag and the button's own pressed and focus states change the picture, and
 * paintEvent() reads them each time.
 */
#include "features/messages/widgets/contact_row.h"

#include "core/theme/app_theme.h"
#include "features/messages/providers/chat_rules.h"
#include "features/messages/widgets/message_colors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

ContactRow::ContactRow(const vjson::Object &contact, QWidget *parent)
    : QAbstractButton(parent),
      m_initial(chat::contactInitial(contact)),
      m_title(chat::contactTitle(contact)),
      m_role(chat::contactRole(contact)),
      m_online(chat::isContactOnline(contact))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_title);
    // The online word is joined to a role only when there is one: "Teacher, online", "online",
    // "Teacher" or nothing.
    setAccessibleDescription(m_online && !m_role.isEmpty() ? m_role + QStringLiteral(", online")
                                 : m_online                ? QStringLiteral("online")
                                                           : m_role);
}

void ContactRow::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ContactRow::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ContactRow::keyPressEvent(QKeyEvent *event)
{
    // Return is the main key and Enter the one on the keypad. Both end here with one click; other
    // keys, Space among them, go to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ContactRow::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();
    // Positions below are worked out left to right; this mirrors them for right-to-left layouts.
    const auto place = [&](const QRect &ltr) { return QStyle::visualRect(layoutDirection(), r, ltr); };
    if (m_hover || isDown()) {
        QColor hover = t.palette.onSurface;
        hover.setAlphaF(0.05);
        p.fillRect(r, hover);
    }
    const QRect avatar = place(QRect(16, (r.height() - 40) / 2, 40, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(t.palette.primary);
    p.drawEllipse(avatar);
    p.setFont(TextStyle{t.colors.onBrand, 16, 600}.font());
    p.setPen(t.colors.onBrand);
    p.drawText(avatar, Qt::AlignCenter, m_initial);

    // With a width of 320 this starts at 304. An online dot covers 292 to 303 and moves the edge
    // to 280, which leaves 280 - 72 = 208 pixels for the text.
    int right = r.width() - 16;
    if (m_online) {
        const QRect dot = place(QRect(right - 12, (r.height() - 12) / 2, 12, 12));
        p.setPen(Qt::NoPen);
        p.setBrush(MessageColors::online());
        p.drawEllipse(dot);
        right -= 12 + 12;
    }
    const int left = 16 + 40 + 16;
    const QFont titleFont = t.text.bodyLarge.font();
    const QFontMetrics tm(titleFont);
    const QFont roleFont = t.text.bodySmall.font();
    const QFontMetrics rm(roleFont);
    // The role line and its gap of 2 count only when there is a role, so a lone title is centred.
    const int block = tm.height() + (m_role.isEmpty() ? 0 : 2 + rm.height());
    const int top = (r.height() - block) / 2;
    const int width = std::max(0, right - left);
    p.setFont(titleFont);
    p.setPen(t.text.bodyLarge.color);
    p.drawText(place(QRect(left, top, width, tm.height())), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(m_title, Qt::ElideRight, width));
    if (!m_role.isEmpty()) {
        p.setFont(roleFont);
        p.setPen(t.palette.mutedText);
        p.drawText(place(QRect(left, top + tm.height() + 2, width, rm.height())), Qt::AlignLeft | Qt::AlignVCenter,
                   rm.elidedText(m_role, Qt::ElideRight, width));
    }
    // The brush must go first, or the ring would be filled with the last colour used. The inset of
    // 2 keeps the whole stroke inside the widget.
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(t.focusRing, 2));
        p.drawRoundedRect(QRectF(r).adjusted(2, 2, -2, -2), 8, 8);
    }
}
