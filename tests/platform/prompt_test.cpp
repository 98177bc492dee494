/*
 * KsPromptScope puts a scripted prompt service in place, so message boxes and file dialogs answer
 * from queued values and record what they were asked.
 */
#include "ksprompt.h"

#include <gtest/gtest.h>

TEST(Prompt, ScriptedServiceAnswersInOrderThenTheNegativeButton)
{
    KsScriptedPromptService scripted;
    KsPromptScope scope(scripted);
    scripted.Answers = {KsMsgResult::Yes};
    scripted.FileAnswers = {"/tmp/a.ksg"};

    // One answer is queued: the first box takes Yes, and later boxes fall back to their negative
    // button, which is No for YesNo, OK for OK and Cancel for YesNoCancel.
    EXPECT_EQ(KsPrompt().MessageBox(KsMsgType::Warning, "Delete?", KsMsgButtons::YesNo), KsMsgResult::Yes);
    EXPECT_EQ(KsPrompt().MessageBox(KsMsgType::Warning, "Again?", KsMsgButtons::YesNo), KsMsgResult::No);
    EXPECT_EQ(KsPrompt().MessageBox(KsMsgType::Error, "Failed", KsMsgButtons::OK), KsMsgResult::OK);
    EXPECT_EQ(KsPrompt().MessageBox(KsMsgType::Confirmation, "Save?", KsMsgButtons::YesNoCancel), KsMsgResult::Cancel);
    ASSERT_EQ(scripted.Messages.size(), 4u);
    EXPECT_EQ(scripted.Messages[2].text, "Failed");

    KsFileDialogOptions o;
    o.Title = "Save as template";
    EXPECT_EQ(KsPrompt().GetSaveFileName(o), "/tmp/a.ksg");
    // The file answers are used up as well, so the open dialog answers an empty string.
    EXPECT_EQ(KsPrompt().GetOpenFileName(o), QString());
    EXPECT_EQ(scripted.FileDialogs.at(0).Title, "Save as template");
}

TEST(Prompt, ScopeRestoresThePreviousService)
{
    KsScriptedPromptService outer, inner;
    KsPromptScope a(outer);
    {
        KsPromptScope b(inner);
        EXPECT_EQ(&KsPrompt(), &inner);
    }
    EXPECT_EQ(&KsPrompt(), &outer);
}
