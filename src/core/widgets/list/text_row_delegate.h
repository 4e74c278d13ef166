#pragma once
// A plain text row: the model's display text (optionally rewritten, e.g. by renderMathToUnicode)
// wrapped in a rounded block at the leading edge, or the trailing edge for rows whose TrailingRole
// is true (own messages). Colours and font come from the app theme. Serves as the example of a
// PaintedRowDelegate and as the delegate of simple lists.
#include "core/list/paged_list_model.h"
#include "core/theme/app_theme.h"
#include "core/widgets/list/painted_row_delegate.h"

#include <QStyleOptionViewItem>

#include <functional>

class TextRowDelegate : public PaintedRowDelegate {
    Q_OBJECT

public:
    // bool: the row's block sits at the trailing edge and takes the accent colours.
    static constexpr int TrailingRole = PagedListModelBase::AccessibleRoleRole + 1;

    explicit TextRowDelegate(QObject *parent = nullptr);

    // Rewrites the display text before layout; the result is part of the cached layout, so it runs
    // once per row and width, not on every paint.
    void setTextTransform(std::function<QString(const QString &)> transform);
    // The text style (default: the theme's bodyMedium); drops every cached layout.
    void setTextStyle(const TextStyle &style);

    // Where the row's block is painted, in the coordinates of option.rect (mirrored right to left).
    QRect blockRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    int estimateHeight(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    std::unique_ptr<RowLayout> layoutRow(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                  const RowLayout &layout) const override;

private:
    std::function<QString(const QString &)> m_transform;
    TextStyle m_style;
    bool m_styleSet = false;
    // Font figures for estimates.
    mutable qreal m_charWidth = 0;
    mutable qreal m_lineSpacing = 0;
    mutable int m_estimateSize = 0;
};
