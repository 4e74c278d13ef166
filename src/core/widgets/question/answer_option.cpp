/*
 * Implements a checkable answer row on top of QAbstractButton, with its own painting and an
 * accessibility interface that presents it as a radio button or check box. Clicks, Space and
 * screen reader actions meet in nextCheckState, which applies the lock and the rules of an
 * exclusive group, while setChecked from code bypasses it. Checked state, verdict, lock and kind
 * together decide what paintEvent draws. The text is a child widget placed by textRect, whose sums
 * have to agree with heightForWidth and with the marker and icon positions in paintEvent.
 */
#include "core/widgets/question/answer_option.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/interaction_tracker.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/math_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace {
// From the reading start a row holds margin, 16 padding, 24 marker, 12 gap, text, 12 gap, 24 icon,
// 16 padding and margin. The text thus gets the width less 104 and two margins: 296 less two
// margins in a row 400 wide. The icon's place is kept free even without a verdict, so the text
// does not wrap anew when one arrives.
constexpr int kPadH = 16;
constexpr int kPadV = 14;
constexpr int kMarker = 24;
constexpr int kGap = 12;
constexpr int kTrailing = 24;
constexpr int kRadius = 12;
constexpr int kSquareRadius = 6;
constexpr int kBorder = 2;
constexpr int kMargin = KitPaint::focusMargin;

// Qt would present the option as a plain push button; a screen reader must hear a radio button or
// a check box with its checked state, named by what the option shows.
class AnswerOptionAccessible : public QAccessibleWidget {
public:
    explicit AnswerOptionAccessible(AnswerOption *option)
        : QAccessibleWidget(
            option, option->kind() == AnswerOption::Kind::multiple ? QAccessible::CheckBox : QAccessible::RadioButton)
    {}

    AnswerOption *option() const { return static_cast<AnswerOption *>(widget()); }

    // Read from the option on each call, so a setKind after this interface was made is still
    // reported; the role given to the base constructor is fixed.
    QAccessible::Role role() const override
    {
        return option()->kind() == AnswerOption::Kind::multiple ? QAccessible::CheckBox : QAccessible::RadioButton;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = option()->isChecked();
        s.readOnly = option()->isLocked();
        return s;
    }

    // An accessible name set on the option wins over its visible text. Other kinds of text go to
    // the base class, which finds the verdict in the accessible description that describe() sets.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = option()->accessibleName();
            return name.isEmpty() ? option()->shownText() : name;
        }
        return QAccessibleWidget::text(t);
    }

    // A locked or disabled option offers no press or toggle, though the actions of the base class
    // stay listed.
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (option()->isEnabled() && !option()->isLocked())
            names.prepend(option()->kind() == AnswerOption::Kind::multiple ? toggleAction() : pressAction());
        return names;
    }

    // Takes either action name whatever the kind. Going through click() rather than setChecked()
    // keeps nextCheckState and the clicked signals in play, as for a mouse click.
    void doAction(const QString &actionName) override
    {
        if ((actionName == pressAction() || actionName == toggleAction()) && option()->isEnabled()
            && !option()->isLocked()) {
            option()->click();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == pressAction() || actionName == toggleAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }
};

// Qt tries the factory with the object's class name and then those of its base classes, so
// subclasses of AnswerOption are served too. The name has to match the class exactly, and that
// match is what makes the cast valid. Null tells Qt to look further.
QAccessibleInterface *createAnswerOptionAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("AnswerOption") && object && object->isWidgetType())
        return new AnswerOptionAccessible(static_cast<AnswerOption *>(object));
    return nullptr;
}

// Each constructor calls this; the initializer of the static runs on the first call only.
void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(createAnswerOptionAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}
} // namespace

AnswerOption::AnswerOption(QWidget *parent) : AnswerOption(QString(), Kind::single, parent) {}

AnswerOption::AnswerOption(const QString &text, Kind kind, QWidget *parent)
    : QAbstractButton(parent), m_text(new MathText(this)), m_interaction(new InteractionTracker(this)), m_kind(kind)
{
    installAccessibleFactory();
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The option as a whole takes clicks and focus; its text is only shown.
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text->setFocusPolicy(Qt::NoFocus);
    restyleText();
    KitPaint::followTheme(this);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, [this] { restyleText(); });
    connect(this, &QAbstractButton::toggled, this, [this] {
        // The state in this event marks which flag changed, not its new value; a screen reader
        // gets the value from state().
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    });
    setOptionText(text);
}

void AnswerOption::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    update();
}

void AnswerOption::setOptionText(const QString &text)
{
    if (text == m_text->sourceText())
        return;
    m_text->setText(text);
    updateGeometry();
    // updateGeometry() only asks for a later layout pass, and if that leaves the size as it was no
    // resize event follows. Placing the text here fits it to the new content in that case too.
    m_text->setGeometry(textRect(width()));
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    update();
}

QString AnswerOption::sourceText() const { return m_text->sourceText(); }

QString AnswerOption::shownText() const { return m_text->text(); }

void AnswerOption::setVerdict(Verdict verdict)
{
    if (verdict == m_verdict)
        return;
    m_verdict = verdict;
    describe();
    update();
}

// The widget stays enabled and keeps its place in the focus order, so a checked answer can still
// be reached and read out. The lock takes effect in nextCheckState, in the accessible actions and
// in the painting.
void AnswerOption::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    setCursor(locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

// setChecked does not pass through nextCheckState, so an option can be shown as chosen while it is
// locked. The description is renewed even if the verdict is the same, which picks up the current
// language.
void AnswerOption::setState(const QString &text, bool selected, Verdict verdict, bool locked)
{
    setOptionText(text);
    setChecked(selected);
    m_locked = locked;
    setCursor(locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
    m_verdict = verdict;
    describe();
    update();
}

void AnswerOption::describe()
{
    const AppLocalizations &texts = AppLocalizations::current();
    switch (m_verdict) {
    case Verdict::none:
        setAccessibleDescription(QString());
        break;
    case Verdict::correct:
        setAccessibleDescription(texts.get(u"correct_answer_title"));
        break;
    case Verdict::incorrect:
        setAccessibleDescription(texts.get(u"incorrect_answer_title"));
        break;
    }
}

// QAbstractButton calls this on a click in place of a plain toggle. A locked option keeps its
// state here, except when its exclusive group has moved on to another button.
void AnswerOption::nextCheckState()
{
    // Called for the student's click, and by an exclusive group letting go of its chosen option
    // when another one is chosen.
    if (!isChecked()) {
        if (!m_locked)
            setChecked(true);
        return;
    }
    // With A chosen, checking B makes the group record B first and then call this on A, so
    // checkedButton() is no longer A and A lets go. The test comes before the lock test, since a
    // locked A that stayed checked would leave two options chosen in one group.
    if (group() && group()->exclusive() && group()->checkedButton() != this) {
        setChecked(false);
        return;
    }
    // One of several stays chosen when pressed again.
    if (m_kind == Kind::multiple && !m_locked)
        setChecked(false);
}

// Centres the text in the total height that heightForWidth gives. A text 60 high makes a total of
// 88 plus two margins and starts at 14 plus the margin; one 20 high is centred against the 24
// marker and starts at 16 plus the margin. The floor of 10 keeps the text width positive in a very
// narrow row. visualRect mirrors the result for right-to-left layouts.
QRect AnswerOption::textRect(int width) const
{
    const int left = kMargin + kPadH + kMarker + kGap;
    const int right = kMargin + kPadH + kTrailing + kGap;
    const int w = std::max(10, width - left - right);
    const int h = m_text->heightForWidth(w);
    const int total = std::max(h, kMarker) + 2 * kPadV + 2 * kMargin;
    QRect r(left, (total - h) / 2, w, h);
    return QStyle::visualRect(layoutDirection(), QRect(0, 0, width, total), r);
}

// Repeats the sums of textRect; change both together, or the text is cut off or sits off centre.
int AnswerOption::heightForWidth(int width) const
{
    const int left = kMargin + kPadH + kMarker + kGap;
    const int right = kMargin + kPadH + kTrailing + kGap;
    const int textH = m_text->heightForWidth(std::max(10, width - left - right));
    return std::max(textH, kMarker) + 2 * kPadV + 2 * kMargin;
}

QSize AnswerOption::sizeHint() const
{
    // A nominal width to base the hint on; layouts ask heightForWidth again for the width they
    // really give.
    const int w = 480;
    return {w, heightForWidth(w)};
}

QSize AnswerOption::minimumSizeHint() const { return {160, kMarker + 2 * kPadV + 2 * kMargin}; }

void AnswerOption::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    m_text->setGeometry(textRect(width()));
}

void AnswerOption::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // A change of direction brings no resize, so the text has to be moved to its mirrored place
    // here.
    if (event->type() == QEvent::LayoutDirectionChange)
        m_text->setGeometry(textRect(width()));
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        restyleText();
}

void AnswerOption::restyleText()
{
    const ThemeTokens &t = AppTheme::current();
    m_text->setTextStyle(t.text.bodyLarge.font(), t.palette.onSurface);
}

void AnswerOption::keyPressEvent(QKeyEvent *event)
{
    // Space chooses; Enter goes on to the screen, which submits.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An ignored key event travels on to the parent widget; an accepted one would end here.
        event->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void AnswerOption::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QColor green = t.colors.correct;
    const QColor red = t.colors.incorrect;
    const QColor plainBorder = t.palette.border;
    const bool selected = isChecked();

    // A verdict outranks the selection: a chosen wrong option gets the red box, and only its
    // filled marker still shows that it was chosen. A locked choice without a verdict keeps the
    // plain box with the filled marker.
    QColor fill = t.palette.surface;
    QColor border = plainBorder;
    QString trailing;
    QColor trailingColor;
    if (m_verdict == Verdict::correct) {
        fill = AppColors::withAlpha(green, 0.10);
        border = green;
        trailing = QStringLiteral("check_circle");
        trailingColor = green;
    } else if (m_verdict == Verdict::incorrect) {
        fill = AppColors::withAlpha(red, 0.10);
        border = red;
        trailing = QStringLiteral("cancel");
        trailingColor = red;
    } else if (selected && !m_locked) {
        fill = AppColors::withAlpha(t.palette.primary, 0.12);
        border = t.palette.primary;
    }
    // Tints are drawn over the surface so that they read the same on any page background.
    p.setPen(Qt::NoPen);
    p.setBrush(t.palette.surface);
    p.drawRoundedRect(box, kRadius, kRadius);
    if (fill != t.palette.surface) {
        p.setBrush(fill);
        p.drawRoundedRect(box, kRadius, kRadius);
    }
    if (!m_locked && isEnabled() && m_interaction->hovered() && !selected) {
        p.setBrush(AppColors::withAlpha(t.palette.onSurface, 0.04));
        p.drawRoundedRect(box, kRadius, kRadius);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(border, kBorder));
    // The pen is centred on its path, so moving the path in by half of the 2 wide border puts the
    // outer edge of the line on the box.
    p.drawRoundedRect(box.adjusted(kBorder / 2.0, kBorder / 2.0, -kBorder / 2.0, -kBorder / 2.0), kRadius, kRadius);
    if (hasFocus() && m_interaction->keyboardFocus())
        KitPaint::focusRing(p, box, kRadius);

    // Marker at the reading start, trailing icon at the end.
    const QRect full = rect();
    QRect marker(kMargin + kPadH, (height() - kMarker) / 2, kMarker, kMarker);
    marker = QStyle::visualRect(layoutDirection(), full, marker);
    const bool square = m_kind == Kind::multiple;
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(t.palette.primary);
        if (square)
            p.drawRoundedRect(marker, kSquareRadius, kSquareRadius);
        else
            p.drawEllipse(marker);
        MaterialIcon::paint(p, marker, QStringLiteral("check"), MaterialIcon::Style::Filled, 16, t.colors.onBrand,
                            false);
    } else {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(plainBorder, 2));
        // Moved in by half the pen width for the same reason: the path is 22 across and the stroke
        // fills the 24 of a chosen marker.
        const QRectF inner = QRectF(marker).adjusted(1, 1, -1, -1);
        if (square)
            p.drawRoundedRect(inner, kSquareRadius, kSquareRadius);
        else
            p.drawEllipse(inner);
    }
    if (!trailing.isEmpty()) {
        QRect icon(width() - kMargin - kPadH - kTrailing, (height() - kTrailing) / 2, kTrailing, kTrailing);
        icon = QStyle::visualRect(layoutDirection(), full, icon);
        MaterialIcon::paint(p, icon, trailing, MaterialIcon::Style::Filled, kTrailing, trailingColor, false);
    }
}
