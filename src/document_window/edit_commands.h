#pragma once

#include <QMetaObject>
#include <QString>

#include <optional>

class QTextDocument;

namespace platform {
class Prompts;
class Clipboard;
} // namespace platform

namespace document_window {

class frmResults;

// The Edit menu of the document window: Cut, Copy and Paste through the
// clipboard, Find and Find Next over the document text, and the refresh of
// the menu's items each time it opens.
class EditCommands {
public:
    EditCommands(frmResults& window, platform::Prompts& prompts, platform::Clipboard& clipboard);
    ~EditCommands();
    EditCommands(const EditCommands&) = delete;
    EditCommands& operator=(const EditCommands&) = delete;

    // Runs each time the Edit menu opens: Cut and Copy are enabled when
    // something is selected, Paste when the clipboard holds text. While the
    // menu is closed the three are enabled again, so that their shortcuts
    // always run the commands whatever the menu last showed.
    void mnuEdit_Click();

    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditFind_Click();
    void mnuEditFindNext_Click();

    // The text last asked for by Find: empty until the first Find, kept
    // across New and Open, read again by Find Next. It lives as long as the
    // window.
    const QString& FindString() const { return findString_; }

private:
    // A stretch of the editor, in its own positions (a line break counts as
    // one character).
    struct Match {
        qsizetype start = 0;
        qsizetype end = 0;
    };

    bool putSelectionOnClipboard(const QString& title);
    void tellClipboardBusy(const QString& title);
    // Searches the document text for FindString from the 1-based position
    // `start` of the document text (CR LF between lines).
    std::optional<Match> findInDocument(qsizetype start) const;
    void select(const Match& match);
    void enableClipboardItems();

    frmResults& window_;
    platform::Prompts& prompts_;
    platform::Clipboard& clipboard_;
    QMetaObject::Connection menuClosed_;
    QString findString_;
};

} // namespace document_window
