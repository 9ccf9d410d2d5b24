#include "scripted_prompts.h"

#include <QPrinter>

namespace test_support {

platform::MsgResult ScriptedPrompts::messageBox(const platform::MessageBoxSpec& box)
{
    messageBoxes.push_back(box);
    if (messageAnswers.empty())
        return box.defaultButton;
    const platform::MsgResult answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompts::inputBox(const QString& prompt, const QString& title)
{
    inputBoxes.push_back({prompt, title});
    if (inputAnswers.empty())
        return std::nullopt;
    std::optional<QString> answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompts::openFileName(const platform::FileDialogSpec& dialog)
{
    fileDialogs.push_back({false, dialog});
    if (fileAnswers.empty())
        return std::nullopt;
    std::optional<QString> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompts::saveFileName(const platform::FileDialogSpec& dialog)
{
    fileDialogs.push_back({true, dialog});
    if (fileAnswers.empty())
        return std::nullopt;
    std::optional<QString> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

bool ScriptedPrompts::printerDialog(QPrinter& printer)
{
    ++printerDialogs;
    if (printToPdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*printToPdf);
    }
    if (printerAnswers.empty())
        return false;
    const bool answer = printerAnswers.front();
    printerAnswers.pop_front();
    return answer;
}

} // namespace test_support
