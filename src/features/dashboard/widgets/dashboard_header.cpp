/*
 * Paints the greeting band at the top of the home and holds its texts, two chips and two buttons.
 * The owner supplies name and grade through setUser; retranslate composes the visible texts again
 * from the stored grade and the current language. Button clicks go out as signals, so the band
 * knows nothing of routes. Its first paint is also announced by a signal, which lets the owner put
 * off work until the band is on screen.
 */
#include "features/dashboard/widgets/dashboard_header.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/outlined_button.h"
#include "core/widgets/styled_label.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Left free at the top of the band for the window's drag strip.
constexpr int kDragStripHeight = 44;

} // namespace

// A rounded, translucent chip on the band: an icon and a text.
class InfoChip : public QWidget {
public:
    // Icon and text use the colour meant for content on the brand gradient, since the chip's own
    // fill is only a translucent layer over it.
    InfoChip(const QString &iconName, QWidget *parent = nullptr) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(AppTheme::current().spacing.smPlus, AppTheme::current().spacing.xsPlus,
                                AppTheme::current().spacing.md, AppTheme::current().spacing.xsPlus);
        row->setSpacing(AppTheme::current().spacing.xsPlus);
        auto *icon = new IconLabel(iconName, 16);
        icon->setColor(AppTheme::current().colors.onBrand);
        m_text = new StyledLabel(&TextStyles::labelLarge);
        m_text->setColorOverride(AppTheme::current().colors.onBrand);
        row->addWidget(icon);
        row->addWidget(m_text);
    }
    // A blank text hides the whole chip, so no empty pill is left on the band; a later text brings
    // it back.
    void setText(const QString &text)
    {
        m_text->setText(text);
        setAccessibleName(text);
        setVisible(!text.trimmed().isEmpty());
    }
    QString text() const { return m_text->text(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::current().colors.onBrandDecoration);
        // A radius of half the height gives round ends at whatever height the font needs.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    StyledLabel *m_text;
};

DashboardHeader::DashboardHeader(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    // The top margin only moves the contents down; paintEvent still fills the strip with the
    // gradient.
    column->setContentsMargins(AppTheme::current().spacing.xl, kDragStripHeight, AppTheme::current().spacing.xl,
                               AppTheme::current().spacing.xl);
    column->setSpacing(AppTheme::current().spacing.xsPlus);
    m_welcome = new StyledLabel(&TextStyles::headlineSmall);
    m_welcome->setColorOverride(AppTheme::current().colors.onBrand);
    // Starts from the label's own font, so that only the weight changes and family and size stay
    // those of the style.
    QFont bold = m_welcome->font();
    bold.setWeight(QFont::Bold);
    m_welcome->setFont(bold);
    m_subtitle = new StyledLabel(&TextStyles::bodyLarge);
    m_subtitle->setColorOverride(AppTheme::current().colors.onBrandSecondary);
    m_subtitle->setWordWrap(true);
    column->addWidget(m_welcome);
    column->addWidget(m_subtitle);

    auto *chips = new QHBoxLayout;
    chips->setContentsMargins(0, AppTheme::current().spacing.sm, 0, AppTheme::current().spacing.sm);
    chips->setSpacing(AppTheme::current().spacing.sm);
    m_name = new InfoChip(QStringLiteral("person"));
    m_grade = new InfoChip(QStringLiteral("school"));
    chips->addWidget(m_name);
    chips->addWidget(m_grade);
    // Takes the rest of the row, keeping the chips at their natural width at its start.
    chips->addStretch(1);
    // Adding the row to the column makes the chips children of this widget. That has to come
    // before retranslate below, which shows the grade chip: a chip without a parent would open as
    // a window of its own.
    column->addLayout(chips);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(AppTheme::current().spacing.md);
    m_browse = new FilledButton;
    m_browse->setIconName(QStringLiteral("explore"));
    m_browse->setAccentColor(AppTheme::current().palette.secondary, AppTheme::current().palette.onSecondary);
    m_courses = new OutlinedButton;
    m_courses->setIconName(QStringLiteral("library_books"));
    m_courses->setAccentColor(AppTheme::current().colors.onBrand);
    m_browse->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_courses->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Equal stretch factors share the width evenly when the buttons stand side by side.
    buttons->addWidget(m_browse, 1);
    buttons->addWidget(m_courses, 1);
    column->addLayout(buttons);
    m_buttons = buttons;
    // The buttons never make the page wider than the window: where the two do not fit side by side
    // (a narrow window, a long translation) they stand one above the other (see resizeEvent).
    m_browse->setMinimumWidth(1);
    // The value is 1 and not 0 because Qt reads 0 as no minimum set and would go back to the
    // button's minimum size hint.
    m_courses->setMinimumWidth(1);
    connect(m_browse, &QAbstractButton::clicked, this, &DashboardHeader::browseRequested);
    connect(m_courses, &QAbstractButton::clicked, this, &DashboardHeader::coursesRequested);
    KitPaint::followTheme(this);
    retranslate();
}

// Compares the band's full width with both buttons' preferred widths, the gap and the side
// margins. Hints of 180 and 160 with a gap of 16 and margins of 32 need 180 + 160 + 16 + 64 = 420:
// at 420 the buttons share a row, at 419 they are stacked. Preferred widths are used because the
// minimums were set to 1.
void DashboardHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QMargins margins = layout()->contentsMargins();
    const int needed = m_browse->sizeHint().width() + m_courses->sizeHint().width() + m_buttons->spacing()
        + margins.left() + margins.right();
    const auto direction = width() >= needed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // A new direction makes the layout start over, so it is set only when it differs.
    if (m_buttons->direction() != direction)
        m_buttons->setDirection(direction);
}

void DashboardHeader::setUser(const QString &fullName, const QString &gradeText)
{
    // The name is the server's, in whatever script the user typed it.
    m_name->setText(fullName.trimmed().isEmpty() ? QString() : bidi::ownDirection(fullName));
    // Kept apart from the chip's text, so that retranslate can join it to the grade word of a new
    // language.
    m_gradeValue = gradeText;
    retranslate();
}

// Leaves the name chip alone, as a name is not translated. The accessible names are copied from
// the new button texts and must be set after them.
void DashboardHeader::retranslate()
{
    const AppLocalizations &t = AppLocalizations::current();
    m_welcome->setText(t.get(u"welcome_back"));
    m_subtitle->setText(t.get(u"math_journey_text"));
    m_grade->setText(t.get(u"grade_text") + QLatin1Char(' ') + m_gradeValue);
    m_browse->setText(t.get(u"browse_all_topics"));
    m_browse->setAccessibleName(m_browse->text());
    m_courses->setText(t.get(u"courses_text"));
    m_courses->setAccessibleName(m_courses->text());
}

QString DashboardHeader::nameText() const { return m_name->text(); }
QString DashboardHeader::gradeText() const { return m_grade->text(); }

void DashboardHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Made anew from the current rectangle at each paint, so the gradient runs corner to corner at
    // any size.
    QLinearGradient band(rect().topLeft(), rect().bottomRight());
    band.setColorAt(0, AppTheme::current().colors.heroStart);
    band.setColorAt(1, AppTheme::current().colors.heroEnd);
    p.fillRect(rect(), band);
    if (!m_painted) {
        m_painted = true;
        // Queued, so that receivers run from the event loop after this paint has returned and not
        // in the middle of it. The flag set before keeps later paints from announcing it again.
        QMetaObject::invokeMethod(this, &DashboardHeader::firstPainted, Qt::QueuedConnection);
    }
}
