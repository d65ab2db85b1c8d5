#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "qt/dialogs.h"
#include "qt/directory_window_view.h"
#include "qt/main_window_view.h"
#include "qt/qt_text.h"
#include "qt/viewer_window_view.h"
#include "qt/window_look.h"
#include "ui/command_line.h"

int main(int argc, char* argv[]) {
    // Answered before the windows' system is asked for, so they need no display.
    const talmiro::DesktopOptions options =
        talmiro::ParseDesktopArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.Error.empty()) {
        std::fprintf(stderr, "talmiro: %s\n", options.Error.c_str());
        return 2;
    }
    if (options.Help || options.Version) {
        std::fputs((options.Help ? talmiro::DesktopUsage() : talmiro::DesktopVersion()).c_str(),
                   stdout);
        return 0;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talmiro"));
    QApplication::setWindowIcon(talmiro::ProgramIcon());
    // The program ends on "Exit" or the main window's close box, and only once a run is over.
    QApplication::setQuitOnLastWindowClosed(false);

    talmiro::QtDialogs dialogs;
    talmiro::SystemClock clock;
    talmiro::TForm1 Form1(dialogs, clock);
    talmiro::TForm2 Form2(dialogs, talmiro::ToBytes(Form1.Edit2->text()));
    talmiro::TForm3 Form3;
    dialogs.SetOwners(&Form1, &Form2, &Form3);
    Form1.Behaviour().SetExchangeLayout(options.Exchange);
    Form1.AttachWindows(Form2, Form3);
    QObject::connect(&Form1, &talmiro::TForm1::ProgramEnds, &application, &QApplication::quit);

    Form1.show();
    return QApplication::exec();
}
