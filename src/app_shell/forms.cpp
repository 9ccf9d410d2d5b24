/*
 * Loads each window on first use through results() and getData(), and holds it in a QPointer that
 * turns null when the widget is destroyed. unload() clears that pointer at once, so the window
 * counts as unloaded, but defers the deletion until the closing event is over. When both pointers
 * are empty, allUnloaded() is emitted. LazyDocument loads the document window only when the
 * generator actually reads or replaces its text.
 */
#include "app_shell/forms.h"

#include "document_window/frm_results.h"
#include "input_window/frm_get_data.h"
#include "platform/busy_cursor.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace app_shell {

using input_window::frmGetData;

Forms::Forms(platform::Prompts& prompts, platform::Clipboard& clipboard, engine::Module1& module)
    : prompts_(prompts), clipboard_(clipboard), module_(module)
{
}

Forms::~Forms()
{
    // Windows already destroyed leave null pointers here, and deleting null does nothing.
    delete getData_.data();
    delete results_.data();
    for (const QPointer<QWidget>& window : unloading_)
        delete window.data();
}

void Forms::startUp()
{
    getData();
    showGetData();
    getData().txtName->setFocus();
}

document_window::frmResults& Forms::results()
{
    if (!results_) {
        results_ = new document_window::frmResults(prompts_, clipboard_, *this);
        // The folder is applied only when the window is created, so keepJournalsIn must come
        // before the first load.
        if (!journalFolder_.isEmpty())
            results_->keepJournalIn(journalFolder_);
        connect(results_, &document_window::frmResults::unloaded, this,
                [this] { unload(results_.data()); });
    }
    return *results_;
}

frmGetData& Forms::getData()
{
    if (!getData_) {
        getData_ = new frmGetData(module_, prompts_, *this);
        connect(getData_, &frmGetData::unloaded, this, [this] { unload(getData_.data()); });
        getData_->Form_Load();
    }
    return *getData_;
}

void Forms::showGetData()
{
    frmGetData& window = getData();
    if (window.isMinimized())
        window.showNormal();
    else
        window.show();
    window.raise();
    window.activateWindow();
}

void Forms::showResults()
{
    document_window::frmResults& window = results();
    if (!window.isVisible())
        window.show();
}

void Forms::focusResults()
{
    if (!results_ || !results_->isVisible())
        return;
    results_->raise();
    results_->activateWindow();
    results_->txtEdit()->setFocus(Qt::OtherFocusReason);
}

void Forms::resetTextsAndShow()
{
    getData().resetTexts();
    showGetData();
}

void Forms::unload(QWidget* window)
{
    if (window == nullptr)
        return;
    // A repeated unload of the same window finds its pointer already cleared and returns below, so
    // the window is never queued for deletion twice.
    if (window == results_.data())
        results_.clear();
    else if (window == getData_.data())
        getData_.clear();
    else
        return;
    // Windows already destroyed are dropped, so the list holds only those
    // still waiting for their deletion, however often windows are closed.
    std::erase_if(unloading_, [](const QPointer<QWidget>& gone) { return gone.isNull(); });
    unloading_.emplace_back(window);
    window->deleteLater();
    endWhenNoneLoaded();
}

void Forms::endWhenNoneLoaded()
{
    if (!results_ && !getData_)
        emit allUnloaded();
}

// A generation reads and replaces the whole document; with a large
// chronicle that takes a while, so the cursor shows it.
QString Forms::LazyDocument::documentText()
{
    // The busy cursor lasts for the whole call, including loading the document window if it was
    // not loaded.
    const platform::BusyCursor busy;
    return forms_.results().documentText();
}

void Forms::LazyDocument::replaceDocumentText(const QString& text)
{
    const platform::BusyCursor busy;
    forms_.results().replaceDocumentText(text);
}

} // namespace app_shell
