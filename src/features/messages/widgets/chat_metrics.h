#pragma once
// The sizes the messaging delegates paint with, named once. Gaps and paddings are taken from the
// theme's spacing scale; the shapes of the feature itself (avatars, dots, badges, chips, bubbles)
// have their own sizes here. Paint code uses these names, never bare numbers.
#include "core/theme/app_theme.h"

namespace chat_metrics {

// One row of the conversation list (ConversationRowDelegate).
struct ConversationRow {
    int padding; // at both ends of the row
    int textGap; // between the avatar and the text
    int lineGap; // between the title and the last message
    int chipGap; // between the title and the ticket's chip
    int badgeGap; // between the text and the unread badge
    int avatar = 40;
    int avatarIcon = 20;
    int presenceDot = 12;
    int presenceRing = 2; // the surface's ring around the dot
    int presenceOffset = 2; // the dot overlaps the avatar's lower corner by this much
    int badgeHeight = 22; // also its least width: one digit shows a circle
    int badgePadding = 12; // around the count's text, both sides together
    int badgeFontSize = 11;
    int badgeWeight = 600;
    int titleWeight = 400;
    int unreadTitleWeight = 700; // the title of a conversation with unread messages
    int chipHeight = 18;
    int chipPadding = 14; // around the status's text, both sides together
    int chipFontSize = 10;
    int chipWeight = 500;
    int focusWidth = 2;
    int subtitleChars = 500; // one line shows a few dozen characters of a long body
    double hoverAlpha = 0.04;
    double selectedAlpha = 0.08;
};

inline ConversationRow conversationRow(const SpacingTokens &s)
{
    ConversationRow m{};
    m.padding = s.lg;
    m.textGap = s.lg;
    m.lineGap = s.xs;
    m.chipGap = s.sm;
    m.badgeGap = s.md;
    return m;
}

// One row of the contacts sheet (ContactRowDelegate).
struct ContactRow {
    int padding; // at both ends of the row
    int textGap; // between the avatar and the text
    int lineGap; // between the name and the role
    int dotGap; // between the text and the presence dot
    int focusInset; // the focus ring inside the row
    int avatar = 40;
    int initialFontSize = 16;
    int initialWeight = 600;
    int presenceDot = 12;
    int focusWidth = 2;
    int focusRadius = 8;
    double hoverAlpha = 0.05;
};

inline ContactRow contactRow(const SpacingTokens &s)
{
    ContactRow m{};
    m.padding = s.lg;
    m.textGap = s.lg;
    m.lineGap = s.xxs;
    m.dotGap = s.md;
    m.focusInset = s.xxs;
    return m;
}

// One message of the conversation (MessageBubbleDelegate).
struct Bubble {
    int listPadding; // the list's padding at both sides
    int noticePadH; // inside a system notice
    int noticePadV;
    int noticeMargin; // above and below a notice
    int dayPadV; // above and below a day's line
    int nameGap; // under the sender's name
    int entryGap; // under each attachment
    int fileIconGap; // between a file's icon and its name
    int timeGap; // above the time
    int padH = 14; // inside a bubble
    int padV = 10;
    int margin = 3; // above and below a bubble
    int radius = 14;
    int senderCornerRadius = 4; // the bottom corner on the sender's side
    int noticeRadius = 12;
    int imageRadius = 8;
    int fileIcon = 18;
    int placeholderIcon = 32;
    int fileFontSize = 12;
    int timeFontSize = 10;
    int regularWeight = 400;
    int nameWeight = 600;
    double widthShare = 0.75; // of the list's width, at most
    int minWidth = 120;
    int minAvailable = 40; // the least room a row lays out in, however narrow the list
    double noticeFillAlpha = 0.2; // of the divider colour
    double placeholderAlpha = 0.08;
};

inline Bubble bubble(const SpacingTokens &s)
{
    Bubble m{};
    m.listPadding = s.md;
    m.noticePadH = s.md;
    m.noticePadV = s.xs;
    m.noticeMargin = s.xs + s.xxs;
    m.dayPadV = s.sm;
    m.nameGap = s.xxs;
    m.entryGap = s.xs;
    m.fileIconGap = s.xs + s.xxs;
    m.timeGap = s.xxs;
    return m;
}

// The round "jump to newest" button over the conversation's bottom end, with a badge counting the
// messages that came in below.
struct JumpButton {
    int size = 44;
    int discInsetX = 4;
    int discInsetTop = 6; // the disc sits low, leaving room above for the badge
    int discInsetBottom = 2;
    int icon = 20;
    int badgeHeight = 18; // also its least width: one digit shows a circle
    int badgeRadius = 9;
    int badgePadding = 8; // around the count's text, both sides together
    int badgeFontSize = 10;
    int badgeWeight = 600;
    int maxCount = 99; // more shows as "99+"
    int focusWidth = 2;
    int focusGap = 2; // between the disc and its focus ring
};

// The composer's bar: a shade fading down from its top edge stands for a shadow cast upwards.
struct ComposerBar {
    int shadeHeight = 8;
};

// The round action button floating over a list (FloatingButton).
struct FloatingButton {
    int size = 56;
    int discInset = 4; // room for the shadow around the disc
    int shadowDrop = 2; // the shadow sits this far below the disc
    int hoverLighter = 110; // QColor::lighter factors: hovered lighter, pressed darker
    int pressedLighter = 90;
    int icon = 24;
    int focusWidth = 2;
    int focusGap = 3; // between the disc and its focus ring
};

} // namespace chat_metrics
