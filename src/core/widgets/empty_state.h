#pragma once
// The empty view of a screen: a large grey icon (none for an empty name), a centred text and an
// optional grey explanation.
#include <QWidget>

class IconLabel;
class StyledLabel;

class EmptyState : public QWidget {
    Q_OBJECT
public:
    EmptyState(const QString &iconName, const QString &text, const QString &explanation = {},
               QWidget *parent = nullptr);

    void setText(const QString &text);
    void setExplanation(const QString &explanation);
    void setIconName(const QString &iconName);

private:
    IconLabel *m_icon;
    StyledLabel *m_text;
    StyledLabel *m_explanation;
};
