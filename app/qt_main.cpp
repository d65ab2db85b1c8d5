#include <QApplication>
#include <cstdio>
#include <cstring>

#include "engine/clock.h"
#include "engine/version.h"
#include "qt/Unit1.h"
#include "qt/Unit2.h"
#include "qt/Unit3.h"
#include "qt/dialogs.h"
#include "qt/qt_text.h"
#include "qt/window_look.h"

namespace {

const char kUsage[] =
    "Usage: talmiro [--help] [--version]\n"
    "\n"
    "Rebuilds the check log of a station from the other stations' Cabrillo logs, in\n"
    "windows: choose the directory of the logs, type the call sign (or choose a list of\n"
    "call signs) and press Start. The check logs go into the sub-directory TALMIRO of the\n"
    "directory of the logs. talmiro-cli does the same from the command line.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the program's version and exit\n";

}  // namespace

int main(int argc, char* argv[]) {
    // Answered before the windows' system is asked for, so they need no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("talmiro %s\n", talmiro::kVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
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
    Form1.AttachWindows(Form2, Form3);
    QObject::connect(&Form1, &talmiro::TForm1::ProgramEnds, &application, &QApplication::quit);

    Form1.show();
    return QApplication::exec();
}
