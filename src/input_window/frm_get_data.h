#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace input_window {

class Forms;

// The input window: the four inputs of a generation and the button that
// starts it.
class frmGetData : public QWidget {
    Q_OBJECT

public:
    explicit frmGetData(Forms& forms, QWidget* parent = nullptr);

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

    // The generation run on the four texts.
    void cmdGenerate_Click();

protected:
    // Form_Unload: hide, then give the focus to the document window.
    void closeEvent(QCloseEvent* event) override;

private:
    Forms& forms_;
};

} // namespace input_window
