// Server text in tooltips reads exactly as sent: markup in a title, a description or a table cell
// is shown as characters, never rendered.
#include "core/widgets/account_kit.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/plain_tooltip.h"
#include "support/tooltip_text.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Each entry tries another way in which text can change when read as rich text: tags, an image,
// entities, quotes and a lone "<", a line break, repeated blanks and a tab, and right-to-left
// letters. The last is an ordinary control case.
const QStringList &markupTexts()
{
    static const QStringList texts = {
        QStringLiteral("<b>x</b>"),
        QStringLiteral("<img src=\"http://127.0.0.1:9/track.png\">"),
        QStringLiteral("<p style='color:red'>Report</p> &amp; &lt;more&gt;"),
        QStringLiteral("Tom & \"Jerry\" <3 'quotes'"),
        QStringLiteral("line one\nline two"),
        QStringLiteral("two  blanks and\ta tab"),
        QStringLiteral(u"\u0627\u0644\u062A\u0642\u0631\u064A\u0631 <i>RTL</i>"),
        QStringLiteral("plain words"),
    };
    return texts;
}

} // namespace

TEST(PlainToolTip, ShowsServerTextLiterally)
{
    // Converted to std::string so that a failed comparison prints readable text.
    for (const QString &text : markupTexts())
        EXPECT_EQ(shownToolTip(plainToolTip(text)).toStdString(), text.toStdString());
    EXPECT_TRUE(plainToolTip(QString()).isEmpty()); // no text, no tooltip
}

TEST(PlainToolTip, ElidedAppBarTitleAndCappedSubtitle)
{
    for (const QString &markup : markupTexts()) {
        // The added words make even the shortest entry too long for a bar 380 pixels wide, so the
        // title is cut and the tooltip has to carry it whole.
        const QString title = markup + QStringLiteral(" of the parents and teachers of this school, in full");
        AppBar bar;
        bar.resize(380, 56);
        bar.setTitle(title);
        bar.show();
        // Lets pending layout and resize events run before the label's text is read.
        QApplication::processEvents();
        auto *label = bar.findChild<QLabel *>();
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->text(), title) << "the title must be cut for this check";
        EXPECT_EQ(shownToolTip(label->toolTip()).toStdString(), title.toStdString());

        account_kit::ListCard card(nullptr, QStringLiteral("Report"), markup);
        card.setSubtitleMaxLines(2);
        QLabel *subtitle = nullptr;
        // Finds the subtitle by its text, which works because the label keeps the full string even
        // with a limit of two lines.
        for (QLabel *l : card.findChildren<QLabel *>())
            subtitle = l->text() == markup ? l : subtitle;
        ASSERT_NE(subtitle, nullptr);
        EXPECT_EQ(shownToolTip(subtitle->toolTip()).toStdString(), markup.toStdString());
    }
}
