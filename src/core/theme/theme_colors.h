#pragma once
// Named colours of the screens, beyond the palette: brand surfaces, statuses, chart and category
// colours, message bubbles. Each has a light and a dark value; screens never pick a colour by
// testing the theme themselves. Where a colour already exists as a token (palette.error,
// palette.secondary, palette.border, progress.track, ...) screens use that one instead.
#include <QColor>

struct NamedColors {
    // ---- Brand --------------------------------------------------------------------------------
    QColor brand; // the brand blue as a fill under white text (main buttons, selected pills, bubbles)
    QColor brandSecondary; // the lighter brand fill (question-type chip)
    QColor brandForeground; // the brand blue as text, icon or mark on a card or the page
    QColor onBrand; // text and icons on the brand fills, the hero bands and the tutor's purple
    QColor onBrandSecondary; // subtitles on those fills
    QColor onBrandFaint; // times and hints on those fills
    QColor onBrandSelection; // selected text inside a brand bubble
    QColor onBrandBadge; // round badge behind an icon on a hero band
    QColor onBrandDecoration; // decorative circles on a hero band
    QColor heroStart; // the gradient band of the splash, the sign-in frame and the home header
    QColor heroEnd;
    // The accent orange as text, icon or mark on a card or the page (palette.secondary is its
    // fill under white text).
    QColor accentForeground;

    // ---- Statuses of the learning home, notices and forms (palette.error is the red) -----------
    QColor success;
    QColor warning;
    QColor info;
    QColor neutral; // a status that is neither good nor bad (difficulty unknown)
    QColor insight; // the purple of analysis and topic badges
    QColor gold; // stars

    // ---- Answer, attempt and plan statuses --------------------------------------------------
    QColor correct; // marks, icons and tints of a right answer, a passed attempt, a learned item
    QColor correctText; // the right answer written out
    QColor incorrect; // marks, icons and tints of a wrong answer or a failed attempt
    QColor errorText; // an error message written on a card or the page
    QColor caution; // in progress, hints, scores below the pass mark
    QColor award; // trophy and light-bulb icons
    QColor pending; // waiting for grading, no result
    QColor timer; // the exam clock chip while time is ample (on its own light tint)
    QColor timerUrgent; // the exam clock's text when time runs short
    QColor timerUrgentTint; // the colour its background is tinted from

    // ---- AI tutor -----------------------------------------------------------------------------
    QColor tutor; // fill under white text
    QColor tutorForeground; // focus border and the tutor's icon on a card or the page
    QColor tutorGradientStart;
    QColor tutorGradientEnd;
    QColor aiBubble;
    QColor typingDot;

    // ---- Messages -----------------------------------------------------------------------------
    QColor supportAvatar;
    QColor online;
    QColor otherBubble;
    QColor mineTime; // on the own (primary) bubble
    QColor otherTime;
    QColor notice; // the banner over the composer
    QColor noticeText;

    // ---- Surfaces and text --------------------------------------------------------------------
    QColor tile; // small rounded tiles inside cards
    QColor reviewCard; // a weak topic to review
    QColor reviewTitle;
    QColor reviewSubtitle;
    QColor filterFill; // an unselected filter pill
    QColor filterLabel;
    QColor roleChip; // behind the upper-case role of a profile
    QColor chipOutline;
    // The window colour radio buttons and check boxes are given: the Fusion style draws their
    // outline as this colour darkened, which from the dark page colour would vanish on a card.
    QColor toggleOutlineBase;
    QColor subtleText; // third-level text (a grade line under the e-mail)
    QColor shadow; // drop shadow of raised panels
    QColor edgeShade; // the start of a thin shade under a bar
    QColor fabShadow;
    QColor transparent;

    // ---- Course colours -----------------------------------------------------------------------
    QColor courseDefault; // a course without a colour code

    // ---- The lesson document: written for a white page, so the same in both themes ----------
    QColor lessonPage;
    QColor lessonHeaderStart;
    QColor lessonHeaderEnd;
    QColor lessonOnHeader;
    QColor lessonMeta; // chips on the header
    QColor lessonTabBorder;
    QColor lessonTabText;
    QColor lessonTabActive;
    QColor lessonInfo;
    QColor lessonInfoBorder;
    // Figures of a dark-theme lesson sit on this light panel, since they are drawn for white.
    QColor lessonFigurePanel;
    QColor lessonFigureText;
};

namespace ThemeColors {
NamedColors light();
NamedColors dark();
// "#RRGGBB" or "#AARRGGBB" (when not opaque), for style sheets.
QString css(const QColor &color);
// "rgba(r, g, b, a)" with a in 0..1, for HTML documents.
QString cssRgba(const QColor &color);
} // namespace ThemeColors
