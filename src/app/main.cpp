#include "app/CommandLine.h"
#include "app/Program.h"
#include "platform/ProgramFile.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    platform::TakeFrontDoorFromEnvironment();
    // Read before Qt sees the arguments: --help and --version need no display, and Qt's own
    // options (-style, -platform, ...) would otherwise swallow files of those names.
    const app::CommandLine line = app::CommandLine::FromArgv(argc, argv);
    if (line.action != app::CommandLine::Action::Run) {
        std::FILE* out = line.action == app::CommandLine::Action::Refuse ? stderr : stdout;
        std::fputs(qPrintable(line.text), out);
        return line.ExitCode();
    }

    // A running Scrivlet is asked to take the files before anything graphical is loaded, so
    // that a second start costs what a small command-line tool does.
    auto instance = std::make_unique<platform::SingleInstance>();
    const auto asked = instance->Ask(platform::SingleInstance::AbsoluteArguments(line.files));
    using Outcome = platform::SingleInstance::Outcome;
    if ((asked == Outcome::HandedOver && line.refused.isEmpty()) || asked == Outcome::TimedOut)
        return 0;

    // Qt gets its own options, and only those.
    std::vector<QByteArray> qtArguments{QByteArray(argv[0])};
    for (const QString& argument : line.qtArguments)
        qtArguments.push_back(QFile::encodeName(argument));
    std::vector<char*> qtArgv;
    for (QByteArray& argument : qtArguments) qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = int(qtArguments.size());
    QApplication app(qtArgc, qtArgv.data());
    const int code = app::RunProgram(line, *instance, asked);
    instance.reset();  // its server thread ends while the application object still exists
    return code;
}
