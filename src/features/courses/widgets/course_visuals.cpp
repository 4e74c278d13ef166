/*
 * Turns a course's stored colour code and icon name into what the widgets draw. Colour codes that
 * cannot be read and unknown icon names fall back to defaults instead of failing, so callers need
 * no error handling. inkOn() then adapts a parsed colour until it is legible on a given
 * background. The functions keep no state; theme colours are looked up at each call.
 */
#include "features/courses/widgets/course_visuals.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"

#include "core/widgets/status_colors.h"

namespace course_visuals {

namespace {
QRgb defaultColor() { return AppTheme::current().colors.courseDefault.rgba(); }
} // namespace

// For example, "#3366CC" becomes "FF3366CC", an opaque colour, while "#803366CC" becomes
// "FF803366CC", whose low 32 bits keep the alpha of 80.
QRgb parseColor(const QString &colorCode)
{
    if (colorCode.isEmpty())
        return defaultColor();
    QString hex = colorCode;
    // Only the first hash sign goes; a second one stays in the text and makes the conversion fail.
    const qsizetype hash = hex.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        hex.remove(hash, 1);
    // Trailing blanks are tolerated, as number parsers do; anything else that is not a hex digit
    // (a colour name, a sign, "0x") is not a colour.
    while (!hex.isEmpty() && hex.back().isSpace())
        hex.chop(1);
    hex.prepend(QStringLiteral("FF"));
    // Sixteen hex digits fill 64 bits. Two are the added prefix, so a code of up to 14 digits gets
    // past this test.
    if (hex.size() > 16)
        return defaultColor(); // more than 64 bits
    bool ok = false;
    const quint64 value = hex.toULongLong(&ok, 16);
    if (!ok)
        return defaultColor();
    // A successful conversion is not taken as proof: each character must itself be a hex digit.
    for (QChar c : std::as_const(hex)) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return defaultColor();
    }
    return static_cast<QRgb>(value); // the low 32 bits
}

// Names must match exactly, including case; one that is not in the table gets the school icon.
QString cardIcon(const QString &name)
{
    struct Row {
        const char *name;
        const char *icon;
    };
    static constexpr Row rows[] = {
        {"book", "menu_book"},
        {"book-open", "menu_book"},
        {"calculator", "calculate"},
        {"chart-line", "show_chart"},
        {"chart-bar", "show_chart"},
        {"shapes", "category"},
        {"square-root-alt", "functions"},
        {"infinity", "all_inclusive"},
        {"percent", "percent"},
        {"ruler", "straighten"},
        {"cube", "view_in_ar"},
        {"brain", "psychology"},
    };
    for (const Row &r : rows)
        if (name == QLatin1String(r.name))
            return QString::fromLatin1(r.icon);
    return QStringLiteral("school");
}

// Knows only four names, so a course can have its own icon on the card and the school icon here,
// as "percent" does.
QString headerIcon(const QString &name)
{
    if (name == QLatin1String("book"))
        return QStringLiteral("menu_book");
    if (name == QLatin1String("calculator"))
        return QStringLiteral("calculate");
    if (name == QLatin1String("chart-line"))
        return QStringLiteral("show_chart");
    if (name == QLatin1String("shapes"))
        return QStringLiteral("category");
    return QStringLiteral("school");
}

QColor difficultyColor(qint64 level) { return status_colors::difficultyColor(level); }

QColor inkOn(const QColor &courseColor, const QColor &surface, qreal tint, double ratio)
{
    // Alpha 127 takes this branch; 128 goes on to the contrast calculation.
    if (courseColor.alpha() < 128)
        return AppTheme::current().colors.brandForeground;
    // The share of course colour in the background, scaled by its own alpha. At tint 0.1 and full
    // alpha, a red of 1.0 over 0.5 gives 0.1 + 0.45 = 0.55; at tint 0 the surface stays as it is.
    const qreal share = tint * courseColor.alphaF();
    auto mix = [share](float ink, float page) { return float(ink * share + page * (1 - share)); };
    const QColor behind
        = QColor::fromRgbF(mix(courseColor.redF(), surface.redF()), mix(courseColor.greenF(), surface.greenF()),
                           mix(courseColor.blueF(), surface.blueF()));
    return AppColors::readableOn(courseColor, behind, ratio);
}

} // namespace course_visuals
