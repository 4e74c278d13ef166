/*
 * Runs two coroutines that lead the user from a choice or a form to a conversation id, leaving the
 * opening of it to the caller. The direct flow loads the contacts before showing a sheet and then
 * starts a conversation with the one picked; the ticket flow shows its form first and contacts the
 * chat state only once it is accepted. Both hold the screen and the chat state in QPointers and
 * test them after waits, since either may be destroyed while a request or a modal is pending.
 */
#include "features/messages/screens/new_conversation_flows.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/state/detached.h"
#include "core/theme/app_theme.h"
#include "core/widgets/bottom_sheet.h"
#include "core/widgets/dialog.h"
#include "core/widgets/snackbar.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_field.h"
#include "features/messages/providers/chat_provider.h"
#include "features/messages/providers/chat_rules.h"
#include "features/messages/widgets/contact_list.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace message_flows {

namespace {

// Four lines of text in an outlined box, for the ticket's description.
class DescriptionBox : public QPlainTextEdit {
public:
    explicit DescriptionBox(const QString &placeholder)
    {
        setPlaceholderText(placeholder);
        setAccessibleName(placeholder);
        // Tab moves on to the next control instead of typing a tab character, so the keyboard can
        // leave the box.
        setTabChangesFocus(true);
        const ThemeTokens &t = AppTheme::current();
        setFont(t.text.bodyLarge.font());
        const int lines = 4;
        // The height is measured with the font set above, so that call has to come first. With a
        // line spacing of 24 it is 24 * 4 + 24 + 4 = 124 pixels.
        setFixedHeight(QFontMetrics(font()).lineSpacing() * lines + 2 * 12 + 4);
        // HexArgb keeps each colour's alpha in the style sheet. The last arg call fills %3, %4 and
        // %5 together.
        setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: %2px; padding: 8px;"
                                     " background: %3; color: %4; }"
                                     "QPlainTextEdit:focus { border: 2px solid %5; }")
                          .arg(t.field.border.name(QColor::HexArgb))
                          .arg(t.field.radius)
                          .arg(t.field.fill.name(QColor::HexArgb), t.palette.onSurface.name(QColor::HexArgb),
                               t.field.focusedBorder.name(QColor::HexArgb)));
    }
};

} // namespace

QCoro::Task<std::optional<qint64>> directMessage(QWidget *screen, ChatProvider *chatState)
{
    QPointer<QWidget> guard(screen);
    QPointer<ChatProvider> chat(chatState);
    const AppLocalizations &texts = AppLocalizations::current();
    QList<chat::Contact> contacts;
    try {
        contacts = co_await chat->loadContacts();
    } catch (const std::exception &e) {
        // The failure is shown only while the screen exists. The error's own text is wrapped by
        // bidi::ownDirection because it may run in another direction than the translated text
        // before it.
        if (guard)
            Snackbar::show(guard,
                           AppLocalizations::current().get(u"contacts_load_error") + QStringLiteral(": ")
                               + bidi::ownDirection(errorText(e)));
        co_return std::nullopt;
    }
    // Loading may have outlasted either object, and both are used from here on: the screen as the
    // sheet's parent, the chat state to start the conversation.
    if (!guard || !chat)
        co_return std::nullopt;
    if (contacts.isEmpty()) {
        Snackbar::show(guard, texts.get(u"no_contacts"));
        co_return std::nullopt;
    }

    auto *sheet = new BottomSheet(guard);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, AppTheme::current().spacing.lg);
    column->setSpacing(0);
    auto *header = new StyledLabel(&TextStyles::titleMedium, texts.get(u"new_message"));
    QFont headerFont = header->font();
    headerFont.setWeight(QFont::DemiBold);
    header->setFont(headerFont);
    header->setContentsMargins(AppTheme::current().spacing.lg, 0, AppTheme::current().spacing.lg,
                               AppTheme::current().spacing.sm);
    column->addWidget(header);
    // The model is a child of the content widget, so it lives as long as the list that shows it.
    auto *model = new ContactListModel(content);
    model->setContacts(contacts);
    auto *list = new ContactListView;
    list->setRowDelegate(new ContactRowDelegate(list));
    list->setModel(model);
    list->setAccessibleName(texts.get(u"new_message"));
    // Enter works as soon as the list has focus; nothing looks picked before the user moves.
    if (model->rowCount() > 0)
        list->selectionModel()->setCurrentIndex(model->index(0), QItemSelectionModel::NoUpdate);
    column->addWidget(list, 1);
    // The contact is read when it is picked: the sheet and its model are gone once it has closed.
    std::optional<chat::Contact> chosen;
    // The choice is written into a local of this coroutine, which stays alive while it waits for
    // the sheet's result. Once the sheet has finished, a further activation is ignored, so a quick
    // second click can't replace the first choice.
    QObject::connect(list, &PaintedListView::rowChosen, sheet, [sheet, model, &chosen](const QModelIndex &index) {
        if (sheet->isFinished() || index.row() < 0 || index.row() >= model->rowCount())
            return;
        chosen = model->at(index.row());
        sheet->done(index.row());
    });
    sheet->setContent(content);
    // Rows count from 0, so -1 can't be mistaken for a pick: the third contact gives 2, a
    // dismissed sheet gives -1 and ends the flow below.
    sheet->setDismissResult(-1);
    sheet->open();
    const int picked = co_await sheet->result();
    if (!guard || !chat || picked < 0 || !chosen)
        co_return std::nullopt;

    const chat::Contact contact = *chosen;
    if (!contact.id)
        co_return std::nullopt; // a contact without a usable identifier: nothing to start
    const std::optional<qint64> id = co_await chat->startDirect(contact.kind, *contact.id);
    // If the screen went away during the request, the id is withheld. Otherwise it is passed on as
    // it came, empty or not.
    if (!guard)
        co_return std::nullopt;
    co_return id;
}

QCoro::Task<std::optional<qint64>> supportTicket(QWidget *screen, ChatProvider *chatState)
{
    QPointer<QWidget> guard(screen);
    QPointer<ChatProvider> chat(chatState);
    const AppLocalizations &texts = AppLocalizations::current();
    auto *dialog = new Dialog(screen, texts.get(u"new_support_ticket"));
    auto *fields = new QWidget;
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppTheme::current().spacing.md);
    auto *subject = new TextField(texts.get(u"subject"));
    auto *description = new DescriptionBox(texts.get(u"describe_issue"));
    column->addWidget(subject);
    column->addWidget(description);
    dialog->setContent(fields);
    // The number addAction returns is what the dialog's result is compared with later, so both
    // actions are told apart by these values and not by their position.
    const int cancel = dialog->addAction(texts.get(u"cancel"));
    const int create = dialog->addAction(texts.get(u"create_ticket"), Dialog::ActionKind::Filled);
    dialog->setCancelAction(cancel);
    // Submitting the subject field gives the same result as pressing the create button, so it goes
    // through the same checks.
    QObject::connect(subject, &TextField::submitted, dialog, [dialog, create] { dialog->done(create); });
    dialog->open();
    subject->lineEdit()->setFocus();
    // Read the texts when the dialog closes; it deletes itself afterwards.
    QString subjectText;
    QString message;
    // The two strings are captured by reference and must be filled before the code after the wait
    // reads them; the widgets are captured as pointers. Trimming turns a subject of spaces alone
    // into an empty one, which is then refused.
    QObject::connect(dialog, &ModalOverlay::finished, dialog, [&, subject, description](int) {
        subjectText = subject->text().trimmed();
        message = description->toPlainText().trimmed();
    });
    const int answer = co_await dialog->result();
    // "Create ticket" with an empty subject closes the dialog as a no.
    if (answer != create || subjectText.isEmpty() || !guard || !chat)
        co_return std::nullopt;
    // Only the subject is required; an empty description is sent as it is.
    const std::optional<qint64> id = co_await chat->createSupportTicket(subjectText, message);
    // The chat state's own error is preferred, with a general text when it has none or is gone.
    // With the screen gone nothing is shown, and the id is still returned, so callers test their
    // own guard.
    if (!id && guard)
        Snackbar::show(guard,
                       chat && chat->error() ? bidi::ownDirection(*chat->error())
                                             : AppLocalizations::current().get(u"ticket_create_error"));
    co_return id;
}

} // namespace message_flows
