#include "document_window/file_commands.h"

#include "document_window/frm_results.h"

namespace document_window {

FileCommands::FileCommands(frmResults& window, platform::Prompts& prompts, InputWindowLink& inputWindow)
    : window_(window), prompts_(prompts), inputWindow_(inputWindow)
{
}

void FileCommands::mnuFileNew_Click() {}
void FileCommands::mnuFileOpen_Click() {}
void FileCommands::mnuFileSave_Click() {}
void FileCommands::mnuFileSaveAs_Click() {}
void FileCommands::mnuFilePrint_Click() {}

FileCommands::Answer FileCommands::SaveQuestion()
{
    return Answer::GoOn;
}

} // namespace document_window
