/*
 * Creates the results window and the input window on demand and brings them forward. results() and
 * getData() build their window only while their pointer is empty, and mark it to delete itself
 * when closed. The destructor deletes whichever windows the pointers still hold. startUp creates
 * the input window before the results window is shown, then raises and activates the input window.
 */
#include "input_window/forms.h"

#include "document_window/frm_results.h"
#include "input_window/frm_get_data.h"

#include <QLineEdit>

namespace input_window {

Forms::Forms(platform::Prompts& prompts, platform::Clipboard& clipboard, generator::Module1& module)
    : prompts_(prompts), clipboard_(clipboard), module_(module)
{
}

Forms::~Forms()
{
    delete getData_.data();
    delete results_.data();
}

void Forms::startUp()
{
    getData();
    results().show();
    showGetData();
}

document_window::frmResults& Forms::results()
{
    if (!results_) {
        results_ = new document_window::frmResults(prompts_, clipboard_, *this);
        results_->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *results_;
}

frmGetData& Forms::getData()
{
    if (!getData_) {
        getData_ = new frmGetData(*this);
        getData_->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *getData_;
}

void Forms::showGetData()
{
    getData().show();
    getData().raise();
    getData().activateWindow();
}

void Forms::unloadGetData()
{
    // Only an existing input window is closed; none is created for this.
    if (getData_)
        getData_->close();
}

// Each getData() call creates the window again if none is held, so the texts and the showing
// always reach a window.
void Forms::resetTextsAndShow()
{
    getData().txtName->setText(QString());
    getData().txtYrEst->setText(QString());
    getData().txtYrCurr->setText(QStringLiteral("8241"));
    getData().txtIncr->setText(QStringLiteral("100"));
    showGetData();
}

} // namespace input_window
