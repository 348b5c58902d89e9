/*
 * Sends real key and focus events to a CommitField and checks which of its two callbacks run, with
 * what text and in what order. The fixture starts each test with the text Kinevo in an active
 * window and the focus in the field; a test then types, presses Return or moves the focus to the
 * second field, and reads the list of calls. The fixture's commit callback only logs and does not
 * hand the text back with setValue, so the owner's value stays as it was.
 */
#include "views/kit/CommitField.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <vector>

namespace {
// A window with the field and a second field to move the focus to, like a form.
class CommitFieldFixture : public testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        field = new CommitField(QStringLiteral("Kinevo"), &window);
        other = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        // Both callbacks write to one list under a prefix, so a comparison covers their order as
        // well as their text.
        field->setOnCommit([this](const QString &text) { calls.push_back("commit:" + text); });
        field->setOnSubmit([this](const QString &text) { calls.push_back("submit:" + text); });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        focusField();
    }

    void focusField()
    {
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->hasFocus());
    }

    void leaveField()
    {
        other->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(field->hasFocus());
    }

    QWidget window;
    CommitField *field = nullptr;
    QLineEdit *other = nullptr;
    std::vector<QString> calls;
};
} // namespace

// Return commits even text equal to the owner's value, while leaving the field commits only a
// difference.
TEST_F(CommitFieldFixture, ReturnCommitsUnchangedTextThenSubmitsAndKeepsFocus)
{
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(calls, (std::vector<QString> { "commit:Kinevo", "submit:Kinevo" }));
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(CommitFieldFixture, LeavingWithUnchangedTextCommitsNothing)
{
    QTest::keyClicks(field, QStringLiteral("x"));
    QTest::keyClick(field, Qt::Key_Backspace);
    leaveField();
    EXPECT_TRUE(calls.empty());
}

TEST_F(CommitFieldFixture, LeavingWithChangedTextCommitsOnceWithoutSubmit)
{
    // Puts the cursor at the end with nothing selected, so the typed text is added to Kinevo and
    // does not replace it.
    field->end(false);
    QTest::keyClicks(field, QStringLiteral(" 2"));
    EXPECT_TRUE(calls.empty()) << "typing alone calls nothing back";
    leaveField();
    EXPECT_EQ(calls, (std::vector<QString> { "commit:Kinevo 2" }));
    focusField();
    leaveField();
    // Still differs from the owner's value, which the owner did not update.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(CommitFieldFixture, OutsideChangeIsIgnoredWhileFocusedAndTakenWhenNot)
{
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Millumin"));
    field->setValue(QStringLiteral("Resolume"));
    EXPECT_EQ(field->text(), QStringLiteral("Millumin"));
    leaveField();
    EXPECT_EQ(calls, (std::vector<QString> { "commit:Millumin" }));
    field->setValue(QStringLiteral("MadMapper"));
    EXPECT_EQ(field->text(), QStringLiteral("MadMapper"));
}

TEST_F(CommitFieldFixture, OwnerTakingTheCommitLeavesNothingToCommitOnLeave)
{
    field->setOnCommit([this](const QString &text) {
        calls.push_back("commit:" + text);
        // Makes the committed text the owner's value during the Return key press. The later loss
        // of focus then finds no difference and adds no second commit.
        field->setValue(text);
    });
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Notch"));
    QTest::keyClick(field, Qt::Key_Return);
    leaveField();
    EXPECT_EQ(calls, (std::vector<QString> { "commit:Notch", "submit:Notch" }));
}
