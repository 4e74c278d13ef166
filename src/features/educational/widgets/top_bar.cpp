/*
 * Wraps an AppBar in a widget of its own and forwards calls to it, so users of this class deal
 * with its methods and its backRequested signal alone.
 */
#include "features/educational/widgets/top_bar.h"

#include "core/theme/app_theme.h"
#include "core/widgets/app_bar.h"

#include <QVBoxLayout>

TopBar::TopBar(const QString &title, QWidget *parent) : QWidget(parent), m_bar(new AppBar(title))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    connect(m_bar, &AppBar::leadingClicked, this, &TopBar::backRequested);
}

void TopBar::setTitle(const QString &title) { m_bar->setTitle(title); }
QString TopBar::title() const { return m_bar->title(); }
void TopBar::setBackVisible(bool visible)
{
    m_bar->setLeading(visible ? AppBar::Leading::Back : AppBar::Leading::None);
}
QAbstractButton *TopBar::addIconAction(const QString &iconName, const QString &toolTip)
{
    return m_bar->addAction(iconName, toolTip);
}
void TopBar::addActionWidget(QWidget *widget) { m_bar->addActionWidget(widget); }
// Reads the current theme on every call, so a colour kept by the caller does not follow a later
// theme change.
QColor TopBar::foreground() { return AppTheme::current().appBar.foreground; }
