#include "input_window/frm_get_data.h"

#include "engine/generation_run.h"
#include "input_window/document_window_link.h"
#include "platform/prompts.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <variant>

namespace input_window {

namespace {

// "MS Sans Serif" 9.75 pt, or a similar sans-serif face the machine has,
// one whose two lines fit the note's height.
QFont InputFont()
{
    static const char* const preferred[] = {"MS Sans Serif", "Microsoft Sans Serif", "Arial",
                                            "Liberation Sans", "DejaVu Sans"};
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (const char* family : preferred) {
        if (QFontDatabase::hasFamily(QLatin1String(family))) {
            font = QFont(QLatin1String(family));
            break;
        }
    }
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9.75);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// The faces that stand in for MS Sans Serif are wider than it: such a face
// is narrowed just enough for every one-line caption to fit its label.
void NarrowToFit(QFont& font, const std::initializer_list<const QLabel*> labels)
{
    // The widest caption for its label, as a share of the label's width.
    const auto overflow = [&](int stretch) {
        font.setStretch(stretch);
        const QFontMetrics metrics(font);
        double widest = 0;
        for (const QLabel* label : labels)
            widest = std::max(widest, metrics.horizontalAdvance(label->text()) / double(label->width()));
        return widest;
    };
    // A face narrows about in proportion to its stretch (a condensed cut
    // of the face, where there is one, takes over part of the way), so a
    // few guesses, each from the last one's overflow, find the stretch.
    int stretch = 100;
    double over = overflow(stretch);
    for (int guess = 0; over > 1.0 && guess < 8 && stretch > 75; ++guess) {
        stretch = std::max(75, std::min(stretch - 1, static_cast<int>(stretch / over)));
        over = overflow(stretch);
    }
}

// A design rectangle in twips, as pixels at 96 dpi.
QRect FromTwips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name, const QString& text, const QRect& place,
                       const QString& toolTip, QLabel* label)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(place);
    box->setToolTip(toolTip);
    // Screen readers and test tools find the box by its label.
    label->setBuddy(box);
    box->setAccessibleName(label->text().trimmed());
    return box;
}

// Selects the whole text of a box: selection start 0, length the text's
// length at this moment.
void SelectWholeText(QLineEdit& box)
{
    box.setSelection(0, static_cast<int>(box.text().size()));
}

} // namespace

frmGetData::frmGetData(engine::Module1& module, platform::Prompts& prompts, DocumentWindowLink& documentWindow,
                       QWidget* parent)
    : QWidget(parent), module_(module), prompts_(prompts), documentWindow_(documentWindow)
{
    setObjectName(QStringLiteral("frmGetData"));
    setWindowTitle(tr("Input Data"));
    setFont(InputFont());
    createControls();
    resetTexts();

    // Centred on the screen each time the window is created.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, DesignClientSize, screen));
    txtName->setFocus();
}

void frmGetData::createControls()
{
    Label1 = MakeLabel(this, "Label1", tr("Enter Kingdom/Race Name:"), FromTwips(240, 240, 2505, 360));
    txtName = MakeTextBox(this, "txtName", QString(), FromTwips(2880, 240, 2235, 360),
                          tr("Enter Kingdom/Race Name"), Label1);
    txtName->setMaxLength(30);
    Label2 = MakeLabel(this, "Label2", tr("Enter Current Year:"), FromTwips(240, 1200, 1665, 360));
    Label3 = MakeLabel(this, "Label3", tr("Enter Year Established:"), FromTwips(240, 720, 2100, 360));
    txtYrEst = MakeTextBox(this, "txtYrEst", QString(), FromTwips(2880, 720, 855, 360),
                           tr("Enter the first year of the kingdoms/races history"), Label3);
    txtYrCurr = MakeTextBox(this, "txtYrCurr", QString(), FromTwips(2880, 1200, 855, 360),
                            tr("Enter the current year for your world"), Label2);
    Label4 = MakeLabel(this, "Label4",
                       tr("NOTE: This program generates the years by randomly generating a number "
                          "from 1 to 100 by default. "),
                       FromTwips(240, 1680, 4980, 480));
    Label4->setWordWrap(true);
    Label5 = MakeLabel(this, "Label5", tr("Change Default:"), FromTwips(240, 2400, 1425, 360));
    txtIncr = MakeTextBox(this, "txtIncr", QString(), FromTwips(2880, 2400, 855, 360),
                          tr("Change Default"), Label5);
    txtIncr->setMaxLength(6);

    // "&Generate Timeline": Alt+G presses it from any control. Enter in a
    // text box presses it as well.
    cmdGenerate = new QPushButton(tr("&Generate Timeline"), this);
    cmdGenerate->setObjectName(QStringLiteral("cmdGenerate"));
    cmdGenerate->setGeometry(FromTwips(1695, 3120, 2055, 495));
    cmdGenerate->setDefault(true);
    connect(cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerate_Click(); });

    QFont narrowed = font();
    NarrowToFit(narrowed, {Label1, Label2, Label3, Label5});
    setFont(narrowed);

    setTabOrder(txtName, txtYrEst);
    setTabOrder(txtYrEst, txtYrCurr);
    setTabOrder(txtYrCurr, txtIncr);
    setTabOrder(txtIncr, cmdGenerate);
    for (QLineEdit* box : {txtName, txtYrEst, txtYrCurr, txtIncr}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::returnPressed, cmdGenerate, &QPushButton::click);
    }
}

void frmGetData::resetTexts()
{
    txtName->setText(QString());
    txtYrEst->setText(QString());
    txtYrCurr->setText(QStringLiteral("8241"));
    txtIncr->setText(QStringLiteral("100"));
}

void frmGetData::Form_Load()
{
    documentWindow_.showResults();
}

void frmGetData::cmdGenerate_Click()
{
    const engine::GenerationInputs inputs{txtName->text(), txtYrEst->text(), txtYrCurr->text(),
                                             txtIncr->text()};
    engine::DocumentText& document = documentWindow_.document();
    const engine::GenerationResult result = engine::RunGeneration(module_, inputs, document);
    if (const auto* refusal = std::get_if<engine::Refusal>(&result)) {
        prompts_.messageBox({refusal->message, QStringLiteral("Warning"), platform::MsgIcon::Stop,
                             platform::MsgButtons::Ok, platform::MsgResult::Ok});
        return;
    }
    document.replaceDocumentText(std::get<QString>(result));
    // The document window may have been closed and loaded again by the run:
    // the chronicle is shown either way. Then this window unloads.
    documentWindow_.showResults();
    close();
}

void frmGetData::txtName_GotFocus() { SelectWholeText(*txtName); }
void frmGetData::txtYrEst_GotFocus() { SelectWholeText(*txtYrEst); }
void frmGetData::txtYrCurr_GotFocus() { SelectWholeText(*txtYrCurr); }
void frmGetData::txtIncr_GotFocus() { SelectWholeText(*txtIncr); }

void frmGetData::gotFocus(QLineEdit* box)
{
    if (box == txtName)
        txtName_GotFocus();
    else if (box == txtYrEst)
        txtYrEst_GotFocus();
    else if (box == txtYrCurr)
        txtYrCurr_GotFocus();
    else if (box == txtIncr)
        txtIncr_GotFocus();
}

bool frmGetData::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == nullptr)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason) {
            // Back from the box's own context menu: the focus never left
            // the box as far as the user can tell.
        } else if (reason == Qt::MouseFocusReason) {
            // The press that gave the focus places the caret after this;
            // the selection is made once the press is over, and again when
            // the button comes up.
            focusedByMouse_ = box;
            QTimer::singleShot(0, box, [this, box] { gotFocus(box); });
        } else {
            gotFocus(box);
        }
        break;
    }
    case QEvent::MouseMove:
        // Dragging during the click that gave the focus does not shrink the
        // selection.
        if (box == focusedByMouse_ && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if (box == focusedByMouse_) {
            focusedByMouse_ = nullptr;
            gotFocus(box);
        }
        break;
    case QEvent::FocusOut:
        if (box == focusedByMouse_)
            focusedByMouse_ = nullptr;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmGetData::closeEvent(QCloseEvent* event)
{
    // Form_Unload: hide, then hand the focus to the document window. The
    // closing is never refused.
    hide();
    documentWindow_.focusResults();
    event->accept();
    emit unloaded();
}

} // namespace input_window
