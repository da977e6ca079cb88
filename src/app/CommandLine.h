#pragma once

#include <QString>
#include <QStringList>

namespace app {

// What the command line asks for. Options may stand anywhere before "--"; every other
// argument, and everything after "--", is a file.
struct CommandLine {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    QStringList files;  // as given, for Run
    QString text;       // what to print: the help, the version line or the refusal

    // The arguments without the program name.
    static CommandLine Parse(const QStringList& arguments);
    // The exit code of an action that ends the program before the window (not for Run).
    int ExitCode() const { return action == Action::Refuse ? 2 : 0; }
};

}  // namespace app
