#pragma once

#include <QString>

namespace platform {
class Prompts;
}

namespace document_window {

class frmResults;

// What the File menu needs of the input window: New resets its four texts
// ("", "", "8241", "100") and shows it in front, loading it when it is not.
class InputWindowLink {
public:
    virtual ~InputWindowLink() = default;
    virtual void resetTextsAndShow() = 0;
};

// The File menu of the document window and the save question.
class FileCommands {
public:
    enum class Answer { GoOn, Stop };

    FileCommands(frmResults& window, platform::Prompts& prompts, InputWindowLink& inputWindow);

    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFilePrint_Click();

    // Asked before New, Open and the closing of the window when the
    // document has changed.
    Answer SaveQuestion();

private:
    frmResults& window_;
    platform::Prompts& prompts_;
    InputWindowLink& inputWindow_;
};

} // namespace document_window
