#pragma once
// Pages of the root itself: the "Page not found" page, and the plain titled page that stands in
// for a destination whose screen is not part of the program yet.
#include "core/widgets/page_background.h"

class NotFoundPage : public PageBackground {
    Q_OBJECT
public:
    explicit NotFoundPage(const QString &location, QWidget *parent = nullptr);
};

class PlaceholderPage : public PageBackground {
    Q_OBJECT
public:
    // `back` shows a back arrow (pages opened on top of another).
    PlaceholderPage(const QString &title, bool back, QWidget *parent = nullptr);
    QString title() const { return m_title; }

private:
    QString m_title;
};
