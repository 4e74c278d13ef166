#pragma once
// The look of one topic tile, painted: the title (two lines at most), a grade chip, a difficulty
// chip, a status at the end of that row (progress, review reason or "Ready to start") and, for
// topics under way, a progress bar. TopicCard paints it as a widget; the topic catalogue paints the
// same tiles straight into its grid.
#include "core/models/dashboard_model.h"

#include <QRectF>
#include <QStringList>

class QFont;
class QPainter;

namespace topic_tile {

// Every tile has the same height: two title lines and the bar's place are always reserved, so
// tiles line up in rows.
inline constexpr int kHeight = 118;
inline constexpr int kRadius = 14;
inline constexpr int kPadding = 14;

struct Flags {
    bool showProgress = false;
    bool showReviewReason = false;
};

struct Interaction {
    bool hovered = false;
    bool pressed = false;
    bool focused = false; // keyboard focus: the ring shows
};

enum class Status { progress, reviewReason, readyToStart, none };
Status statusOf(const Topic &topic, Flags flags);
// The status text ("45% complete", the reason's text, "Ready to start"), empty for none.
QString statusText(const Topic &topic, Flags flags);
bool showsBar(const Topic &topic, Flags flags);

QFont titleFont();
// The title cut into at most two lines for the tile's inner width, the second ending in "…" when cut.
QStringList titleLines(const QString &title, int innerWidth);

// Paints the tile into `rect`. `lines` from titleLines() may be passed when cached.
void paint(QPainter &painter, const QRectF &rect, const Topic &topic, Flags flags, Interaction interaction,
           bool rightToLeft, const QStringList *lines = nullptr);

// "Title, Grade 7, Difficulty 2, 45% complete" for screen readers.
QString accessibleName(const Topic &topic, Flags flags);

} // namespace topic_tile
