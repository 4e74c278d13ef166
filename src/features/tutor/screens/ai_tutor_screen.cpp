/*
 * Builds the tutor chat and runs it from a few flags: startSession, sendMessage and endSession
 * change the session id and the active, starting and sending flags, and render() makes the widgets
 * match them. Texts enter the conversation model through the add...Message helpers, which also
 * announce the tutor's and the app's own texts to screen readers. The two network steps are
 * coroutines that may outlive the screen, so after each co_await a QPointer is checked before a
 * member is touched.
 */
#include "features/tutor/screens/ai_tutor_screen.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/logging/log_categories.h"
#include "core/router/router.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/page_background.h"
#include "core/widgets/snackbar.h"
#include "core/widgets/text_button.h"
#include "core/widgets/text_direction.h"
#include "features/tutor/providers/tutor_session.h"
#include "features/tutor/widgets/tutor_conversation_model.h"
#include "features/tutor/widgets/tutor_conversation_view.h"
#include "features/tutor/widgets/tutor_header_panel.h"
#include "features/tutor/widgets/tutor_text.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

constexpr int kMaxBodyWidth = 820;
constexpr int kInputMaxLines = 5;
// The input's text sits a little further in than the row around it, clear of the pill's round ends.
constexpr int kInputPaddingH = 18;
// The send button's disc sits inside the button; while an answer is awaited it is a faint grey.
constexpr qreal kSendInset = 3;
constexpr qreal kSendDisabledWash = 0.12;
// The input's box is a pill while one line tall, then keeps this corner as it grows.
constexpr qreal kInputRadius = 24;

void logLine(const QString &line) { qCDebug(lcLearning, "%s", qUtf8Printable(line)); }

// The round purple send button (grey while an answer is awaited).
class SendButton : public IconButton {
public:
    SendButton() : IconButton(QStringLiteral("send"), QString()) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // This painter has its own block so that it has ended before the base class paints on
            // top of the disc: a widget takes only one active painter at a time.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(isEnabled() ? AppTheme::current().colors.tutor
                                   : AppColors::withAlpha(AppTheme::current().palette.onSurface, kSendDisabledWash));
            const qreal m = kSendInset;
            p.drawEllipse(QRectF(rect()).adjusted(m, m, -m, -m));
        }
        IconButton::paintEvent(event);
    }
};

// The rounded box around the message input.
class InputShell : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeTokens &t = AppTheme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // focusWidget() still names the child that last had the focus after the focus has left it,
        // hence the second test.
        const bool focused = focusWidget() && focusWidget()->hasFocus();
        p.setPen(QPen(focused ? t.colors.tutorForeground : t.field.border, focused ? 2 : 1));
        p.setBrush(t.field.fill);
        // A box 40 px tall gets radius 20 and so fully round ends; from 48 px on the radius stays
        // at 24.
        const qreal r = std::min<qreal>(kInputRadius, height() / 2.0);
        // The pen straddles the outline, so the inset of 1 keeps the 2 px focus border inside the
        // widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), r, r);
    }
};

} // namespace

// Most widgets are created without a parent and get one when they are added to a layout below. The
// model and the live region are in no layout, so they take the screen as parent here.
AiTutorScreen::AiTutorScreen(qint64 nodeId, QString topicTitle, QWidget *parent)
    : QWidget(parent),
      m_nodeId(nodeId),
      m_topicTitle(std::move(topicTitle)),
      m_header(new AppBar),
      m_endButton(new TextButton),
      m_panel(new TutorHeaderPanel),
      m_model(new TutorConversationModel(this)),
      m_view(new TutorConversationView),
      m_inputRow(new QWidget),
      m_input(new QPlainTextEdit),
      m_sendButton(new SendButton),
      m_startRow(new QWidget),
      m_startButton(new FilledButton),
      m_liveRegion(new QLabel(this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_header->setLeading(AppBar::Leading::Close);
    m_endButton->setObjectName(QStringLiteral("endSession"));
    m_endButton->setAccentColor(AppTheme::current().colors.onBrand); // white on the bar
    m_header->addActionWidget(m_endButton);
    connect(m_endButton, &QAbstractButton::clicked, this, &AiTutorScreen::endSession);
    outer->addWidget(m_header);

    auto *background = new PageBackground;
    auto *centre = new QHBoxLayout(background);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget;
    body->setMaximumWidth(kMaxBodyWidth);
    centre->addStretch(1);
    // Stretch 100 against 1 on either side gives the body nearly all the width until it reaches
    // its maximum. In a window 1020 px wide it stops at 820 and the two sides share the other 200,
    // which centres it.
    centre->addWidget(body, 100);
    centre->addStretch(1);
    outer->addWidget(background, 1);

    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_panel);
    m_view->setModel(m_model);
    m_view->setObjectName(QStringLiteral("tutorConversation"));
    column->addWidget(m_view, 1);

    // While a session is open: the input and the send button.
    {
        auto *row = new QHBoxLayout(m_inputRow);
        row->setContentsMargins(AppTheme::current().spacing.lg, AppTheme::current().spacing.sm,
                                AppTheme::current().spacing.lg, AppTheme::current().spacing.lg);
        row->setSpacing(AppTheme::current().spacing.sm);
        auto *shell = new InputShell;
        auto *shellLayout = new QHBoxLayout(shell);
        shellLayout->setContentsMargins(kInputPaddingH, AppTheme::current().spacing.smPlus, kInputPaddingH,
                                        AppTheme::current().spacing.smPlus);
        m_input->setObjectName(QStringLiteral("tutorInput"));
        m_input->setFrameShape(QFrame::NoFrame);
        // Tab moves the focus on instead of typing a tab, so the keyboard can get from the input
        // to the send button.
        m_input->setTabChangesFocus(true);
        m_input->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets the box painted by InputShell show through.
        m_input->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
        // The shell's margins do the padding; a margin of the document's own would be missing from
        // the height worked out in resizeInput().
        m_input->document()->setDocumentMargin(0);
        text_direction::keepFollowingContent(m_input);
        // Brings the input's key and focus events to eventFilter() first.
        m_input->installEventFilter(this);
        shellLayout->addWidget(m_input);
        row->addWidget(shell, 1);
        m_sendButton->setObjectName(QStringLiteral("tutorSend"));
        m_sendButton->setIconSizes(22, 48);
        m_sendButton->setIconColor(AppTheme::current().colors.onBrand);
        // Keeps the button beside the last line as the input grows upwards.
        row->addWidget(m_sendButton, 0, Qt::AlignBottom);
        connect(m_sendButton, &QAbstractButton::clicked, this,
                [this] { startDetached(sendMessage(), this, QStringLiteral("Sending a tutor message")); });
        connect(m_input, &QPlainTextEdit::textChanged, this, &AiTutorScreen::resizeInput);
        // Both this row and the start row stay in the column; render() shows one and hides the
        // other.
        column->addWidget(m_inputRow);
    }
    // Otherwise: the start button.
    {
        auto *row = new QVBoxLayout(m_startRow);
        row->setContentsMargins(AppTheme::current().spacing.lg, AppTheme::current().spacing.sm,
                                AppTheme::current().spacing.lg, AppTheme::current().spacing.lg);
        m_startButton->setObjectName(QStringLiteral("tutorStart"));
        m_startButton->setAccentColor(AppTheme::current().colors.tutor);
        m_startButton->setIconName(QStringLiteral("play_arrow"));
        m_startButton->setFixedHeight(50 + 2 * 3);
        m_startButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(m_startButton);
        connect(m_startButton, &QAbstractButton::clicked, this,
                [this] { startDetached(startSession(), this, QStringLiteral("Starting a tutor session")); });
        column->addWidget(m_startRow);
    }

    // New answers are read out by screen readers from this invisible label.
    m_liveRegion->setGeometry(0, 0, 1, 1);
    // Being outside the layouts, the label covers a pixel in the corner: clicks pass through it,
    // and lower() puts it behind its siblings.
    m_liveRegion->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_liveRegion->lower();

    connect(m_view, &TutorConversationView::copied, this,
            [this](const QString &) { Snackbar::show(this, AppLocalizations::current().get(u"copied_to_clipboard")); });
    // The input's font and palette are copies of theme values, so a theme change has to apply them
    // again.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, [this] { render(); });
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &AiTutorScreen::retranslate);

    // Needs all widgets in place, since it and the render() at its end touch nearly all of them.
    retranslate();
    addWelcomeMessage();
    // Gives the empty input its one-line height before any edit. It has to follow retranslate(),
    // whose render() sets the font that is measured here.
    resizeInput();
}

AiTutorScreen::~AiTutorScreen() = default;

// The flag makes a repeated call do nothing, so the greeting appears once per screen.
void AiTutorScreen::addWelcomeMessage()
{
    if (m_welcomeAdded)
        return;
    addSystemMessage(AppLocalizations::current().get(u"ai_tutor_greeting"));
    m_welcomeAdded = true;
}

void AiTutorScreen::addAiMessage(const QString &text)
{
    // The formatted text is both shown and announced, so a screen reader does not read out the
    // markup.
    const QString shown = tutor_text::formatAiText(text);
    m_model->append(shown, false, true);
    announce(shown);
}

void AiTutorScreen::addSystemMessage(const QString &text)
{
    m_model->append(text, false, false);
    announce(text);
}

// Neither formatted nor announced: the text appears as typed, apart from the trimming in
// sendMessage().
void AiTutorScreen::addUserMessage(const QString &text) { m_model->append(text, true, false); }

void AiTutorScreen::announce(const QString &text)
{
    // Only the accessible name carries the text: the 1 px label never shows it, so it holds no
    // visible text that would be cut.
    m_liveRegion->setAccessibleName(text);
    // The alert asks assistive tools to speak now. The name is set before it, because they may
    // look it up as soon as the event arrives.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(m_liveRegion, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}

void AiTutorScreen::scrollToBottom() { m_view->scrollToBottom(); }

void AiTutorScreen::showError(const QString &text)
{
    // The failure's text may be the server's message, in whatever direction it is written.
    Snackbar::show(this, bidi::ownDirection(text), AppTheme::current().colors.incorrect);
}

// Fetches the lesson, starts a session on it and opens the input. If the server gives no session
// id, its first message is still shown but the session stays inactive and the start button
// remains.
QCoro::Task<void> AiTutorScreen::startSession()
{
    if (m_isStarting)
        co_return;
    QPointer<AiTutorScreen> self(this);
    // Set before the first wait, so that a second call during the requests ends at the check
    // above.
    m_isStarting = true;
    render();
    try {
        const qint64 nodeId = m_nodeId;
        tutor_api::Lesson lesson = co_await tutor_api::fetchLesson(nodeId);
        if (!self)
            co_return;
        const tutor_answers::StartedSession started = co_await tutor_api::start(nodeId, std::move(lesson));
        if (!self)
            co_return;
        m_sessionId = started.sessionId;
        m_sessionActive = m_sessionId.has_value();
        m_isStarting = false;
        // render() reads the flags, so they are settled first. It also swaps the start button for
        // the input that takes the focus below.
        render();
        addAiMessage(started.firstMessage ? *started.firstMessage
                                          : AppLocalizations::current().get(u"ai_tutor_session_started"));
        scrollToBottom();
        if (m_sessionActive)
            m_input->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception &e) {
        // Uses only the exception, not the screen, so the failure is logged even when the screen
        // is gone.
        logLine(QStringLiteral("Error starting AI session: ") + errorText(e));
        if (!self)
            co_return;
        // Only this flag needs undoing: the id and the active flag are written after both requests
        // have succeeded, so a failure leaves them as they were.
        m_isStarting = false;
        render();
        showError(errorText(e));
    }
}

// Shows the student's message at once, then the typing dots until the answer comes. Blank text or
// a send in progress ends it before anything changes, so a draft typed during the wait stays in
// the input.
QCoro::Task<void> AiTutorScreen::sendMessage()
{
    const QString text = m_input->toPlainText().trimmed();
    if (text.isEmpty() || m_isSending)
        co_return;
    QPointer<AiTutorScreen> self(this);
    // Clearing also fires textChanged, so an input that had grown shrinks back to one line.
    m_input->clear();
    addUserMessage(text);
    m_isSending = true;
    m_model->setTyping(true);
    render();
    scrollToBottom();

    try {
        // endSession() may run during this wait. The request has its own copy of the id, and the
        // answer is still added to the conversation.
        const tutor_answers::Reply reply = co_await tutor_api::send(m_sessionId, text);
        if (!self)
            co_return;
        m_model->setTyping(false);
        if (reply.ok) {
            addAiMessage(reply.aiMessage);
            // This only adds a closing text; the session stays open until endSession() is called.
            if (reply.shouldComplete)
                addSystemMessage(AppLocalizations::current().get(u"ai_tutor_complete"));
        } else {
            addAiMessage(AppLocalizations::current().get(u"ai_tutor_error"));
        }
    } catch (const std::exception &e) {
        logLine(QStringLiteral("Error sending message: ") + errorText(e));
        if (!self)
            co_return;
        // The student's message stays in the conversation; the apology follows it.
        m_model->setTyping(false);
        addAiMessage(AppLocalizations::current().get(u"ai_tutor_error"));
    }
    // Reached after an answer, a refusal and an exception alike; left set, the flag would block
    // every later message.
    m_isSending = false;
    render();
    scrollToBottom();
}

void AiTutorScreen::endSession()
{
    // m_isSending is left alone: a send still waiting clears it when it finishes, and until then a
    // newly started session cannot send either.
    m_sessionActive = false;
    m_sessionId.reset();
    render();
}

// Sees the input's events before the input does. Returning true swallows a key, so a plain Enter
// never reaches the editor as a line break, not even when the text is blank and nothing is sent.
bool AiTutorScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && !(key->modifiers() & Qt::ShiftModifier)) {
                startDetached(sendMessage(), this, QStringLiteral("Sending a tutor message"));
                return true;
            }
            // Escape is swallowed only while there is text to clear; in an empty input it goes on
            // as usual.
            if (key->key() == Qt::Key_Escape && !m_input->toPlainText().isEmpty()) {
                m_input->clear();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The shell's border depends on the input's focus, but a focus change in a child does
            // not repaint its parent.
            if (QWidget *shell = m_input->parentWidget())
                shell->update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AiTutorScreen::resizeInput()
{
    // The input grows with its text up to five lines, then scrolls.
    int lines = 0;
    // A block is one paragraph and may wrap into several lines, so the laid-out lines are counted.
    // A block without a layout, or not laid out yet, counts as one.
    for (QTextBlock b = m_input->document()->begin(); b.isValid(); b = b.next())
        lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, kInputMaxLines);
    // With a line spacing of 20, three lines give 64 px; eight are clamped to five and give 104.
    const int h = lines * QFontMetrics(m_input->font()).lineSpacing() + 4;
    if (m_input->height() != h)
        m_input->setFixedHeight(h);
}

// Sets the texts that the widgets hold. The panel's status also depends on the session, so it is
// left to the render() at the end. Messages already in the conversation keep the language they
// were added in.
void AiTutorScreen::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    m_header->setTitle(texts.get(u"ai_tutor"));
    m_endButton->setText(texts.get(u"end_session"));
    m_endButton->setAccessibleName(texts.get(u"end_session"));
    m_input->setPlaceholderText(texts.get(u"type_message"));
    m_input->setAccessibleName(texts.get(u"type_message"));
    m_sendButton->setToolTipText(texts.get(u"send"));
    m_startButton->setText(texts.get(u"start_learning_session"));
    m_startButton->setAccessibleName(texts.get(u"start_learning_session"));
    m_view->setCopyText(texts.get(u"copy"));
    m_view->setAccessibleName(texts.get(u"ai_tutor"));
    render();
}

// Derives everything from the current flags, language and theme, so it can be called at any time
// and repeatedly. Code that changes a flag has to call it, as nothing else brings the widgets up
// to date.
void AiTutorScreen::render()
{
    const AppLocalizations &texts = AppLocalizations::current();
    const ThemeTokens &t = AppTheme::current();
    m_panel->setTexts(m_topicTitle, texts.get(m_sessionActive ? u"session_active" : u"ready_to_help"));
    m_endButton->setVisible(m_sessionActive);
    m_inputRow->setVisible(m_sessionActive);
    m_startRow->setVisible(!m_sessionActive);
    m_startButton->setLoading(m_isStarting);
    // Only the button is disabled; the input stays editable, so the next message can be written
    // during the wait.
    m_sendButton->setEnabled(!m_isSending);
    QFont font = t.text.bodyLarge.font();
    m_input->setFont(font);
    // Changing a copy of the input's own palette keeps its other colours.
    QPalette pal = m_input->palette();
    pal.setColor(QPalette::Text, t.palette.onSurface);
    pal.setColor(QPalette::PlaceholderText, t.palette.faintText);
    m_input->setPalette(pal);
}
