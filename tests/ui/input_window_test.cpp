// The input window: its controls, the focus order, the focus rule and the
// button's access key.

#include "forms_fixture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>

using input_window::frmGetData;

namespace {

class InputWindowTest : public FormsTest {
protected:
    // Every test runs the FormsTest base's startUp first, then reaches the window through input()
    // and reads the base's prompts, forms and texts().
    void SetUp() override { startUp(); }

    // The focus is looked up in the whole application, not just this window, so each tab step
    // starts from wherever the previous step left it.
    QWidget* focused() { return QApplication::focusWidget(); }

    // Shift in the modifiers turns the key into Key_Backtab, which is the key Qt delivers for
    // Shift+Tab; the modifiers are sent along with it, so tab(Qt::ShiftModifier) sends Backtab
    // with Shift held.
    void tab(Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focused(), modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab,
                        modifiers);
    }
};

TEST_F(InputWindowTest, CaptionTextsToolTipsAndAccessibleNames)
{
    frmGetData& window = input();
    EXPECT_EQ(window.windowTitle(), "Input Data");
    EXPECT_EQ(window.Label1->text(), "Enter Kingdom/Race Name:");
    EXPECT_EQ(window.Label2->text(), "Enter Current Year:");
    EXPECT_EQ(window.Label3->text(), "Enter Year Established:");
    EXPECT_EQ(window.Label4->text(),
              "NOTE: This program generates the years by randomly generating a number from 1 to 100 by default. ");
    EXPECT_EQ(window.Label5->text(), "Change Default:");
    EXPECT_EQ(window.cmdGenerate->text(), "&Generate Timeline");

    // The expected accessible name of each box is the caption of the label beside it, colon
    // included.
    struct Box {
        QLineEdit* box;
        QString text;
        QString toolTip;
        QString label;
    };
    // Only the current year and the increment start filled, with "8241" and "100"; the name and
    // the year established start empty.
    const Box boxes[] = {
        {window.txtName, "", "Enter Kingdom/Race Name", "Enter Kingdom/Race Name:"},
        {window.txtYrEst, "", "Enter the first year of the kingdoms/races history", "Enter Year Established:"},
        {window.txtYrCurr, "8241", "Enter the current year for your world", "Enter Current Year:"},
        {window.txtIncr, "100", "Change Default", "Change Default:"},
    };
    for (const Box& b : boxes) {
        // The trace tags each failure inside the loop with the box's object name, so a failing
        // check tells which box it came from.
        SCOPED_TRACE(b.box->objectName().toStdString());
        EXPECT_EQ(b.box->text(), b.text);
        EXPECT_EQ(b.box->toolTip(), b.toolTip);
        EXPECT_EQ(b.box->accessibleName(), b.label);
    }
    // Label2 (current year) pairs with txtYrCurr and Label3 (year established) with txtYrEst, so
    // the label numbering does not follow the row order; Label4, the note, has no buddy checked.
    EXPECT_EQ(window.Label1->buddy(), window.txtName);
    EXPECT_EQ(window.Label2->buddy(), window.txtYrCurr);
    EXPECT_EQ(window.Label3->buddy(), window.txtYrEst);
    EXPECT_EQ(window.Label5->buddy(), window.txtIncr);
}

// Every control at its design place and size (twips / 15), measured in the
// client area; the client area 359 x 261, centred on the screen.
TEST_F(InputWindowTest, GeometryAt96Dpi)
{
    frmGetData& window = input();
    EXPECT_EQ(window.size(), QSize(359, 261));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The centre may be off by rounding, since 359 and 261 are odd; an offset of (1, 1) gives a
    // Manhattan length of 2 and still passes.
    EXPECT_LE((window.geometry().center() - screen.center()).manhattanLength(), 2);

    // The rows run name at y 16, year established at y 48 and current year at y 80, which is why
    // Label2 lies below Label3.
    const std::pair<QWidget*, QRect> places[] = {
        {window.Label1, {16, 16, 167, 24}},   {window.txtName, {192, 16, 149, 24}},
        {window.Label2, {16, 80, 111, 24}},   {window.Label3, {16, 48, 140, 24}},
        {window.txtYrEst, {192, 48, 57, 24}}, {window.txtYrCurr, {192, 80, 57, 24}},
        {window.Label4, {16, 112, 332, 32}},  {window.Label5, {16, 160, 95, 24}},
        {window.txtIncr, {192, 160, 57, 24}}, {window.cmdGenerate, {113, 208, 137, 33}},
    };
    for (const auto& [control, place] : places)
        EXPECT_EQ(control->geometry(), place) << control->objectName().toStdString();

    // Nothing moves when the window is resized.
    for (const QSize size : {QSize(700, 500), QSize(120, 90), QSize(359, 261)}) {
        // The window is made larger, then smaller than its design size, and finally restored;
        // processEvents lets any pending layout run before the geometry is read, so a layout that
        // moved controls would show here.
        window.resize(size);
        QCoreApplication::processEvents();
        for (const auto& [control, place] : places)
            EXPECT_EQ(control->geometry(), place) << control->objectName().toStdString();
    }
}

TEST_F(InputWindowTest, FontIsASansSerifAt975Points)
{
    frmGetData& window = input();
    // findChildren reaches every descendant widget, labels, boxes and the button alike, so each
    // one must carry the 9.75-point size and no bold.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        EXPECT_DOUBLE_EQ(control->font().pointSizeF(), 9.75) << control->objectName().toStdString();
        EXPECT_FALSE(control->font().bold());
    }
    // QFontInfo reports the font actually resolved, so this fails when the system substitutes a
    // fixed-pitch face for the requested family.
    EXPECT_FALSE(QFontInfo(window.font()).fixedPitch());
}

TEST_F(InputWindowTest, NoteWrapsOntoTwoLines)
{
    frmGetData& window = input();
    EXPECT_TRUE(window.Label4->wordWrap());
    const QFontMetrics metrics(window.Label4->font());
    // The rectangle is the label's width and 1000 pixels tall, so only the width limits the
    // wrapping; integer division by the line spacing then counts the lines, e.g. a height of 32
    // with a spacing of 16 gives 2.
    const QRect needed = metrics.boundingRect(QRect(0, 0, window.Label4->width(), 1000),
                                              Qt::TextWordWrap, window.Label4->text());
    EXPECT_EQ(needed.height() / metrics.lineSpacing(), 2);
}

TEST_F(InputWindowTest, CaptionsFitTheirLabels)
{
    frmGetData& window = input();
    // Label4 is left out because it wraps; its two lines are checked just below.
    for (QLabel* label : {window.Label1, window.Label2, window.Label3, window.Label5}) {
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
        EXPECT_LE(metrics.height(), label->height()) << label->text().toStdString();
    }
    const QFontMetrics metrics(window.Label4->font());
    // Two lines need one full line spacing plus the height of the last line; a spacing of 16 and a
    // height of 15 need 31 of the note's 32 pixels.
    EXPECT_LE(metrics.lineSpacing() + metrics.height(), window.Label4->height()) << "both lines of the note show";
}

TEST_F(InputWindowTest, MaximumLengths)
{
    frmGetData& window = input();
    struct Case {
        QLineEdit* box;
        int accepted;  // characters the box takes from 40 typed
    };
    // Typing 40 characters shows a limit only where it lies below 40: txtName stops at 30 and
    // txtIncr at 6, while the two year boxes take all 40.
    const Case cases[] = {{window.txtName, 30}, {window.txtYrEst, 40}, {window.txtYrCurr, 40}, {window.txtIncr, 6}};
    for (const Case& c : cases) {
        // setFocus applies the window's focus rule, which selects the whole text (see the
        // focus-rule test), so the typed digits replace "8241" or "100" rather than add to them.
        c.box->setFocus();
        QTest::keyClicks(c.box, QString(40, QLatin1Char('7')));
        EXPECT_EQ(c.box->text().size(), c.accepted) << c.box->objectName().toStdString();
    }
}

TEST_F(InputWindowTest, TabOrderForwardAndBackward)
{
    frmGetData& window = input();
    // txtName appears again at the end to show that Tab from the button wraps round to the first
    // box.
    const std::vector<QWidget*> order = {window.txtName, window.txtYrEst, window.txtYrCurr, window.txtIncr,
                                         window.cmdGenerate, window.txtName};
    // The startup focus is asserted because every later step is counted from it.
    ASSERT_EQ(focused(), window.txtName);
    for (size_t i = 1; i < order.size(); ++i) {
        tab();
        EXPECT_EQ(focused(), order[i]) << "Tab step " << i;
    }
    // The loop starts at i = 5 and decrements before its body runs, so the first Shift+Tab goes
    // from txtName back to order[4], the button, and the last one lands on order[0].
    for (size_t i = order.size() - 1; i-- > 0;) {
        tab(Qt::ShiftModifier);
        EXPECT_EQ(focused(), order[i]) << "Shift+Tab to step " << i;
    }
}

// Tabbing into a box selects its whole text, so that typing replaces it; an
// empty box simply takes what is typed.
TEST_F(InputWindowTest, TabbingIntoABoxAndTypingReplacesItsText)
{
    frmGetData& window = input();
    struct Case {
        int tabs;  // from txtName
        QLineEdit* box;
        QString before;
        QString typed;
    };
    const Case cases[] = {
        {1, window.txtYrEst, "", "-50"},
        {2, window.txtYrCurr, "8241", "120"},
        {3, window.txtIncr, "100", "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        // Each case starts again from txtName, because the case before it left the focus in
        // another box.
        window.txtName->setFocus();
        for (int i = 0; i < c.tabs; ++i)
            tab();
        ASSERT_EQ(focused(), c.box);
        EXPECT_EQ(c.box->text(), c.before);
        // The selection must equal the whole text; for the empty year-established box both sides
        // are "".
        EXPECT_EQ(c.box->selectedText(), c.before);

        QTest::keyClicks(c.box, c.typed);

        EXPECT_EQ(c.box->text(), c.typed);
    }
}

// A click into a box selects its whole text, even though the press would
// place the caret; a later click into the focused box places the caret.
TEST_F(InputWindowTest, ClickingIntoABoxSelectsItsWholeText)
{
    frmGetData& window = input();
    // The click lands at (5, 12), near the left edge and halfway down the 24-pixel-high box.
    QTest::mouseClick(window.txtIncr, Qt::LeftButton, Qt::NoModifier, QPoint(5, 12));
    // processEvents runs whatever the click queued before the selection is read, so a selection
    // made after the press placed the caret is seen.
    QCoreApplication::processEvents();
    ASSERT_EQ(focused(), window.txtIncr);
    EXPECT_EQ(window.txtIncr->selectedText(), "100");

    QTest::keyClicks(window.txtIncr, "25");
    EXPECT_EQ(window.txtIncr->text(), "25");

    // The second click is at a different x, so the caret moves; with the box already focused, the
    // selection that the typing replaced does not come back.
    QTest::mouseClick(window.txtIncr, Qt::LeftButton, Qt::NoModifier, QPoint(3, 12));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.txtIncr->selectedText(), "") << "a click in the focused box only moves the caret";
}

TEST_F(InputWindowTest, FocusRuleTakesTheTextAsItIsWhenTheBoxGainsTheFocus)
{
    frmGetData& window = input();
    // The text is set before the focus arrives, so this checks that the rule selects the text
    // present at that moment, from position 0 to its end.
    window.txtYrCurr->setText("123456789");
    window.txtYrCurr->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(window.txtYrCurr->selectionStart(), 0);
    EXPECT_EQ(window.txtYrCurr->selectedText(), "123456789");
}

// Alt+G presses the button from every control; with an empty name the
// run's warning shows and the texts stay as typed.
TEST_F(InputWindowTest, AltGPressesTheButtonFromAnyControl)
{
    frmGetData& window = input();
    QSignalSpy clicked(window.cmdGenerate, &QPushButton::clicked);
    // presses counts the clicks expected so far; the wait below ends once the spy has seen that
    // many.
    int presses = 0;
    for (QWidget* control : std::initializer_list<QWidget*>{window.txtName, window.txtYrEst, window.txtYrCurr,
                                                            window.txtIncr, window.cmdGenerate}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_G, Qt::AltModifier);
        // qWaitFor polls for up to 2000 ms because the click comes only after the button's brief
        // pressed display.
        ++presses;
        // The button shows itself pressed for a moment before it acts.
        EXPECT_TRUE(QTest::qWaitFor([&] { return clicked.size() == presses; }, 2000))
            << control->objectName().toStdString();
    }
    // Five clicks: one from each of the four boxes and one from the button itself.
    EXPECT_EQ(clicked.size(), 5);
    // The name is left empty, so each run shows one warning box and the window stays loaded.
    EXPECT_EQ(prompts.messageBoxes.size(), 5u);
    EXPECT_TRUE(forms->isGetDataLoaded());
    // The four boxes still hold their starting texts after the five refused runs.
    EXPECT_EQ(texts(), QStringList({"", "", "8241", "100"}));
}

TEST_F(InputWindowTest, EnterInATextBoxPressesTheButton)
{
    frmGetData& window = input();
    QSignalSpy clicked(window.cmdGenerate, &QPushButton::clicked);
    window.txtYrEst->setFocus();
    // The click is counted at once, without any wait, unlike the Alt+G case.
    QTest::keyClick(window.txtYrEst, Qt::Key_Return);
    EXPECT_EQ(clicked.size(), 1);
}

// The window shows a refused run's message in the warning box, and the
// document stays as it was.
TEST_F(InputWindowTest, ARefusedRunShowsItsMessageInTheWarningBox)
{
    document().replaceDocumentText("Notes");
    // The four values are picked so that the run is refused with the year message below.
    fillIn("Eldoria", "2000", "1000", "5");
    input().cmdGenerate->click();
    const platform::MessageBoxSpec warning{"Year established must be lower than current year", "Warning",
                                           platform::MsgIcon::Stop, platform::MsgButtons::Ok,
                                           platform::MsgResult::Ok};
    ASSERT_EQ(prompts.messageBoxes.size(), 1u);
    EXPECT_EQ(prompts.messageBoxes[0], warning);
    // After the refusal the window stays loaded and the document keeps its "Notes" text.
    EXPECT_TRUE(forms->isGetDataLoaded());
    EXPECT_EQ(document().documentText(), "Notes");
}

} // namespace
