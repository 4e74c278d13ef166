// Menus and file dialogs run an event loop of their own. Whatever happens in that loop may delete
// the widget that opened it (a report run replaces its tables, a page is replaced): the loop then
// ends without touching the deleted widget, and what the user asked for is still done where it can
// be.
#include "core/widgets/drop_down.h"
#include "features/auth/widgets/auth_extras.h"
#include "features/reports/widgets/dataset_model.h"
#include "features/reports/widgets/dataset_table_view.h"
#include "features/tutor/widgets/tutor_conversation_model.h"
#include "features/tutor/widgets/tutor_conversation_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Deletes `owner` as soon as a menu is showing, from inside the menu's own loop.
void deleteOnceAMenuShows(QWidget *owner)
{
    auto *timer = new QTimer;
    QPointer<QWidget> target(owner);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, target] {
        if (!target) {
            timer->deleteLater();
            return;
        }
        if (qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            delete target.data();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

} // namespace

TEST(NestedLoopOwner, MenusEndQuietlyWhenTheirOwnerIsDeleted)
{
    struct Case {
        const char *name;
        std::function<QWidget *(QWidget *window)> make;
        std::function<void(QWidget *owner)> openMenu;
    };
    TutorConversationModel tutorModel;
    tutorModel.append(QStringLiteral("What is a prime number?"), true, false);
    const Case cases[] = {
        {"drop-down",
         [](QWidget *window) {
             auto *field = new DropDown(QStringLiteral("Course"), window);
             field->setItems({QStringLiteral("Algebra"), QStringLiteral("Geometry")});
             return field;
         },
         [](QWidget *owner) { static_cast<DropDown *>(owner)->openMenu(); }},
        {"language picker", [](QWidget *window) { return new AuthLanguagePicker(window); },
         [](QWidget *owner) { static_cast<AuthLanguagePicker *>(owner)->openMenu(); }},
        {"tutor conversation",
         [&tutorModel](QWidget *window) {
             auto *view = new TutorConversationView(window);
             view->setModel(&tutorModel);
             view->resize(400, 300);
             return view;
         },
         [&tutorModel](QWidget *owner) {
             auto *view = static_cast<TutorConversationView *>(owner);
             const QPoint at = view->visualRect(tutorModel.index(0)).center();
             QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
             QApplication::sendEvent(view->viewport(), &event);
         }},
    };
    for (const Case &c : cases) {
        QWidget window;
        window.resize(500, 400);
        QPointer<QWidget> owner = c.make(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << c.name;
        deleteOnceAMenuShows(owner);
        c.openMenu(owner); // returns once the menu's loop has ended
        EXPECT_TRUE(owner.isNull()) << c.name << ": the menu never showed";
        QApplication::processEvents();
    }
}

TEST(NestedLoopOwner, SavingATableWritesItEvenWhenTheTableGoesDuringTheDialog)
{
    QWidget window;
    auto *view = new DatasetTableView(
        {QStringLiteral("Marks"), vjson::parse(R"([{"a":1,"b":"x"},{"a":2,"b":"y"}])").as_array()}, &window);
    QPointer<DatasetTableView> watch(view);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("marks.csv"));
    DatasetTableView::setSavePathPrompt([&](QWidget *, const QString &) {
        delete view; // a run of the report finished and replaced its tables
        return path;
    });
    view->saveCsv();
    DatasetTableView::setSavePathPrompt([](QWidget *, const QString &) { return QString(); });
    EXPECT_TRUE(watch.isNull());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(),
              QByteArray("\xEF\xBB\xBF"
                         "a,b\r\n1,x\r\n2,y\r\n"));
}

TEST(NestedLoopOwner, SavingATableThatStaysKeepsItsRowsAndSavesAgain)
{
    DatasetTableView view({QStringLiteral("Marks"), vjson::parse(R"([{"a":1}])").as_array()});
    QTemporaryDir dir;
    int asked = 0;
    DatasetTableView::setSavePathPrompt([&](QWidget *, const QString &) {
        if (++asked == 1)
            view.saveCsv(); // a second press while the dialog is open asks nothing more
        return dir.filePath(QStringLiteral("marks.csv"));
    });
    view.saveCsv();
    view.saveCsv();
    DatasetTableView::setSavePathPrompt([](QWidget *, const QString &) { return QString(); });
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(view.model());
    EXPECT_EQ(view.model()->parent(), &view);
    EXPECT_EQ(view.model()->rowCount(), 1);
}
