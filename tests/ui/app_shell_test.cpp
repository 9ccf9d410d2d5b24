// The program's start: the application set-up, the windows opened by
// start(), and the end of the event loop when the last window is unloaded.

#include "app_shell/app_shell.h"
#include "document_window/frm_results.h"
#include "input_window/frm_get_data.h"

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The application made by the test main(); the cast assumes the run's single application object is
// a QApplication.
QApplication& App()
{
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

TEST(AppShell, ConstructingItSetsTheApplicationUpAndOpensNoWindow)
{
    // Set to true first, so the check below shows that the shell's constructor turns it off rather
    // than finding it already off.
    QGuiApplication::setQuitOnLastWindowClosed(true);

    app_shell::AppShell shell(App());

    EXPECT_EQ(QCoreApplication::applicationName(), "Yearsmith");
    EXPECT_EQ(QGuiApplication::desktopFileName(), "org.yearsmith.Yearsmith");
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_FALSE(shell.forms().isResultsLoaded());
    EXPECT_FALSE(shell.forms().isGetDataLoaded());
}

TEST(AppShell, TheIconComesOnceTheWindowsHavePainted)
{
    // Cleared, so the wait below can only succeed through an icon that the shell sets after
    // start().
    QGuiApplication::setWindowIcon(QIcon());
    app_shell::AppShell shell(App());
    shell.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell.forms().results()));

    // The icon is waited for, not read at once, because it only arrives after the windows have
    // painted.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QGuiApplication::windowIcon().isNull(); }));
    const QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(64, 64)));
    EXPECT_TRUE(sizes.contains(QSize(256, 256)));
}

TEST(AppShell, StartShowsTheInputWindowInFrontOfTheDocument)
{
    app_shell::AppShell shell(App());
    shell.start();

    app_shell::Forms& forms = shell.forms();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&forms.results()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forms.getData()));
    EXPECT_EQ(QApplication::focusWidget(), forms.getData().txtName);
}

TEST(AppShell, TheEventLoopEndsWhenTheLastWindowIsUnloaded)
{
    app_shell::AppShell shell(App());
    shell.start();
    // The closes are posted so that they run inside exec() below; the document window closes one
    // turn later, so the loop must outlive the first close.
    QTimer::singleShot(0, [&] {
        shell.forms().getData().close();  // the document window still keeps it running
        QTimer::singleShot(0, [&] { shell.forms().results().close(); });
    });
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stuck.start(10000);

    // quitOnLastWindowClosed is off, so only the shell ends the loop with 0; the ten-second guard
    // ends it with 1 instead of letting the test hang.
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the event loop did not end";
    EXPECT_FALSE(shell.forms().isResultsLoaded());
    EXPECT_FALSE(shell.forms().isGetDataLoaded());
}

} // namespace
