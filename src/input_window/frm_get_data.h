#pragma once

#include <QSize>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Prompts;
}
namespace engine {
class Module1;
}

namespace input_window {

class DocumentWindowLink;

// The input window: the four inputs of a generation and the button that
// starts it. The controls keep their design places whatever the window's
// size.
class frmGetData : public QWidget {
    Q_OBJECT

public:
    // Creates the window hidden, centred on the screen, with the design
    // texts. The generation run draws from `module` and warns through
    // `prompts`. The caller runs Form_Load once the window is registered.
    frmGetData(engine::Module1& module, platform::Prompts& prompts, DocumentWindowLink& documentWindow,
               QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* txtName = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtYrEst = nullptr;
    QLineEdit* txtYrCurr = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtIncr = nullptr;
    QPushButton* cmdGenerate = nullptr;

    // The design texts of the four boxes: no name, no year established,
    // the current year 8241 and the increment 100. The window starts with
    // them, and File > New of the document window puts them back.
    void resetTexts();

    // The load step: loads the document window and shows it.
    void Form_Load();

signals:
    // The window has been closed for good (its unload step has run).
    void unloaded();

protected:
    // Form_Unload: hide, then give the focus to the document window.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The design size of the client area, in pixels at 96 dpi.
    static constexpr QSize DesignClientSize{359, 261};

    // The generation run on the four texts.
    void cmdGenerate_Click();

    // The focus rule: the box's whole text is selected, so that typing
    // replaces it.
    void txtName_GotFocus();
    void txtYrEst_GotFocus();
    void txtYrCurr_GotFocus();
    void txtIncr_GotFocus();

    void createControls();
    void gotFocus(QLineEdit* box);

    engine::Module1& module_;
    platform::Prompts& prompts_;
    DocumentWindowLink& documentWindow_;
    // The box that took the focus from a mouse press: its selection is made
    // again when the button is released, after the press placed the caret.
    QLineEdit* focusedByMouse_ = nullptr;
};

} // namespace input_window
