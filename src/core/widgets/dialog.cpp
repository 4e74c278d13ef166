/*
 * Lays out a modal dialog as one rounded card and hands that card to the ModalOverlay base, with
 * panelGeometry supplying its place in the window. Every added action gets the next index, a click
 * passes that index to done(), and Enter does the same with the default index. The two
 * confirmation helpers share one builder and differ in how they wait: one opens the dialog and
 * awaits its result, the other stays in exec(). An action has to be added before it is made the
 * default, because its button is looked up at once for the initial focus.
 */
#include "core/widgets/dialog.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int maxDialogWidth = 480;
constexpr int minDialogWidth = 280;
constexpr int windowMargin = 24;

// The dialog's rounded surface.
class DialogCard : public QWidget {
public:
    explicit DialogCard(QWidget *parent) : QWidget(parent) { KitPaint::followTheme(this); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeTokens &t = AppTheme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(t.dark ? QPen(t.palette.border, 1) : Qt::NoPen);
        p.setBrush(t.dialog.background);
        // The half-pixel inset puts the 1-pixel border on pixel centres, so the outer half of the
        // line is not cut off at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.dialog.radius, t.dialog.radius);
    }
};

} // namespace

Dialog::Dialog(QWidget *anyWidgetInWindow, const QString &title, const QString &text)
    : ModalOverlay(anyWidgetInWindow),
      m_card(new DialogCard(this)),
      m_body(new QVBoxLayout(m_card)),
      m_actions(new QHBoxLayout),
      m_title(new StyledLabel(&TextStyles::headlineSmall, title, m_card)),
      m_text(new StyledLabel(&TextStyles::bodyMedium, text, m_card))
{
    m_title->setWordWrap(true);
    m_text->setWordWrap(true);
    m_text->setPaletteColor(&ThemePalette::mutedText);
    // A hidden label takes no room in the layout, so a dialog without text has no empty row under
    // the title.
    m_text->setVisible(!text.isEmpty());
    m_body->setContentsMargins(24, 22, 24, 18);
    m_body->setSpacing(12);
    m_body->addWidget(m_title);
    m_body->addWidget(m_text);
    m_actions->setSpacing(8);
    m_actions->addStretch(1);
    m_body->addSpacing(6);
    // The action row was created without a parent; adding it here gives its ownership to the body
    // layout.
    m_body->addLayout(m_actions);
    m_card->setAccessibleName(title);
    setAccessibleName(title);
    setPanel(m_card);
}

void Dialog::setContent(QWidget *content)
{
    // Position 2 is right after the title (0) and the text (1), which keeps its slot even while
    // hidden. A second call would put its widget above the earlier content.
    m_body->insertWidget(2, content);
    relayout();
}

int Dialog::addAction(const QString &text, ActionKind kind)
{
    MaterialButton *button = nullptr;
    if (kind == ActionKind::Text) {
        button = new TextButton(text, m_card);
    } else {
        button = new FilledButton(text, m_card);
        if (kind == ActionKind::Destructive)
            button->setAccentColor(QColor::fromRgba(AppColors::failure));
    }
    // The size before appending is the new button's index: 0 for the first action, 1 for the
    // second. Buttons are never removed, so the copy captured by the click handler stays valid.
    const int index = int(m_buttons.size());
    m_buttons.append(button);
    m_actions->addWidget(button);
    connect(button, &QAbstractButton::clicked, this, [this, index] { done(index); });
    relayout();
    return index;
}

MaterialButton *Dialog::actionButton(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void Dialog::setDefaultAction(int index)
{
    // A negative index turns the Enter shortcut off, since keyPressEvent requires m_default >= 0.
    m_default = index;
    setInitialFocus(actionButton(index));
}

void Dialog::setCancelAction(int index) { setDismissResult(index); }

QRect Dialog::panelGeometry(qreal progress) const
{
    // The minimum wins over the margins: a 1000-pixel window gives 480, a 400-pixel one 352, and a
    // 300-pixel one 280 rather than 252.
    const int w = std::clamp(width() - 2 * windowMargin, minDialogWidth, maxDialogWidth);
    // Wrapped labels make the height depend on the width, so heightForWidth comes first; sizeHint
    // steps in when it gives no positive value. The result is capped to keep the margin above and
    // below.
    const int h = std::min(m_card->heightForWidth(w) > 0 ? m_card->heightForWidth(w) : m_card->sizeHint().height(),
                           height() - 2 * windowMargin);
    // The card slides up into place: 24 pixels below centre at progress 0, 12 at 0.5 and exactly
    // centred at 1.
    const int rise = int((1.0 - progress) * 24);
    return {(width() - w) / 2, (height() - h) / 2 + rise, w, h};
}

void Dialog::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_default >= 0) {
        done(m_default);
        return;
    }
    ModalOverlay::keyPressEvent(event);
}

// Cancel is added first and gets index 0, confirm gets 1 and is reported through okIndex.
// Dismissing the dialog yields the cancel index, so it counts as not confirmed.
Dialog *Dialog::buildConfirm(QWidget *anyWidgetInWindow, const QString &title, const QString &text,
                             const QString &cancelText, const QString &confirmText, bool destructive, int *okIndex)
{
    auto *dialog = new Dialog(anyWidgetInWindow, title, text);
    const int cancel = dialog->addAction(cancelText);
    *okIndex = dialog->addAction(confirmText, destructive ? ActionKind::Destructive : ActionKind::Filled);
    dialog->setCancelAction(cancel);
    dialog->setDefaultAction(*okIndex);
    return dialog;
}

// The strings are taken by value so that the coroutine frame holds its own copies while it is
// suspended.
QCoro::Task<bool> Dialog::confirm(QWidget *anyWidgetInWindow, QString title, QString text, QString cancelText,
                                  QString confirmText, bool destructive)
{
    int ok = -1;
    Dialog *dialog = buildConfirm(anyWidgetInWindow, title, text, cancelText, confirmText, destructive, &ok);
    dialog->open();
    // co_await binds tighter than ==, so the awaited index is what gets compared with ok.
    co_return co_await dialog->result() == ok;
}

bool Dialog::confirmNow(QWidget *anyWidgetInWindow, const QString &title, const QString &text,
                        const QString &cancelText, const QString &confirmText, bool destructive)
{
    int ok = -1;
    return buildConfirm(anyWidgetInWindow, title, text, cancelText, confirmText, destructive, &ok)->exec() == ok;
}
