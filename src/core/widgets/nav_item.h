#pragma once
// One navigation entry of the bottom bar and the side menu. Icon names are Material ligatures;
// a "_outlined" or "_rounded" suffix picks that icon style (unselected icons are usually outlined).
#include <QString>

struct NavItem {
    QString icon;
    QString selectedIcon;
    QString label;
    int badge = 0; // a count shown beside the label (unread messages); none when 0
};
