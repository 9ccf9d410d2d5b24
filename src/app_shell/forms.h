#pragma once

#include "document_window/input_window_link.h"
#include "engine/generation_run.h"
#include "input_window/document_window_link.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace platform {
class Prompts;
class Clipboard;
} // namespace platform
namespace engine {
class Module1;
}
namespace document_window {
class frmResults;
}
namespace input_window {
class frmGetData;
}

namespace app_shell {

// The owner of the program's two windows, and the link each window uses to
// reach the other. A window that is touched while it is not loaded is loaded
// first (its load step runs) and stays hidden until shown; unloading destroys
// it with its state. When no window is loaded any more, allUnloaded() is
// emitted and the program ends.
class Forms : public QObject,
              public document_window::InputWindowLink,
              public input_window::DocumentWindowLink {
    Q_OBJECT

public:
    Forms(platform::Prompts& prompts, platform::Clipboard& clipboard, engine::Module1& module);
    ~Forms() override;

    // The start-up sequence: the input window is loaded (its load step loads
    // and shows the document window) and shown centred in front, with the
    // caret in txtName.
    void startUp();

    // The document window keeps a recovery journal in `folder` from its
    // next load on.
    void keepJournalsIn(const QString& folder) { journalFolder_ = folder; }

    document_window::frmResults& results();  // loads it when it is not loaded
    input_window::frmGetData& getData();     // loads it when it is not loaded
    bool isResultsLoaded() const { return !results_.isNull(); }
    bool isGetDataLoaded() const { return !getData_.isNull(); }

    // What the input window asks of the document window. The document text
    // loads the document window only when the run reads or writes it, not
    // before the run's checks have passed.
    engine::DocumentText& document() override { return document_; }
    void showResults() override;
    void focusResults() override;

    // What the document window asks of the input window (File > New): the
    // four design texts, then the window in front.
    void resetTextsAndShow() override;

signals:
    void allUnloaded();

private:
    class LazyDocument final : public engine::DocumentText {
    public:
        explicit LazyDocument(Forms& forms) : forms_(forms) {}
        QString documentText() override;
        void replaceDocumentText(const QString& text) override;

    private:
        Forms& forms_;
    };

    // Shows the input window: centred when it was just loaded, otherwise
    // brought to the front where it stands.
    void showGetData();
    // A window closed for good: it is gone as far as the program is
    // concerned, and destroyed once the event that closed it is over.
    void unload(QWidget* window);
    void endWhenNoneLoaded();

    platform::Prompts& prompts_;
    platform::Clipboard& clipboard_;
    engine::Module1& module_;
    LazyDocument document_{*this};
    QString journalFolder_;
    QPointer<document_window::frmResults> results_;
    QPointer<input_window::frmGetData> getData_;
    // Unloaded windows whose deferred deletion has not run yet; destroyed
    // with Forms if the event loop never gets to them.
    std::vector<QPointer<QWidget>> unloading_;
};

} // namespace app_shell
