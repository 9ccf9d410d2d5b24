#pragma once

#include "platform/prompts.h"

#include <functional>

namespace platform {

// Whether what was about to happen (a new document, opening another, closing
// the window) goes on after the question about unsaved changes.
enum class SaveAnswer { GoOn, Stop };

// Asks the question (a Yes, No and Cancel box): Yes saves and goes on only
// when `save` wrote the file, for what comes next would otherwise throw the
// changes away; No goes on without saving; Cancel stops. The editor's
// question and the world window's both ask this way.
SaveAnswer AskToSave(Prompts& prompts, const MessageBoxSpec& question, const std::function<bool()>& save);

} // namespace platform
