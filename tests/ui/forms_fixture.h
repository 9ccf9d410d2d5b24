#pragma once

// The program's two windows on stand-in prompts, clipboard and random
// sequence, for the widget tests.

#include "document_window/frm_results.h"
#include "engine/module1.h"
#include "app_shell/forms.h"
#include "input_window/frm_get_data.h"

#include "fake_clipboard.h"
#include "scripted_prompts.h"
#include "scripted_random.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class FormsTest : public ::testing::Test {
protected:
    test_support::ScriptedPrompts prompts;
    test_support::FakeClipboard clipboard;
    test_support::ScriptedRandom random;
    engine::Module1 module{random};
    std::unique_ptr<app_shell::Forms> forms =
        std::make_unique<app_shell::Forms>(prompts, clipboard, module);
    QSignalSpy allUnloaded{forms.get(), &app_shell::Forms::allUnloaded};

    // The program's start-up, waited for until the input window is active.
    void startUp()
    {
        forms->startUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&forms->results()));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&forms->getData()));
    }

    // Lets the windows closed so far be destroyed, as the event loop does.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    input_window::frmGetData& input() { return forms->getData(); }
    document_window::frmResults& document() { return forms->results(); }

    // The four texts of the input window, then the button.
    void fillIn(const QString& name, const QString& established, const QString& current,
                const QString& increment)
    {
        input().txtName->setText(name);
        input().txtYrEst->setText(established);
        input().txtYrCurr->setText(current);
        input().txtIncr->setText(increment);
    }

    QStringList texts()
    {
        return {input().txtName->text(), input().txtYrEst->text(), input().txtYrCurr->text(),
                input().txtIncr->text()};
    }
};
