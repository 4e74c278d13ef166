#pragma once
// Audits what a window shows, as a person (or a screen reader) meets it:
//   - fits: no visible widget reaches past the window or is cut sideways by its parents, no
//     horizontal scroll bar shows, and no label's text is cut without an ellipsis (an elided
//     label carries the whole text in its tooltip);
//   - contrast: text against what is behind it 4.5:1 (3:1 at 18 px, or bold at 14 px), icons and
//     the marks of toggles 3:1, measured on the window's own pixels: the background is the most
//     common colour under the widget, the ink the pixel that stands out most from it;
//   - named: every control a keyboard or a screen reader reaches has an accessible name that
//     matches its visible text or its tooltip.
// Each fault is one line naming the widget, for the test's output.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <cmath>

namespace audit {

inline double channel(int c)
{
    const double s = c / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

inline double luminance(QRgb c)
{
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

inline double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The most common colour in `box` (the background) and the contrast of the pixel that differs most
// from it (the ink). 0 when the box holds one colour only.
struct Ink {
    QRgb background = 0;
    QRgb ink = 0;
    double ratio = 0;
};

inline Ink measure(const QImage &image, QRect box, QRect backgroundBox = {})
{
    box = box.intersected(image.rect());
    backgroundBox = backgroundBox.isNull() ? box : backgroundBox.intersected(image.rect());
    Ink out;
    if (box.isEmpty() || backgroundBox.isEmpty())
        return out;
    QHash<QRgb, int> counts;
    for (int y = backgroundBox.top(); y <= backgroundBox.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = backgroundBox.left(); x <= backgroundBox.right(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best)
            best = it.value(), out.background = it.key();
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = box.left(); x <= box.right(); ++x) {
            const double r = contrast(line[x] | 0xff000000u, out.background);
            if (r > out.ratio)
                out.ratio = r, out.ink = line[x] | 0xff000000u;
        }
    }
    return out;
}

inline QString describe(const QWidget *w)
{
    QString text;
    if (auto *l = qobject_cast<const QLabel *>(w))
        text = l->text();
    else if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    if (text.isEmpty())
        text = w->accessibleName().isEmpty() ? w->toolTip() : w->accessibleName();
    text = text.simplified();
    if (text.size() > 40)
        text = text.left(39) + QChar(0x2026);
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char('#') + w->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

inline QRgb hexOf(QRgb c) { return c & 0xffffffu; }

inline QString colourText(QRgb c) { return QStringLiteral("#%1").arg(hexOf(c), 6, 16, QLatin1Char('0')); }

// The widget's rectangle and the part its ancestors leave visible, both in window coordinates.
inline QRect inWindow(const QWidget *w, const QWidget *window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

inline QRect visiblePart(const QWidget *w, const QWidget *window)
{
    QRect r = inWindow(w, window);
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r = r.intersected(inWindow(p, window));
    return r.intersected(window->rect());
}

inline bool shows(const QWidget *w, const QWidget *window)
{
    return w->isVisible() && !visiblePart(w, window).isEmpty();
}

// Inside a view that scrolls sideways on purpose (a row of chips): cut sideways by design.
inline bool scrollsSideways(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p))
            if (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
                && area->horizontalScrollBar()->maximum() > 0 && w->isAncestorOf(area) == false
                && area->viewport()->isAncestorOf(w))
                return true;
    return false;
}

inline bool insideScrolledView(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p))
            if (area->viewport()->isAncestorOf(w))
                return true;
    return false;
}

inline int lineCount(const QString &text) { return int(text.count(QLatin1Char('\n'))) + 1; }

// A label's text was cut short with an ellipsis where the room runs out: eliding keeps every
// character that fits, so the shortened line leaves less room than one more glyph. A text that
// ends in "…" of its own ("grading…") and sits on one line with room to spare is shown whole.
inline bool looksElided(const QLabel *label, const QString &text, const QFontMetrics &fm, QRect box)
{
    if (!text.contains(QChar(0x2026)))
        return false;
    if (text.contains(QLatin1Char('\n')))
        return true;
    const int spare = box.width() - fm.horizontalAdvance(text);
    if (label->wordWrap() && spare < 0)
        return true; // wraps onto several lines: cannot tell, so it needs the tooltip
    return spare <= fm.height();
}

inline void checkFits(QWidget *window, QStringList &faults)
{
    const QRect frame = window->rect();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!shows(w, window) || w->isWindow())
            continue;
        const QRect r = inWindow(w, window);
        const QRect seen = visiblePart(w, window);
        if (!scrollsSideways(w) && (r.left() < seen.left() - 1 || r.right() > seen.right() + 1))
            faults << QStringLiteral("fits: %1 is cut sideways (%2 px wide, %3 px shown, x %4)")
                          .arg(describe(w))
                          .arg(r.width())
                          .arg(seen.width())
                          .arg(r.left());
        else if (!insideScrolledView(w) && r.bottom() > frame.bottom() + 1 && r.top() < frame.bottom())
            faults << QStringLiteral("fits: %1 runs past the window's bottom edge").arg(describe(w));
        if (auto *bar = qobject_cast<QScrollBar *>(w))
            if (bar->orientation() == Qt::Horizontal && bar->maximum() > 0)
                faults << QStringLiteral("fits: a horizontal scroll bar shows in %1")
                              .arg(describe(bar->parentWidget() ? bar->parentWidget()->parentWidget() : bar));
        auto *label = qobject_cast<QLabel *>(w);
        if (!label || label->text().isEmpty() || label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            continue;
        const QRect box
            = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        const QFontMetrics fm(label->font());
        const QString text = label->text();
        const bool elided = looksElided(label, text, fm, box);
        if (elided && label->toolTip().isEmpty() && label->accessibleDescription().isEmpty()) {
            faults << QStringLiteral("fits: %1 is elided and has no tooltip with the whole text").arg(describe(w));
            continue;
        }
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height() + 1)
                faults << QStringLiteral("fits: %1 needs %2 px of height, has %3")
                              .arg(describe(w))
                              .arg(label->heightForWidth(label->width()))
                              .arg(label->height());
            continue;
        }
        int wide = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            wide = std::max(wide, fm.horizontalAdvance(line));
        if (wide > box.width() + 1)
            faults << QStringLiteral("fits: %1 is cut (text %2 px, room %3 px)")
                          .arg(describe(w))
                          .arg(wide)
                          .arg(box.width());
        const int tall = fm.height() * lineCount(text);
        if (tall > box.height() + 2)
            faults << QStringLiteral("fits: %1 is cut at top or bottom (line %2 px, box %3 px)")
                          .arg(describe(w))
                          .arg(tall)
                          .arg(box.height());
    }
}

inline bool largeText(const QFont &f)
{
    const double px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
    return px >= 18 || (px >= 14 && f.weight() >= QFont::Bold);
}

inline void checkContrast(QWidget *window, QStringList &faults)
{
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = image.devicePixelRatio();
    auto scaled = [dpr](QRect r) {
        return QRect(QPoint(int(r.left() * dpr), int(r.top() * dpr)),
                     QSize(int(r.width() * dpr), int(r.height() * dpr)));
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!shows(w, window) || !w->isEnabled())
            continue;
        const QRect shown = visiblePart(w, window);
        // A row its scroll view shows only a sliver of holds no readable text: measuring it would
        // compare the row's border with the card.
        if (shown.height() < w->height() && shown.height() < w->fontMetrics().height())
            continue;
        const QRect seen = scaled(shown);
        auto report = [&](const char *what, const Ink &ink, double need) {
            if (ink.ratio > 1.0 && ink.ratio + 0.005 < need)
                faults << QStringLiteral("contrast: %1 %2 %3:1 (%4 on %5), needs %6:1")
                              .arg(describe(w), QString::fromLatin1(what))
                              .arg(ink.ratio, 0, 'f', 2)
                              .arg(colourText(ink.ink), colourText(ink.background))
                              .arg(need, 0, 'f', 1);
        };
        if (auto *toggle = qobject_cast<QAbstractButton *>(w);
            toggle && (qobject_cast<QRadioButton *>(w) || qobject_cast<QCheckBox *>(w))) {
            QStyleOptionButton opt;
            opt.initFrom(toggle);
            const QRect mark = toggle->style()->subElementRect(
                qobject_cast<QRadioButton *>(w) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opt,
                toggle);
            const QRect at = scaled(QRect(toggle->mapTo(window, mark.topLeft()), mark.size()));
            // Behind the mark: a frame of pixels just around it.
            const QRect around = at.adjusted(-3, -3, 3, 3);
            Ink ink = measure(image, at, around);
            report("mark", ink, 3.0);
            if (!toggle->text().isEmpty()) {
                const QRect textBox = seen.adjusted(at.width() + 2, 0, 0, 0);
                report("text", measure(image, textBox), largeText(toggle->font()) ? 3.0 : 4.5);
            }
            continue;
        }
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (!label->text().isEmpty()) {
                // Small, thin text never reaches its full colour on screen: the label's own colour
                // against the measured background counts when it is the higher.
                Ink ink = measure(image, seen);
                const QColor own = label->palette().color(label->foregroundRole());
                if (own.alpha() == 255 && ink.ratio > 1.0 && contrast(own.rgb(), ink.background) > ink.ratio) {
                    ink.ink = own.rgb();
                    ink.ratio = contrast(own.rgb(), ink.background);
                }
                report("text", ink, largeText(label->font()) ? 3.0 : 4.5);
            } else if (!label->pixmap().isNull())
                report("icon", measure(image, seen), 3.0);
            continue;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (!button->text().isEmpty())
                report("text", measure(image, seen), largeText(button->font()) ? 3.0 : 4.5);
            else
                report("icon", measure(image, seen), 3.0);
            continue;
        }
        // A widget that paints an icon of its own, with nothing laid over it.
        if (QByteArray(w->metaObject()->className()).contains("Icon") && w->findChildren<QWidget *>().isEmpty())
            report("icon", measure(image, seen), 3.0);
    }
}

inline bool isControl(QWidget *w)
{
    if (qobject_cast<QScrollBar *>(w))
        return false;
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w)
        || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w)
        || qobject_cast<QAbstractSlider *>(w);
}

inline QString plain(QString text) { return text.remove(QLatin1Char('&')).simplified(); }

inline void checkNames(QWidget *window, QStringList &faults)
{
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!shows(w, window) || !isControl(w)
            || (w->focusPolicy() == Qt::NoFocus && !qobject_cast<QAbstractButton *>(w)))
            continue;
        // The line edit inside an editable combo box is named by the box.
        if (qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        const QString name = iface ? plain(iface->text(QAccessible::Name)) : QString();
        if (name.isEmpty()) {
            faults << QStringLiteral("named: %1 has no accessible name").arg(describe(w));
            continue;
        }
        QString visible;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            visible = plain(b->text());
        const QString tip = plain(w->toolTip());
        if (!visible.isEmpty() && !name.contains(visible, Qt::CaseInsensitive)
            && (tip.isEmpty() || !name.contains(tip, Qt::CaseInsensitive)))
            faults << QStringLiteral("named: %1 is called \"%2\" by a screen reader").arg(describe(w), name);
    }
}

} // namespace audit
