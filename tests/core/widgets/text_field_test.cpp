/*
 * Checks a text field's validation messages, its submit signal and its password toggle. A rule
 * function returns a message or an empty string, and the field turns that into its result, error
 * text and height. Messages first appear on an explicit validate; after a failed one, a text
 * change checks again. The submit and toggle tests run in a shown window and act on the inner line
 * edit and the eye button.
 */
#include "widget_test_support.h"

#include "core/widgets/icon_button.h"
#include "core/widgets/text_field.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A validator answers with the message to show, and an empty string means valid. The empty check
// comes first because an empty text is also shorter than 3 and would get the other message. Spaces
// are not trimmed, so three of them pass.
QString usernameRule(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Please enter a username");
    if (text.size() < 3)
        return QStringLiteral("Username must be at least 3 characters");
    return {};
}

// One text with the result and the exact message that validate() must give; the message is empty
// when the text is valid.
struct ValidationCase {
    const char *name;
    QString text;
    bool valid;
    QString message;
};

class TextFieldValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(TextFieldValidation, ValidateShowsTheFirstFailingMessage)
{
    const ValidationCase &c = GetParam();
    TextField field(QStringLiteral("Username"));
    field.setValidator(usernameRule);
    field.setText(c.text);
    // Measured after the text is set but before validating, so that the outcome of validate() is
    // what changes the height.
    const int heightBefore = field.sizeHint().height();
    EXPECT_EQ(field.validate(), c.valid);
    EXPECT_EQ(field.errorText(), c.message);
    EXPECT_EQ(field.hasError(), !c.valid);
    // The message line takes room under the box only while there is a message.
    EXPECT_EQ(field.sizeHint().height() > heightBefore, !c.valid);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextFieldValidation,
                         ::testing::Values(ValidationCase{"empty", QString(), false,
                                                          QStringLiteral("Please enter a username")},
                                           ValidationCase{"short", QStringLiteral("ab"), false,
                                                          QStringLiteral("Username must be at least 3 characters")},
                                           ValidationCase{"exactlyThree", QStringLiteral("abc"), true, QString()},
                                           ValidationCase{"spacesCount", QStringLiteral("   "), true, QString()}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TextField, MessageClearsOnTheNextValidValidate)
{
    TextField field;
    field.setValidator(usernameRule);
    // A new field holds no text, so the rule fails without any setup.
    EXPECT_FALSE(field.validate());
    field.setText(QStringLiteral("alice"));
    EXPECT_TRUE(field.validate());
    EXPECT_TRUE(field.errorText().isEmpty());
}

TEST(TextField, AfterAFailedValidateTypingRechecksTheText)
{
    TextField field;
    field.setValidator(usernameRule);
    field.setText(QStringLiteral("a"));
    ASSERT_FALSE(field.validate());
    // Changing the inner line edit takes the place of typing; no validate() call follows, so a new
    // message comes from the field's own recheck.
    field.lineEdit()->setText(QStringLiteral("ab"));
    EXPECT_EQ(field.errorText(), QStringLiteral("Username must be at least 3 characters"));
    field.lineEdit()->setText(QStringLiteral("abc"));
    EXPECT_TRUE(field.errorText().isEmpty());
}

TEST(TextField, TypingBeforeAnyValidateShowsNoMessage)
{
    TextField field;
    field.setValidator(usernameRule);
    field.lineEdit()->setText(QStringLiteral("a"));
    EXPECT_TRUE(field.errorText().isEmpty());
}

TEST(TextField, EnterEmitsSubmitted)
{
    TestWindow window;
    auto *field = new TextField(QStringLiteral("Password"), &window);
    window.showActive();
    QSignalSpy submitted(field, &TextField::submitted);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("secret"));
    EXPECT_EQ(submitted.count(), 0);
    // Return and the keypad's Enter are separate keys in Qt, and both must submit.
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 1);
    QTest::keyClick(field->lineEdit(), Qt::Key_Enter);
    EXPECT_EQ(submitted.count(), 2);
}

TEST(TextField, EyeButtonTogglesHiddenEcho)
{
    TestWindow window;
    auto *field = new TextField(QStringLiteral("Password"), &window);
    field->setEchoHidden(true);
    field->setPasswordToggle(true);
    field->setText(QStringLiteral("p4ss word"));
    window.showActive();
    IconButton *eye = field->trailingAction();
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
    // The crossed eye shows while the password is hidden.
    EXPECT_EQ(eye->iconName(), QStringLiteral("visibility_off"));
    EXPECT_FALSE(eye->accessibleName().isEmpty());

    // Attached after the setup, so the count of 2 covers the two clicks and not setEchoHidden().
    QSignalSpy changed(field, &TextField::echoHiddenChanged);
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(eye->iconName(), QStringLiteral("visibility"));
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(changed.count(), 2);
    // Toggling never touches the text.
    EXPECT_EQ(field->text(), QStringLiteral("p4ss word"));
}

} // namespace
