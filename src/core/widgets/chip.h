#pragma once
// Base of the kit's chips: a compact, checkable, rounded label. FilterChip shows a check mark
// when selected; ChoiceChip is meant for one-of-many groups (QButtonGroup, exclusive).
#include <QAbstractButton>

class InteractionTracker;

class Chip : public QAbstractButton {
    Q_OBJECT
public:
    explicit Chip(const QString &text = {}, QWidget *parent = nullptr);

    // Leading icon by Material ligature name; replaced by the check mark when a filter chip is selected.
    void setIconName(const QString &name);
    // Selected in the accent orange instead of the primary blue.
    void setSecondary(bool secondary);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void setShowsCheckmark(bool shows) { m_showsCheckmark = shows; }
    void paintEvent(QPaintEvent *event) override;

private:
    bool hasLeadingIcon() const;

    QString m_iconName;
    bool m_secondary = false;
    bool m_showsCheckmark = false;
    InteractionTracker *m_interaction;
};
