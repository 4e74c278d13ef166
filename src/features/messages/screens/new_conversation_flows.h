#pragma once
// The two ways to start a conversation from the list: a direct message to a contact picked in a
// bottom sheet, and a new support ticket written in a dialog. Both give the conversation to open,
// or nothing (after telling the user why, where there is something to tell).
#include <QCoroTask>

#include <optional>

class ChatProvider;
class QWidget;

namespace message_flows {
QCoro::Task<std::optional<qint64>> directMessage(QWidget *screen, ChatProvider *chat);
QCoro::Task<std::optional<qint64>> supportTicket(QWidget *screen, ChatProvider *chat);
} // namespace message_flows
