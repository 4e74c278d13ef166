// A topic title cut on its tile is readable in full as a tooltip, markup shown as written.
#include "features/dashboard/widgets/topic_card.h"
#include "support/tooltip_text.h"

#include <QApplication>
#include <gtest/gtest.h>

// Shows a narrow card with a title too long for it and compares the tooltip's visible text with
// the raw title. The tags and the &amp; entity would vanish or change if the tooltip read the
// title as rich text, so equality proves it is escaped.
TEST(TopicCardTooltip, CutTitleShowsLiterally)
{
    for (const QString &markup : {QStringLiteral("<b>Fractions</b>"), QStringLiteral("<img src=\"x.png\"> Roots"),
                                  QStringLiteral("Sets &amp; <i>maps</i>")}) {
        Topic topic;
        topic.title = markup
            + QStringLiteral(" and a long explanation of everything the lesson covers in detail, "
                             "step by step, with many examples and exercises");
        TopicCard card(topic);
        card.resize(200, card.sizeHint().height());
        card.show();
        QApplication::processEvents();
        ASSERT_FALSE(card.toolTip().isEmpty()) << "the title must be cut for this check";
        EXPECT_EQ(shownToolTip(card.toolTip()).toStdString(), topic.title.toStdString());
    }
}
