// The contacts sheet's model: keys by kind and id, filtering by replacing rows, what screen readers hear.
#include "features/messages/widgets/contact_list.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QList<chat::Contact> contacts(std::string_view json) { return chat::Contact::listFromJson(vjson::parse(json)); }

QStringList column(const ContactListModel &model, int role)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out.append(model.data(model.index(i), role).toString());
    return out;
}

const char *const kContacts = R"([
    {"id":7,"kind":"edu","first_name":"Ana","last_name":"Lima","role":"teacher","presence":{"status":"online"}},
    {"user_id":"7","user_kind":"staff","name":"Bruno","role":"student"},
    {"id":9,"username":"carla","role":"student","presence":{"status":"away"}},
    {"name":"No Id"}
])";

TEST(ContactListModel, KeysAndAccessibleText)
{
    ContactListModel model;
    model.setContacts(contacts(kContacts));
    EXPECT_FALSE(model.canFetchMore({}));
    // The same id of another kind is another contact.
    EXPECT_EQ(column(model, PagedListModelBase::RowKeyRole), (QStringList{"edu:7", "staff:7", "edu:9", "edu:"}));
    EXPECT_EQ(column(model, Qt::DisplayRole), (QStringList{"Ana Lima", "Bruno", "carla", "No Id"}));
    EXPECT_EQ(column(model, Qt::AccessibleTextRole),
              (QStringList{"Ana Lima, teacher, online", "Bruno, student", "carla, student", "No Id"}));
}

TEST(ContactListModel, FilterReplacesRowsByKey)
{
    ContactListModel model;
    model.setContacts(contacts(kContacts));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    struct Case {
        const char *filter;
        QStringList keys;
    };
    const Case cases[] = {
        {"  STUDENT ", {"staff:7", "edu:9"}}, // role, any case, spaces ignored
        {"lima", {"edu:7"}}, // name
        {"nobody", {}},
        {"", {"edu:7", "staff:7", "edu:9", "edu:"}}, // everyone again, in the server's order
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        model.setFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(column(model, PagedListModelBase::RowKeyRole), c.keys);
    }
    // Rows come and go by range; the list is never reset, so the focused row stays where it is.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GT(removed.count(), 0);
    EXPECT_GT(inserted.count(), 0);

    // Narrowing from "student" to "carla" removes Bruno only; carla's row is kept, not re-inserted.
    model.setFilter(QStringLiteral("student"));
    removed.clear();
    inserted.clear();
    model.setFilter(QStringLiteral("carla"));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 0);
    EXPECT_EQ(inserted.count(), 0);

    // New contacts keep the filter in force.
    model.setContacts(contacts(R"([{"id":1,"name":"Carla Dias"},{"id":2,"name":"Dan"}])"));
    EXPECT_EQ(column(model, PagedListModelBase::RowKeyRole), (QStringList{"edu:1"}));
}

} // namespace
