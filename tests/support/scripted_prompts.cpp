/*
 * Answers each of the program's prompts from the script. Every method first records what was
 * shown, in its list or counter, and then takes the front of its answer queue through TakeNext.
 * When that queue is empty it falls back to a default. Open, save and folder dialogs all draw from
 * the one fileAnswers queue, so a test queues their answers in the order the program opens them.
 */
#include "scripted_prompts.h"

#include <QPrinter>

#include <utility>

namespace test_support {
namespace {

// The next answer, taken off the script; `fallback` when the script has run
// out.
template <typename Answer>
Answer TakeNext(std::deque<Answer>& script, Answer fallback)
{
    Answer answer = std::move(fallback);
    if (!script.empty()) {
        answer = std::move(script.front());
        script.pop_front();
    }
    return answer;
}

} // namespace

platform::MsgResult ScriptedPrompts::messageBox(const platform::MessageBoxSpec& box)
{
    messageBoxes.push_back(box);
    // An empty queue answers with the box's own defaultButton.
    return TakeNext(messageAnswers, box.defaultButton);
}

std::optional<QString> ScriptedPrompts::inputBox(const QString& prompt, const QString& title)
{
    inputBoxes.push_back({prompt, title});
    return TakeNext(inputAnswers, std::optional<QString>());
}

std::optional<QString> ScriptedPrompts::openFileName(const platform::FileDialogSpec& dialog)
{
    fileDialogs.push_back({false, dialog});
    return TakeNext(fileAnswers, std::optional<QString>());
}

std::optional<QString> ScriptedPrompts::saveFileName(const platform::FileDialogSpec& dialog)
{
    fileDialogs.push_back({true, dialog});
    return TakeNext(fileAnswers, std::optional<QString>());
}

// The title is dropped; only the folder the dialog opened at is recorded.
std::optional<QString> ScriptedPrompts::folderName(const QString&, const QString& folder)
{
    folderDialogs.push_back(folder);
    return TakeNext(fileAnswers, std::optional<QString>());
}

bool ScriptedPrompts::printerDialog(QPrinter& printer)
{
    ++printerDialogs;
    // The printer is set up before the answer is taken, so even a cancelled dialog leaves it aimed
    // at the PDF file.
    if (printToPdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*printToPdf);
    }
    return TakeNext(printerAnswers, false);
}

} // namespace test_support
