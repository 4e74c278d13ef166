#pragma once
// A filter chip of the catalogue: grey on a light fill when its filter is off; white on the brand
// blue, with a small downward arrow after the label, when it is set.
#include <QAbstractButton>

class InteractionTracker;

class FilterPill : public QAbstractButton {
    Q_OBJECT
public:
    explicit FilterPill(QWidget *parent = nullptr);

    void setSelectedLook(bool selected);
    bool selectedLook() const { return m_selected; }
    // A leading icon (the Clear chip's cross).
    void setIconName(const QString &name);
    void setLabel(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_icon;
    bool m_selected = false;
    InteractionTracker *m_interaction;
};
