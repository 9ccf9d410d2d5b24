#include "document_window/edit_commands.h"

#include "document_window/frm_results.h"

namespace document_window {

EditCommands::EditCommands(frmResults& window, platform::Prompts& prompts, platform::Clipboard& clipboard)
    : window_(window), prompts_(prompts), clipboard_(clipboard)
{
}

void EditCommands::mnuEdit_Click() {}
void EditCommands::mnuEditCut_Click() {}
void EditCommands::mnuEditCopy_Click() {}
void EditCommands::mnuEditPaste_Click() {}
void EditCommands::mnuEditFind_Click() {}
void EditCommands::mnuEditFindNext_Click() {}

} // namespace document_window
