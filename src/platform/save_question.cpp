/*
 * Turns the answer to the unsaved-changes box into going on or stopping; any result other than Yes
 * or No stops.
 */
#include "platform/save_question.h"

namespace platform {

SaveAnswer AskToSave(Prompts& prompts, const MessageBoxSpec& question, const std::function<bool()>& save)
{
    switch (prompts.messageBox(question)) {
    case MsgResult::Yes:
        return save() ? SaveAnswer::GoOn : SaveAnswer::Stop;
    case MsgResult::No:
        return SaveAnswer::GoOn;
    default:
        return SaveAnswer::Stop;
    }
}

} // namespace platform
