#pragma once
// A column of cards at most `maxWidth` wide, centred in whatever width the page has, inside the
// given scroll area (a PullToRefreshArea where the content reloads).
#include <QScrollArea>

class QVBoxLayout;

// Puts a centred column into `area` and returns the column's layout (spacing 8, margins 16).
QVBoxLayout *installCenteredColumn(QScrollArea *area, int maxWidth);
