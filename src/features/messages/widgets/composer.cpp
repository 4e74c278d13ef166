/*
 * A text box that grows with its content up to a limit and turns keys and pastes into signals,
 * leaving sending and attaching to whoever listens. Edits, relayouts, font changes and theme
 * changes all lead to fitHeight, which alone sets the height. The m_quiet flag separates text set
 * by the program from text typed by the user.
 */
#include "features/messages/widgets/composer.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/text_direction.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

Composer::Composer(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(0);
    setViewportMargins(8, 10, 8, 10);
    // An empty composer starts at the interface's starting edge; a message reads in the direction
    // of its own first letter.
    text_direction::keepFollowingContent(this);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        if (!m_quiet)
            Q_EMIT edited(toPlainText());
    });
    // A change of width can rewrap the text without changing it, so textChanged alone would leave
    // the height wrong.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &Composer::fitHeight);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, &Composer::restyle);
    restyle();
}

// setPlainText emits textChanged before it returns, so the flag has to be raised around it. The
// height is still fitted, but edited is not emitted, and a listener that stores drafts isn't told
// of its own text.
void Composer::setTextQuietly(const QString &text)
{
    m_quiet = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    m_quiet = false;
}

void Composer::setHint(const QString &hint)
{
    setPlaceholderText(hint);
    setAccessibleName(hint);
}

void Composer::restyle()
{
    const ThemeTokens &t = AppTheme::current();
    setFont(t.text.bodyLarge.font());
    QPalette pal = palette();
    pal.setColor(QPalette::Base, AppTheme::current().colors.transparent);
    pal.setColor(QPalette::Text, t.palette.onSurface);
    pal.setColor(QPalette::PlaceholderText, t.palette.faintText);
    setPalette(pal);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    fitHeight();
}

void Composer::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeight();
}

void Composer::fitHeight()
{
    // Visual lines (wrapped lines count), from one to five; more scroll inside.
    int lines = 0;
    // Counting stops once the limit is passed, so a long text isn't walked to its end. A block not
    // laid out yet counts as one line. Three paragraphs wrapping to 1, 2 and 1 lines give 4.
    for (QTextBlock block = document()->begin(); block.isValid() && lines <= kMaxLines; block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, kMinLines, kMaxLines);
    // The 20 is the top and bottom viewport margin of 10 each. With a line spacing of 20, four
    // lines give 80 + 20 + 2 = 102.
    const int height = QFontMetrics(font()).lineSpacing() * lines + 20 + 2;
    if (height != this->height())
        setFixedHeight(height);
}

void Composer::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter without Shift only emits the signal; the text stays until the listener clears it.
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        Q_EMIT submitted();
        return;
    }
    if (enter) {
        // A newline starts a new block, which fitHeight then counts.
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool Composer::canInsertFromMimeData(const QMimeData *source) const
{
    // The base class accepts text alone, so files and images have to be allowed here for drops and
    // for Paste to be offered.
    return source->hasImage() || source->hasUrls() || QPlainTextEdit::canInsertFromMimeData(source);
}

void Composer::insertFromMimeData(const QMimeData *source)
{
    // Files are tried first, then an image, then text, because one clipboard can hold several of
    // these. Web links give no local path, so they fall through and are pasted as text when the
    // source offers it.
    if (source->hasUrls()) {
        QStringList paths;
        for (const QUrl &url : source->urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        if (!paths.isEmpty()) {
            Q_EMIT filesPasted(paths);
            return;
        }
    }
    if (source->hasImage()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        if (!image.isNull()) {
            Q_EMIT imagePasted(image);
            return;
        }
    }
    // Text only: formatting from elsewhere is dropped.
    if (source->hasText())
        insertPlainText(source->text());
}
