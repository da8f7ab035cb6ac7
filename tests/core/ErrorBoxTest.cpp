/*
 * Tests the failure report and the Trap that runs numbered statements. errorBoxMessage builds the
 * text, showErrorBox shows it as a warning with only OK under the title "Application Error", and
 * Trap calls it for each statement or condition that throws. ScriptedPrompts records every prompt,
 * and errorBoxes() picks out the error boxes among them.
 */
#include "core/ErrorBox.h"
#include "core/Trap.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <stdexcept>

using testsupport::ScriptedPrompts;

TEST(ErrorBox, MessageLayoutIsExact)
{
    const QString message = core::errorBoxMessage(QStringLiteral("Type mismatch"),
                                                   QStringLiteral("in Varnetta2021/08/31.Form1.Form_Load "),
                                                   134);
    EXPECT_EQ(message.toStdString(),
              "Type mismatch\r\nin Varnetta2021/08/31.Form1.Form_Load at line 134\r\r"
              "Please email screenshot of this message to support@quillmead.example");
}

TEST(ErrorBox, ShownAsWarningWithOkOnly)
{
    ScriptedPrompts prompts;
    core::showErrorBox(prompts, QStringLiteral("x"), QStringLiteral("in A "), 100);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(prompts.shown[0].icon, core::MessageIcon::Warning);
    EXPECT_EQ(prompts.shown[0].buttons, core::MessageButtons::Ok);
}

TEST(Trap, FailingStatementIsReportedAndTheProcedureGoesOn)
{
    ScriptedPrompts prompts;
    core::Trap trap(prompts, QStringLiteral("in Varnetta2021/08/31.Form1.Form_Load "));
    std::vector<int> ran;
    trap(100, [&] { ran.push_back(100); });
    // Trap returns false when the statement throws and keeps the exception from escaping, so the
    // statement at 104 still runs.
    const bool succeeded = trap(102, [&] { throw std::runtime_error("File not found"); });
    trap(104, [&] { ran.push_back(104); });
    // A thrown value that is not an exception, here an int, is reported as "Unknown error".
    trap(106, [&] { throw 42; });

    EXPECT_FALSE(succeeded);
    EXPECT_EQ(ran, (std::vector<int>{100, 104}));
    const auto boxes = prompts.errorBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("File not found\r\nin Varnetta2021/08/31.Form1.Form_Load at line 102\r\r")));
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("Unknown error\r\nin Varnetta2021/08/31.Form1.Form_Load at line 106\r\r")));
}

TEST(Trap, FailingConditionTakesTheGuardedBranch)
{
    ScriptedPrompts prompts;
    core::Trap trap(prompts, QStringLiteral("in X "));
    // A condition that throws counts as true, so the guarded branch is taken; one that merely
    // returns false shows no box.
    EXPECT_TRUE(trap.condition(106, []() -> bool { throw std::runtime_error("broken"); }));
    EXPECT_FALSE(trap.condition(124, [] { return false; }));
    ASSERT_EQ(prompts.errorBoxes().size(), 1u);
    EXPECT_TRUE(prompts.errorBoxes()[0].text.contains(QStringLiteral("at line 106")));
}
