/*
 * Starts the Qt desktop program: it reads the arguments, builds the dialogs and windows as locals
 * of main, makes them known to one another and runs the event loop until the main window reports
 * the program's end. Wrong arguments or a request for help or the version return before any window
 * is built.
 */
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "qt/dialogs.h"
#include "qt/directory_window_view.h"
#include "qt/main_window_view.h"
#include "qt/missing_window_view.h"
#include "qt/qt_text.h"
#include "qt/viewer_window_view.h"
#include "qt/window_look.h"
#include "ui/command_line.h"

int main(int argc, char* argv[]) {
    // Answered before the windows' system is asked for, so they need no display.
    const talmiro::DesktopOptions options =
        talmiro::ParseDesktopArguments(std::vector<std::string>(argv + 1, argv + argc));
    // Tested first, so a command line with both an error and a request for help ends with 2.
    if (!options.Error.empty()) {
        std::fprintf(stderr, "talmiro: %s\n", options.Error.c_str());
        return 2;
    }
    if (options.Help || options.Version) {
        std::fputs((options.Help ? talmiro::DesktopUsage() : talmiro::DesktopVersion()).c_str(),
                   stdout);
        return 0;
    }

    // Has to exist before the icon and the windows, as Qt builds no widget without it.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talmiro"));
    QApplication::setWindowIcon(talmiro::ProgramIcon());
    // The program ends on "Exit" or the main window's close box, and only once a run is over.
    QApplication::setQuitOnLastWindowClosed(false);

    // Built before the windows that take it by reference, and so destroyed after them.
    talmiro::QtDialogs dialogs;
    talmiro::SystemClock clock;
    talmiro::QtMainWindow mainWindow(dialogs, clock);
    talmiro::QtDirectoryWindow directoryWindow(
        dialogs, talmiro::ToBytes(mainWindow.sourceDirectory->text()));
    talmiro::QtViewerWindow viewer;
    talmiro::QtMissingWindow missingWindow(dialogs);
    // The windows need the dialogs in their constructors, so the owners can be set only now.
    dialogs.SetOwners(&mainWindow, &directoryWindow, &viewer);
    dialogs.SetMissingWindow(&missingWindow);
    mainWindow.Behaviour().SetExchangeLayout(options.Exchange);
    mainWindow.Behaviour().SetOutputDirectory(options.Output);
    mainWindow.AttachWindows(directoryWindow, viewer);
    mainWindow.AttachMissingWindow(missingWindow);
    QObject::connect(&mainWindow, &talmiro::QtMainWindow::ProgramEnds, &application,
                     &QApplication::quit);

    mainWindow.show();
    return QApplication::exec();
}
