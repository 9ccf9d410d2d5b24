#include "input_window/frm_get_data.h"

#include "document_window/frm_results.h"
#include "generator/generation_run.h"
#include "input_window/forms.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace input_window {

frmGetData::frmGetData(Forms& forms, QWidget* parent) : QWidget(parent), forms_(forms)
{
    setWindowTitle(tr("Input Data"));
    Label1 = new QLabel(tr("Enter Kingdom/Race Name:"), this);
    txtName = new QLineEdit(this);
    Label2 = new QLabel(tr("Enter Current Year:"), this);
    Label3 = new QLabel(tr("Enter Year Established:"), this);
    txtYrEst = new QLineEdit(this);
    txtYrCurr = new QLineEdit(QStringLiteral("8241"), this);
    Label4 = new QLabel(tr("NOTE: This program generates the years by randomly generating a number from 1 to 100 by default. "), this);
    Label5 = new QLabel(tr("Change Default:"), this);
    txtIncr = new QLineEdit(QStringLiteral("100"), this);
    cmdGenerate = new QPushButton(tr("&Generate Timeline"), this);
    connect(cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerate_Click(); });
}

void frmGetData::cmdGenerate_Click()
{
    const generator::GenerationInputs inputs{txtName->text(), txtYrEst->text(), txtYrCurr->text(),
                                             txtIncr->text()};
    if (generator::RunGeneration(forms_.module(), inputs, forms_.results(), forms_.prompts())
        == generator::RunOutcome::Written) {
        forms_.unloadGetData();
    }
}

void frmGetData::closeEvent(QCloseEvent* event)
{
    hide();
    event->accept();
}

} // namespace input_window
