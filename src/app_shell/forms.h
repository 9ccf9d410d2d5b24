#pragma once

#include "document_window/file_commands.h"
#include "generator/generation_run.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace platform {
class Prompts;
class Clipboard;
} // namespace platform
namespace generator {
class Module1;
}
namespace document_window {
class frmResults;
}

namespace input_window {

class frmGetData;

// The owner of the program's two windows. A window that is touched while it
// is not loaded is loaded first (its load step runs) and stays hidden until
// shown; unloading destroys it with its state. When no window is loaded any
// more, allUnloaded() is emitted and the program ends.
class Forms : public QObject, public document_window::InputWindowLink {
    Q_OBJECT

public:
    Forms(platform::Prompts& prompts, platform::Clipboard& clipboard, generator::Module1& module);
    ~Forms() override;

    // The start-up sequence: the input window is loaded (its load step loads
    // and shows the document window) and shown centred in front, with the
    // caret in txtName.
    void startUp();

    document_window::frmResults& results();  // loads it when it is not loaded
    frmGetData& getData();                   // loads it when it is not loaded
    bool isResultsLoaded() const { return !results_.isNull(); }
    bool isGetDataLoaded() const { return !getData_.isNull(); }

    // The document text for the generation run. The document window is
    // touched (and loaded, when it is not) only when the run reads or
    // writes the text, not before its checks have passed.
    generator::DocumentText& document() { return document_; }

    // Shows the input window: centred when it was just loaded, otherwise
    // brought to the front where it stands.
    void showGetData();
    void unloadGetData();

    // Shows the document window (loading it when it is not loaded).
    void showResults();
    // The document window in front with the focus in its text area, when
    // it is shown; nothing otherwise (it is not loaded for this).
    void focusResults();

    // File > New: the four design texts, then the window in front.
    void resetTextsAndShow() override;

    platform::Prompts& prompts() { return prompts_; }
    generator::Module1& module() { return module_; }

signals:
    void allUnloaded();

private:
    class LazyDocument final : public generator::DocumentText {
    public:
        explicit LazyDocument(Forms& forms) : forms_(forms) {}
        QString documentText() override;
        void replaceDocumentText(const QString& text) override;

    private:
        Forms& forms_;
    };

    // A window closed for good: it is gone as far as the program is
    // concerned, and destroyed once the event that closed it is over.
    void unload(QWidget* window);
    void endWhenNoneLoaded();

    platform::Prompts& prompts_;
    platform::Clipboard& clipboard_;
    generator::Module1& module_;
    LazyDocument document_{*this};
    QPointer<document_window::frmResults> results_;
    QPointer<frmGetData> getData_;
    std::vector<QPointer<QWidget>> unloading_;
};

} // namespace input_window
