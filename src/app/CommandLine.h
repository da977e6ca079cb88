#pragma once

#include <QString>
#include <QStringList>

namespace app {

// What the command line asks for. Options may stand anywhere before "--"; every other
// argument, and everything after "--", is a file. Qt's own options (-style, -platform,
// -reverse, ...) are set aside for Qt; "+LINE[:COLUMN]" says where the next file opens.
struct CommandLine {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    // As given, for Run; a "+LINE[:COLUMN]" stands before the file it places. A file whose
    // name reads as such a place (given after "--") is written "./+12".
    QStringList files;
    QStringList qtArguments;  // for Qt, without the program name
    QString text;             // what to print: the help, the version line or the refusal
    // For Run: why some named files cannot be opened at all (their names do not reach
    // the program as text). Each is a whole message; those files are not in files.
    QStringList refused;

    // The arguments without the program name.
    static CommandLine Parse(const QStringList& arguments);
    // The process's own arguments as bytes, with the program name: names that are not
    // valid UTF-8 (or lie in a folder whose name is not) end up in refused.
    static CommandLine FromArgv(int argc, const char* const* argv);
    // The exit code of an action that ends the program before the window (not for Run).
    int ExitCode() const { return action == Action::Refuse ? 2 : 0; }
};

}  // namespace app
