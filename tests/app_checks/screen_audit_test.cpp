// The fit rules of the screen audit on small windows built for the purpose: a label cut short with
// an ellipsis needs its whole text in a tooltip, while a text that ends in "…" of its own and is
// shown whole is not a fault.
#include "support/screen_audit.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QVBoxLayout>

namespace {

struct Case {
    const char *what;
    const char *text; // the whole text
    int width; // the label's width
    bool wordWrap;
    bool tooltip;
    bool flagged;
};

QStringList elisionFaults(const Case &c)
{
    QWidget window;
    window.resize(400, 120);
    auto *label = new QLabel(&window);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(c.wordWrap);
    label->setGeometry(10, 10, c.width, 40);
    const QString whole = QString::fromUtf8(c.text);
    // Elided as screens do: to the label's width.
    label->setText(label->fontMetrics().elidedText(whole, Qt::ElideRight, label->contentsRect().width()));
    if (c.tooltip)
        label->setToolTip(whole);
    window.show();
    QStringList faults;
    audit::checkFits(&window, faults);
    return faults.filter(QStringLiteral("elided"));
}

TEST(ScreenAudit, ElidedLabelsNeedTheirWholeTextInATooltip)
{
    const Case cases[] = {
        {"cut short, no tooltip", "Statistics elective with a very long name indeed", 150, false, false, true},
        {"cut short, with tooltip", "Statistics elective with a very long name indeed", 150, false, true, false},
        {"own ellipsis, shown whole", "Algebra · grading…", 300, false, false, false},
        {"own ellipsis, wrapped label, shown whole", "Algebra · grading…", 300, true, false, false},
        {"Persian, own ellipsis, shown whole", "جبر · در حال نمره‌دهی…", 300, true, false, false},
        {"fits without eliding", "Algebra", 300, false, false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(!elisionFaults(c).isEmpty(), c.flagged)
            << c.what << ": " << elisionFaults(c).join(u'\n').toStdString();
}

} // namespace
