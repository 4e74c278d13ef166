#pragma once
// The top bar of every screen, drawn from the theme's app-bar tokens: brand blue with a white
// title in the light theme, slate with a light title in the dark one.
//
//   [leading]          centred title          [actions][ 200 px kept free ]
//   [ bottom widget, full width (optional, e.g. tabs)                     ]
//
// Layout follows the reading direction: the leading button sits at the start (left, or right in a
// right-to-left layout) and the actions at the end. The last 200 pixels of the bar's end stay
// empty because the window's caption buttons are drawn over the top corner on that side (see
// WindowControls); nothing interactive or textual is ever placed under them.
//
// Typical use:
//
//     auto *bar = new AppBar(texts.get(u"settings"));
//     bar->setLeading(AppBar::Leading::Back);   // goes back through the router by itself
//     QAbstractButton *refresh = bar->addAction(QStringLiteral("refresh"), texts.get(u"refresh_text"));
//     connect(refresh, &QAbstractButton::clicked, this, &MyScreen::reload);
//     column->addWidget(bar);   // at the top of a zero-margin QVBoxLayout
//
// Titles update in place (setTitle) when the language changes; colours follow theme switches by
// themselves.
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class IconButton;

class AppBar : public QWidget {
    Q_OBJECT
public:
    enum class Leading { None, Back, Close };

    // Width kept free at the bar's end for the window's caption buttons.
    static constexpr int captionGap = 200;

    explicit AppBar(QWidget *parent = nullptr);
    explicit AppBar(const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return m_title; }

    // Back shows an arrow (mirrored in right-to-left layouts) named "Back"; Close shows a cross
    // named by the `close` text. Both emit leadingClicked(). Back with nothing connected to
    // leadingClicked() goes back through the router (AppRouter::back); a screen that needs more
    // (a guard, a confirmation) connects its own handler, which then replaces that default.
    void setLeading(Leading leading);
    Leading leading() const { return m_leading; }
    // The leading button, or null when Leading::None.
    QAbstractButton *leadingButton() const;

    // Appends an icon-only action (Material icon name) at the bar's end, in reading order; the
    // tooltip is also its accessible name. The bar owns the button.
    QAbstractButton *addAction(const QString &iconName, const QString &toolTip);
    // Appends any other control (a text button, a chip) in the actions row.
    void addActionWidget(QWidget *widget);

    // A full-width widget under the title row (tabs, a search field); null removes it. The bar
    // takes ownership; the widget paints its own background or lets the bar's show through.
    void setBottom(QWidget *bottom);
    QWidget *bottom() const { return m_bottom; }

    // The title row's height (theme token), without the bottom widget.
    static int toolbarHeight();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void leadingClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void onLeadingClicked();
    void applyTheme();
    void relayout();

    QString m_title;
    Leading m_leading = Leading::None;
    IconButton *m_leadingButton = nullptr;
    QLabel *m_titleLabel;
    QList<QPointer<QWidget>> m_actions; // in reading order; a deleted action leaves a null
    QPointer<QWidget> m_bottom;
};
