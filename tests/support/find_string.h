#pragma once

#include "document_window/edit_commands.h"
#include "document_window/frm_results.h"

#include "scripted_prompts.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace test_support {

// Leaves `sought` as the text the window's Find last asked for, the way a
// user does: by answering Find with it. What that Find did besides is set
// aside: the selection is put back, and the prompts neither record its box
// nor spend an answer on it.
inline void LeaveFindString(document_window::frmResults& window, ScriptedPrompts& prompts, const QString& sought)
{
    const QTextCursor selection = window.txtEdit()->textCursor();
    const auto answers = prompts.messageAnswers;
    const auto shown = prompts.messageBoxes.size();
    const auto asked = prompts.inputBoxes.size();
    prompts.inputAnswers.push_front(sought);
    window.editCommands().mnuEditFind_Click();
    window.txtEdit()->setTextCursor(selection);
    prompts.messageAnswers = answers;
    prompts.messageBoxes.resize(shown);
    prompts.inputBoxes.resize(asked);
}

} // namespace test_support
