#pragma once
// The top bar of the account, report and role-home screens: title, optional back arrow, actions
// and the caption gap. One place decides which kit bar draws it, so the screens never change
// when the kit's bar does.
#include <QWidget>

class QAbstractButton;

class TopBar : public QWidget {
    Q_OBJECT
public:
    explicit TopBar(const QString &title = {}, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    void setBackVisible(bool visible);
    // An icon-only action; its tooltip is its accessible name.
    QAbstractButton *addIconAction(const QString &iconName, const QString &toolTip);
    // Any other control in the actions row (a text button).
    void addActionWidget(QWidget *widget);
    // The colour of text drawn on the bar.
    static QColor foreground();

Q_SIGNALS:
    void backRequested();

private:
    class AppBar *m_bar;
};
