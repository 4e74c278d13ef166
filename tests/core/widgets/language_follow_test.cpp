// Widgets that follow the interface language after they were made: the caption buttons rename
// themselves on a language change, and multi-line inputs start typing at the interface's starting
// edge (the right in Urdu and Persian) whatever the keyboard layout.
#include "widget_test_support.h"

#include "core/localization/app_localizations.h"
#include "core/services/storage_service.h"
#include "core/settings/settings_provider.h"
#include "core/widgets/app_title_bar.h"
#include "core/widgets/question/answer_field.h"
#include "core/widgets/text_direction.h"

#include <QCoroTask>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

struct English {
    ~English() { AppLocalizations::setCurrentLanguage(QStringLiteral("en")); }
};

Qt::LayoutDirection typingDirection(const QPlainTextEdit *edit)
{
    return edit->document()->defaultTextOption().textDirection();
}

} // namespace

TEST(CaptionButtons, RenameThemselvesWhenTheLanguageChanges)
{
    English back;
    QTemporaryDir dir;
    StorageService storage(std::make_unique<MemorySecretStore>(), dir.filePath(QStringLiteral("prefs.json")));
    QCoro::waitFor(storage.init());
    SettingsProvider settings(QStringLiteral("en"), storage);
    WindowControls controls;
    controls.bind(&settings);
    const QList<CaptionButton *> buttons = controls.findChildren<CaptionButton *>();
    ASSERT_EQ(buttons.size(), 3);
    controls.maximizeButton()->setMaximized(true); // the restore name must survive the change too

    for (const char *code : {"ru", "fa", "en"}) {
        SCOPED_TRACE(code);
        // As the application does: the language is applied, then the screens are told.
        AppLocalizations::setCurrentLanguage(QString::fromLatin1(code));
        QCoro::waitFor(settings.setLanguage(QString::fromLatin1(code)));
        const AppLocalizations &t = AppLocalizations::current();
        for (CaptionButton *b : buttons) {
            const char16_t *key = b->action() == CaptionButton::Action::minimize ? u"window_minimize"
                : b->action() == CaptionButton::Action::close                    ? u"close"
                                                                                 : u"window_restore";
            EXPECT_EQ(b->accessibleName(), t.get(key));
            EXPECT_EQ(b->toolTip(), t.get(key));
        }
    }
    controls.maximizeButton()->setMaximized(false);
    EXPECT_EQ(controls.maximizeButton()->accessibleName(), QStringLiteral("Maximize"));
}

TEST(TextDirection, InputsStartAtTheInterfaceEdgeAndFollowTheirText)
{
    TestWindow window;
    auto *plain = new QPlainTextEdit(&window);
    text_direction::keepFollowingContent(plain);
    auto *answer = new AnswerField(&window);
    window.showActive();
    for (QPlainTextEdit *edit : {plain, answer->editor()}) {
        SCOPED_TRACE(edit == plain ? "plain input" : "answer field");
        window.setLayoutDirection(Qt::RightToLeft);
        EXPECT_EQ(typingDirection(edit), Qt::RightToLeft); // empty: from the right
        edit->setPlainText(QStringLiteral("x = 3"));
        EXPECT_EQ(typingDirection(edit), Qt::LeftToRight); // a Latin answer reads from the left
        edit->setPlainText(QStringLiteral("۳ ≠ 4")); // digits only: the interface's edge
        EXPECT_EQ(typingDirection(edit), Qt::RightToLeft);
        window.setLayoutDirection(Qt::LeftToRight);
        EXPECT_EQ(typingDirection(edit), Qt::LeftToRight);
        edit->setPlainText(QStringLiteral("سلام"));
        EXPECT_EQ(typingDirection(edit), Qt::RightToLeft);
        edit->clear();
        EXPECT_EQ(typingDirection(edit), Qt::LeftToRight);
    }
}
