/*
 * Sets the base text direction of a plain text edit from its content. followContent() does this
 * once; keepFollowingContent() repeats it on each text change and each change of layout direction.
 */
#include "core/widgets/text_direction.h"

#include "core/localization/bidi.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>

namespace text_direction {

namespace {

// The layout direction is an input of followContent() too, and changing it emits no textChanged.
class DirectionFollower : public QObject {
public:
    explicit DirectionFollower(QPlainTextEdit *edit) : QObject(edit), m_edit(edit) { edit->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::LayoutDirectionChange)
            followContent(m_edit);
        return false;
    }

private:
    QPlainTextEdit *m_edit;
};

} // namespace

void followContent(QPlainTextEdit *edit)
{
    const Qt::LayoutDirection direction = bidi::contentDirection(edit->toPlainText(), edit->layoutDirection());
    // Copied and written back whole, so the other text options survive.
    QTextOption option = edit->document()->defaultTextOption();
    // Skips a needless new layout of the document on most keystrokes.
    if (option.textDirection() == direction)
        return;
    option.setTextDirection(direction);
    edit->document()->setDefaultTextOption(option);
}

void keepFollowingContent(QPlainTextEdit *edit)
{
    followContent(edit);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] { followContent(edit); });
    // Owned by the edit and deleted with it.
    new DirectionFollower(edit);
}

} // namespace text_direction
