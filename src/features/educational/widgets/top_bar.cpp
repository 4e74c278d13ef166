#include "features/educational/widgets/top_bar.h"

#include "core/theme/app_theme.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/page_header.h"

#include <QVBoxLayout>

TopBar::TopBar(const QString &title, QWidget *parent) : QWidget(parent), m_bar(new PageHeader(title))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    connect(m_bar, &PageHeader::backRequested, this, &TopBar::backRequested);
}

void TopBar::setTitle(const QString &title) { m_bar->setTitle(title); }
QString TopBar::title() const { return m_bar->title(); }
void TopBar::setBackVisible(bool visible) { m_bar->setBackVisible(visible); }

QAbstractButton *TopBar::addIconAction(const QString &iconName, const QString &toolTip)
{
    auto *button = new IconButton(iconName, toolTip);
    m_bar->addAction(button);
    return button;
}

void TopBar::addActionWidget(QWidget *widget) { m_bar->addAction(widget); }

QColor TopBar::foreground() { return AppTheme::current().palette.onSurface; }
