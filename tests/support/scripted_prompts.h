#pragma once

#include "platform/prompts.h"

#include <QString>

#include <deque>
#include <optional>
#include <variant>
#include <vector>

namespace test_support {

// Stands in for the user at the program's boxes and dialogs. Each box shown
// is recorded; the answers are taken from the queues in order. A box shown
// with no answer queued gets the box's default (Ok, or Cancel), a cancelled
// input box or dialog.
class ScriptedPrompts final : public platform::Prompts {
public:
    struct InputBoxShown {
        QString prompt;
        QString title;
    };
    struct FileDialogShown {
        bool save = false;
        platform::FileDialogSpec settings;
    };

    std::deque<platform::MsgResult> messageAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    // Printer dialog: true prints. The printer handed to the dialog can be
    // set up (for example to a PDF file) before the answer is returned.
    std::deque<bool> printerAnswers;
    // When set, the printer writes this PDF file; an empty name gives a
    // printer that cannot begin, as when no printer is set up.
    std::optional<QString> printToPdf;

    std::vector<platform::MessageBoxSpec> messageBoxes;
    std::vector<InputBoxShown> inputBoxes;
    std::vector<FileDialogShown> fileDialogs;
    int printerDialogs = 0;
    std::vector<QString> folderDialogs;  // the folder each opened at

    platform::MsgResult messageBox(const platform::MessageBoxSpec& box) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title) override;
    std::optional<QString> openFileName(const platform::FileDialogSpec& dialog) override;
    std::optional<QString> saveFileName(const platform::FileDialogSpec& dialog) override;
    // Answered from fileAnswers, recorded in folderDialogs.
    std::optional<QString> folderName(const QString& title, const QString& folder) override;
    bool printerDialog(QPrinter& printer) override;
};

} // namespace test_support
