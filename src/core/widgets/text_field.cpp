/*
 * Draws a labelled input box around a frameless QLineEdit. The edit holds the text, the focus and
 * the echo mode, while the widget paints the box, label and message through FieldFrame. Text and
 * focus changes of the edit run through updateFloat(), which moves m_float between 0 (label
 * resting) and 1 (label floated) for paintEvent() to read. Messages from the validator and from
 * the caller meet in showMessage(), which also adjusts the height. layoutChildren() has to run
 * again whenever the prefix icon, the trailing button, the size or the layout direction changes.
 */
#include "core/widgets/text_field.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/interaction_tracker.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

TextField::TextField(const QString &label, QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_floatAnimation(new QVariantAnimation(this)), m_label(label)
{
    m_interaction = new InteractionTracker(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::IBeamCursor);
    // Focus given to the field lands on the edit, so code here asks m_edit->hasFocus() and not its
    // own hasFocus().
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    m_edit->setFrame(false);
    m_edit->setAccessibleName(label);
    // The edit's focus changes are events of the edit, not of this widget; the filter is how the
    // label and the frame hear of them.
    m_edit->installEventFilter(this);
    m_floatAnimation->setDuration(150);
    m_floatAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_floatAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_float = v.toReal();
        update();
    });
    // The message and the label are brought up to date before the signal goes out, so a listener
    // that asks hasError() during live validation gets the answer for the new text.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_liveValidation && m_validator)
            showMessage(m_validator(text));
        updateFloat(true);
        Q_EMIT textChanged(text);
    });
    connect(m_edit, &QLineEdit::returnPressed, this, &TextField::submitted);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, [this] {
        applyEditStyle();
        update();
    });
    applyEditStyle();
    updateFloat(false);
}

QString TextField::text() const { return m_edit->text(); }

void TextField::setText(const QString &text)
{
    m_edit->setText(text);
    // On a visible field the edit's textChanged may just have started the animation; this call
    // stops it and puts the label at its end position at once.
    updateFloat(false);
}

void TextField::setLabel(const QString &label)
{
    m_label = label;
    m_edit->setAccessibleName(label);
    update();
}

void TextField::setHint(const QString &hint)
{
    m_hint = hint;
    updateFloat(false);
}

void TextField::setPrefixIcon(const QString &iconName)
{
    m_prefixIcon = iconName;
    layoutChildren();
    update();
}

void TextField::setValidator(Validator validator) { m_validator = std::move(validator); }

bool TextField::validate()
{
    // Without a validator the text counts as valid, and a message left by setErrorText() is
    // cleared too.
    const QString message = m_validator ? m_validator(m_edit->text()) : QString();
    showMessage(message);
    // Live checking lasts until a validate() passes: once the input is fixed the message goes, but
    // a new mistake typed before the next submit shows it again.
    m_liveValidation = !message.isEmpty();
    return message.isEmpty();
}

// Does not switch live checking on. Unless an earlier validate() failed, the message stays while
// the user types, until the next validate() or setErrorText().
void TextField::setErrorText(const QString &message) { showMessage(message); }

void TextField::showMessage(const QString &message)
{
    if (message == m_error)
        return;
    // Only going between no message and some message changes the height; swapping one text for
    // another just repaints. The comparison needs the old m_error, and sizeHint() below needs the
    // new one.
    const bool heightChanges = message.isEmpty() != m_error.isEmpty();
    m_error = message;
    m_edit->setAccessibleDescription(message);
    if (heightChanges) {
        setFixedHeight(sizeHint().height());
        updateGeometry();
    }
    update();
}

void TextField::setEchoHidden(bool hidden)
{
    if (hidden == isEchoHidden())
        return;
    m_edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    updateEyeIcon();
    Q_EMIT echoHiddenChanged(hidden);
}

bool TextField::isEchoHidden() const { return m_edit->echoMode() == QLineEdit::Password; }

void TextField::setPasswordToggle(bool enabled)
{
    m_passwordToggle = enabled;
    if (enabled) {
        // The icon and the empty tooltip are placeholders that updateEyeIcon() replaces below.
        // Enabling twice builds a new button, and the old one takes its click connection with it.
        IconButton *eye = setTrailingAction(QStringLiteral("visibility_off"), QString());
        connect(eye, &QAbstractButton::clicked, this, [this] { setEchoHidden(!isEchoHidden()); });
        updateEyeIcon();
    } else if (m_trailing) {
        delete m_trailing;
        // Cleared before layoutChildren(), which reads the pointer to decide whether to reserve
        // room for a button.
        m_trailing = nullptr;
        layoutChildren();
    }
}

void TextField::updateEyeIcon()
{
    if (!m_passwordToggle || !m_trailing)
        return;
    const bool hidden = isEchoHidden();
    // The icon shows the present state, the tooltip the action a click will take: hidden text has
    // the crossed eye and "show_password".
    m_trailing->setIconName(hidden ? QStringLiteral("visibility_off") : QStringLiteral("visibility"));
    m_trailing->setToolTipText(AppLocalizations::current().get(hidden ? u"show_password" : u"hide_password"));
}

IconButton *TextField::setTrailingAction(const QString &iconName, const QString &toolTip)
{
    // There is one trailing button at most, so a pointer returned by an earlier call is dangling
    // from here on.
    delete m_trailing;
    m_trailing = new IconButton(iconName, toolTip, this);
    m_trailing->setIconSizes(FieldFrame::iconSize, 40);
    m_trailing->setFocusPolicy(Qt::TabFocus);
    m_trailing->setCursor(Qt::PointingHandCursor);
    // A child created after its parent is already on screen stays hidden until it is shown
    // explicitly.
    m_trailing->show();
    layoutChildren();
    return m_trailing;
}

QSize TextField::sizeHint() const
{
    // Without a message 4 px remain below the box; with one, the message line's height takes their
    // place.
    const int h = FieldFrame::labelInset + FieldFrame::boxHeight + (m_error.isEmpty() ? 4 : FieldFrame::messageHeight);
    return {280, h};
}

QSize TextField::minimumSizeHint() const { return {120, sizeHint().height()}; }

void TextField::applyEditStyle()
{
    const ThemeTokens &t = AppTheme::current();
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, t.palette.onSurface);
    pal.setColor(QPalette::PlaceholderText, t.field.hint.color);
    pal.setColor(QPalette::Highlight, t.palette.primary);
    pal.setColor(QPalette::HighlightedText, t.palette.onPrimary);
    m_edit->setPalette(pal);
    // An application style sheet would otherwise give the edit its own panel and frame.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    m_edit->setFont(t.text.bodyLarge.font());
    setFixedHeight(sizeHint().height());
}

void TextField::updateFloat(bool animate)
{
    const bool floating = m_edit->hasFocus() || !m_edit->text().isEmpty();
    // The hint would collide with the resting label, so it shows only once the label floats.
    m_edit->setPlaceholderText(floating ? m_hint : QString());
    const qreal target = floating ? 1.0 : 0.0;
    // A hidden field jumps to the target, so it does not appear with its label still moving.
    if (!animate || !isVisible()) {
        m_floatAnimation->stop();
        m_float = target;
        update();
        return;
    }
    // qFuzzyCompare() is of no use when one value is 0, so both sides are shifted by 1.
    if (qFuzzyCompare(m_float + 1, target + 1))
        return;
    m_floatAnimation->stop();
    // Starting from the present value lets a reversal run smoothly: focus lost at 0.4 animates
    // from 0.4 back to 0.
    m_floatAnimation->setStartValue(m_float);
    m_floatAnimation->setEndValue(target);
    m_floatAnimation->start();
}

void TextField::layoutChildren()
{
    const QRect box = FieldFrame::boxRect(rect());
    const bool rtl = isRightToLeft();
    QRect content = FieldFrame::contentRect(box, !m_prefixIcon.isEmpty(), m_trailing != nullptr, rtl);
    // The text sits a little below the box centre, leaving room for the floated label.
    const int editH = m_edit->sizeHint().height();
    // For instance, a 24 px edit in a 56 px box starts (56 - 24) / 2 + 1 = 17 px below the box
    // top.
    m_edit->setGeometry(content.left(), box.top() + (box.height() - editH) / 2 + 1, content.width(), editH);
    if (m_trailing) {
        const QRect tr = FieldFrame::trailingRect(box, rtl);
        const QSize s = m_trailing->sizeHint();
        // QRect::center() rounds down for even sizes: a 40 px rect at 0 has its centre at 19.
        // Subtracting 40 / 2 - 1 = 19 puts a 40 px button back at 0.
        m_trailing->setGeometry(QRect(tr.center() - QPoint(s.width() / 2 - 1, s.height() / 2 - 1), s));
    }
}

void TextField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    FieldFrame::State s;
    s.label = m_label;
    s.prefixIcon = m_prefixIcon;
    s.focused = m_edit->hasFocus();
    s.error = !m_error.isEmpty();
    s.hovered = m_interaction->hovered();
    s.enabled = isEnabled();
    s.rightToLeft = isRightToLeft();
    s.floatProgress = m_float;
    FieldFrame::paint(p, FieldFrame::boxRect(rect()), s);
    FieldFrame::paintMessage(p, FieldFrame::messageRect(rect()), m_error, true);
}

void TextField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void TextField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutChildren();
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::LayoutDirectionChange)
        update();
}

bool TextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        updateFloat(true);
        // Needed besides updateFloat(), which returns early when the label already floats over
        // existing text, while the frame still has to show the new focus state.
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void TextField::mousePressEvent(QMouseEvent *event)
{
    // Presses on the label, the icon or the padding arrive here and not at the edit, and should
    // start typing as well.
    m_edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}
