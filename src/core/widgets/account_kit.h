#pragma once
// Small pieces shared by the account screens and the role homes: a label and value row, a list
// card with a leading avatar or icon and a chevron, a padded page column, and the coloured notices.
#include "core/widgets/card.h"

#include <QWidget>

class AvatarCircle;
class IconLabel;
class QVBoxLayout;
class StyledLabel;

namespace account_kit {

// Label at the reading start in the muted colour, value at the end in medium weight (500).
class InfoRow : public QWidget {
    Q_OBJECT
public:
    explicit InfoRow(const QString &label = {}, const QString &value = {}, QWidget *parent = nullptr);
    void setLabel(const QString &label);
    void setValue(const QString &value);
    QString value() const;

private:
    StyledLabel *m_label;
    StyledLabel *m_value;
};

// A clickable card: the leading widget, a title, a subtitle (up to `subtitleLines` lines, elided
// by the label's word wrap) and a chevron.
class ListCard : public Card {
    Q_OBJECT
public:
    ListCard(QWidget *leading, const QString &title, const QString &subtitle, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    QString title() const;
    QString subtitle() const;
    // Caps the subtitle at this many lines (0: no cap); the full text stays in the tooltip.
    void setSubtitleMaxLines(int lines);

private:
    StyledLabel *m_title;
    StyledLabel *m_subtitle;
};

// A round avatar in the primary colour with one white letter.
AvatarCircle *letterAvatar(const QString &letter, int diameter = 40);
// An icon in the primary colour.
IconLabel *primaryIcon(const QString &name, int size = 24);

// A page surface holding a column with the given padding, capped at `maxWidth` and centred.
// Returns the surface; the column's layout comes back through `column`.
QWidget *paddedColumn(QVBoxLayout **column, int padding = 16, int maxWidth = 0);

// The account screens' notices: green for success, red for failure.
void notifySuccess(QWidget *anyWidget, const QString &text);
void notifyFailure(QWidget *anyWidget, const QString &text);
// The plain notice of entries that open nothing yet.
void notifyComingNextUpdate(QWidget *anyWidget);

} // namespace account_kit
