#include "app/CommandLine.h"
#include "app/Program.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    // Read before Qt sees the arguments: --help and --version need no display, and Qt's own
    // options (-style, -platform, ...) would otherwise swallow files of those names.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
    const app::CommandLine line = app::CommandLine::Parse(arguments);
    if (line.action != app::CommandLine::Action::Run) {
        std::FILE* out = line.action == app::CommandLine::Action::Refuse ? stderr : stdout;
        std::fputs(qPrintable(line.text), out);
        return line.ExitCode();
    }

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return app::RunProgram(line.files);
}
