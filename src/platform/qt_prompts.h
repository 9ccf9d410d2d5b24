#pragma once

#include "platform/prompts.h"

namespace platform {

// The boxes and dialogs as Qt shows them, parented to the active window.
class QtPrompts final : public Prompts {
public:
    MsgResult messageBox(const MessageBoxSpec& box) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title) override;
    std::optional<QString> openFileName(const FileDialogSpec& dialog) override;
    std::optional<QString> saveFileName(const FileDialogSpec& dialog) override;
    std::optional<QString> folderName(const QString& title, const QString& folder) override;
    bool printerDialog(QPrinter& printer) override;
};

// "Text Files(*.txt)|*.txt|All Files(*.*)|*.*" as a Qt name filter list:
// "Text Files(*.txt) (*.txt);;All Files(*.*) (*)". "*.*" means every file.
QString ToQtNameFilters(const QString& filter);

// True when the folder that would hold `path` exists.
bool FolderOfPathExists(const QString& path);

} // namespace platform
