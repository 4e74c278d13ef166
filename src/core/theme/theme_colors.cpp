#include "core/theme/theme_colors.h"

#include <QString>

namespace {

QColor rgb(QRgb value) { return QColor::fromRgba(value); }
QColor white(int alpha = 255) { return QColor(255, 255, 255, alpha); }
QColor black(int alpha) { return QColor(0, 0, 0, alpha); }

QColor alpha(QRgb value, qreal opacity)
{
    QColor c = rgb(value);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

// Colours that read the same on both pages: the lesson document is authored for white, and the
// fills with white text on them keep their contrast whatever surrounds them.
NamedColors common()
{
    NamedColors c{};
    c.brand = rgb(0xFF0F4376);
    c.brandSecondary = rgb(0xFF155B9A);
    c.brandForeground = rgb(0xFF0F4376);
    c.onBrand = white();
    c.onBrandSecondary = white(220);
    c.onBrandFaint = white(160);
    c.onBrandSelection = white(90);
    c.onBrandBadge = white(51);
    c.onBrandDecoration = white(38);
    c.heroStart = rgb(0xFF0F4376);
    c.heroEnd = rgb(0xFF155B9A);
    c.accentForeground = rgb(0xFFC2410C);

    // The statuses are written as text, often on a 10 % tint of themselves, so the light values
    // are the darker shades of each hue that keep 4.5:1 there (the bright ones, #10B981,
    // #F59E0B, #4CAF50, #FF9800, gave 2.0 to 2.8:1 on white). The dark theme keeps the bright ones.
    c.success = rgb(0xFF047857);
    c.warning = rgb(0xFFA15C00);
    c.info = rgb(0xFF1D4ED8);
    c.neutral = rgb(0xFF5B6B80);
    c.insight = rgb(0xFF7C3AED);
    c.gold = rgb(0xFFFBBF24);

    c.correct = rgb(0xFF2E7D32);
    c.correctText = rgb(0xFF2E7D32);
    c.incorrect = rgb(0xFFC62828);
    c.errorText = rgb(0xFFC62828);
    c.caution = rgb(0xFFA3470A);
    c.award = rgb(0xFFB45309);
    c.pending = rgb(0xFF616161);
    // The clock chip paints its own light tint of these, so they stay dark in both themes.
    c.timer = rgb(0xFF0F4376);
    c.timerUrgent = rgb(0xFFD32F2F);
    c.timerUrgentTint = rgb(0xFFF44336);

    c.tutor = rgb(0xFF9C27B0);
    c.tutorForeground = rgb(0xFF9C27B0);
    c.tutorGradientStart = rgb(0xFFAB47BC);
    c.tutorGradientEnd = rgb(0xFF8E24AA);
    c.aiBubble = rgb(0xFFF5F5F5);
    c.typingDot = rgb(0xFF9E9E9E);

    c.supportAvatar = rgb(0xFF673AB7);
    c.online = rgb(0xFF4CAF50);
    c.otherBubble = rgb(0xFFEEEEEE);
    c.mineTime = rgb(0xB3FFFFFF);
    c.otherTime = rgb(0xFF9E9E9E);
    c.notice = rgb(0xFFFFF3E0);
    c.noticeText = rgb(0xFF8D4E00);

    c.tile = rgb(0xFFF1F5F9);
    c.reviewCard = rgb(0xFFFFF8E1);
    c.reviewTitle = rgb(0xFF3E2723);
    c.reviewSubtitle = rgb(0xFF6D4C41);
    c.filterFill = rgb(0xFFF1F5F9);
    c.filterLabel = rgb(0xFF5B6B80);
    c.roleChip = alpha(0xFF3B82F6, 0.14);
    c.chipOutline = alpha(0xFF64748B, 0.5);
    c.toggleOutlineBase = rgb(0xFFF7FAFF); // the light page colour, as before
    c.subtleText = rgb(0xFF607086); // #94A3B8 was 2.6:1 on white
    c.shadow = black(40);
    c.edgeShade = black(15);
    c.fabShadow = black(45);
    c.transparent = QColor(Qt::transparent);

    c.courseDefault = rgb(0xFF0F4376);

    c.lessonPage = white();
    c.lessonHeaderStart = rgb(0xFF0F4376);
    c.lessonHeaderEnd = rgb(0xFF1A5A9E);
    c.lessonOnHeader = white();
    c.lessonMeta = white(51);
    c.lessonTabBorder = rgb(0xFFDEE2E6);
    c.lessonTabText = rgb(0xFF6C757D);
    c.lessonTabActive = rgb(0xFF0F4376);
    c.lessonInfo = rgb(0xFFE7F5FF);
    c.lessonInfoBorder = rgb(0xFFB3D9FF);
    c.lessonFigurePanel = rgb(0xFFF8FAFC);
    c.lessonFigureText = rgb(0xFF1E293B);
    return c;
}

} // namespace

NamedColors ThemeColors::light() { return common(); }

// Contrast on the dark pages is measured against the card surface #1E293B and the page #0F172A.
NamedColors ThemeColors::dark()
{
    NamedColors c = common();
    // #0F4376 under white text is fine, but on slate it disappears (1.45:1 as a text colour, 1.29:1
    // as a control outline). The fill takes a brighter blue that keeps white text at 4.5:1 and
    // stands 3.2:1 off the card; text, icons and marks take the light tint of the brand.
    c.brand = rgb(0xFF3A78C2);
    c.brandSecondary = rgb(0xFF3A78C2);
    c.brandForeground = rgb(0xFF7DB3E8); // 6.6:1 on the card
    c.heroStart = rgb(0xFF0B2F55);
    c.heroEnd = rgb(0xFF12406E);
    c.accentForeground = rgb(0xFFF66838); // 4.9:1 on the card

    // The bright statuses read on the slate card (4.5:1 and more, also on their own tint).
    c.success = rgb(0xFF10B981);
    c.warning = rgb(0xFFF59E0B);
    c.info = rgb(0xFF60A5FA); // #3B82F6 is 4.0:1
    c.insight = rgb(0xFFA78BFA); // #8B5CF6 is 3.5:1
    c.correct = rgb(0xFF4CAF50);
    c.incorrect = rgb(0xFFF87171); // #F44336 is 4.0:1
    c.caution = rgb(0xFFFF9800);
    c.award = rgb(0xFFFFA000);
    c.pending = rgb(0xFF9E9E9E);
    c.neutral = rgb(0xFF94A3B8); // #64748B is 3.1:1 on the card
    c.correctText = rgb(0xFF81C784); // #388E3C is 3.6:1
    c.errorText = rgb(0xFFF87171); // #F44336 is 4.0:1
    c.tutorForeground = rgb(0xFFCE93D8); // #9C27B0 is 2.3:1, below the 3:1 of a focus outline

    c.aiBubble = rgb(0xFF1E293B);
    c.otherBubble = rgb(0x1AFFFFFF);
    c.otherTime = rgb(0xFFB0B0B0); // 5.0:1 on the other side's bubble (#9E9E9E: 4.0:1)
    c.notice = rgb(0xFF5D4037);
    c.noticeText = rgb(0xFFFFE0B2);

    c.tile = rgb(0xFF0F172A);
    // The light amber card would glare on the dark page; a faint amber wash keeps the theme's
    // light text readable on it.
    c.reviewCard = alpha(0xFFFFA000, 0.14);
    c.reviewTitle = rgb(0xFFE2E8F0);
    c.reviewSubtitle = rgb(0xFF94A3B8);
    c.filterFill = rgb(0xFF334155);
    c.filterLabel = rgb(0xFFCBD5E1);
    c.subtleText = rgb(0xFF94A3B8);
    c.chipOutline = alpha(0xFF94A3B8, 0.5);
    // Darkened by the style to about #9097A0: 5:1 on the card (from the page colour: 1.3:1).
    c.toggleOutlineBase = rgb(0xFFCBD5E1);
    c.fabShadow = black(90);
    return c;
}

QString ThemeColors::css(const QColor &color)
{
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

QString ThemeColors::cssRgba(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'g', 3));
}
