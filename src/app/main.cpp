#include "app/CommandLine.h"
#include "app/Program.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // Read before Qt sees the arguments: --help and --version need no display, and Qt's own
    // options (-style, -platform, ...) would otherwise swallow files of those names.
    const app::CommandLine line = app::CommandLine::FromArgv(argc, argv);
    if (line.action != app::CommandLine::Action::Run) {
        std::FILE* out = line.action == app::CommandLine::Action::Refuse ? stderr : stdout;
        std::fputs(qPrintable(line.text), out);
        return line.ExitCode();
    }

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return app::RunProgram(line);
}
