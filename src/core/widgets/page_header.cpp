/*
 * Lays out back arrow, stretching title and actions in one 64-pixel row, then paints the surface
 * and a divider behind them. A click on the arrow is passed on as backRequested(); the header does
 * no navigation itself.
 */
#include "core/widgets/page_header.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>

PageHeader::PageHeader(const QString &title, QWidget *parent)
    : QWidget(parent), m_back(new IconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"))), m_title(new StyledLabel(&TextStyles::headlineSmall, title)),
      m_actions(new QHBoxLayout)
{
    setFixedHeight(64);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 0, 8);
    row->setSpacing(8);
    // Hidden until setBackVisible(true); a hidden widget takes no room in the row, so the title
    // starts at the left margin.
    m_back->hide();
    connect(m_back, &QAbstractButton::clicked, this, &PageHeader::backRequested);
    row->addWidget(m_back);
    m_title->setTextInteractionFlags(Qt::NoTextInteraction);
    m_title->setAccessibleName(title);
    // The stretch of 1 gives the title the spare width and pushes the actions towards the reserved
    // end space.
    row->addWidget(m_title, 1);
    row->addLayout(m_actions);
    row->addSpacing(200);
    // The title's style follows the theme by itself; the back arrow takes the text colour.
    auto applyTheme = [this] {
        m_back->setIconColor(AppTheme::current().palette.onSurface);
        update();
    };
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, applyTheme);
    // The signal reports later theme changes only, so the first colour is set by hand.
    applyTheme();
}

void PageHeader::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setAccessibleName(title);
}

QString PageHeader::title() const { return m_title->text(); }

void PageHeader::setBackVisible(bool visible) { m_back->setVisible(visible); }

void PageHeader::addAction(QWidget *action) { m_actions->addWidget(action); }

void PageHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const ThemeTokens &t = AppTheme::current();
    p.fillRect(rect(), t.palette.surface);
    // The divider is the bottom pixel row, y = 63 at the fixed height of 64.
    p.fillRect(QRect(0, height() - 1, width(), 1), t.divider);
}
