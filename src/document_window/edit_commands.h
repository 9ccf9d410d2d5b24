#pragma once

#include <QString>

namespace platform {
class Prompts;
class Clipboard;
} // namespace platform

namespace document_window {

class frmResults;

// The Edit menu of the document window.
class EditCommands {
public:
    EditCommands(frmResults& window, platform::Prompts& prompts, platform::Clipboard& clipboard);

    // Runs each time the Edit menu opens: Cut, Copy and Paste enabled from
    // the selection and the clipboard.
    void mnuEdit_Click();

    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditFind_Click();
    void mnuEditFindNext_Click();

private:
    frmResults& window_;
    platform::Prompts& prompts_;
    platform::Clipboard& clipboard_;
};

} // namespace document_window
