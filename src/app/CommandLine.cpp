#include "app/CommandLine.h"

namespace app {
namespace {

const char* const kHelp =
    "Usage: scrivlet [OPTION]... [FILE]...\n"
    "A tabbed text and source-code editor. Opens each FILE in its own tab; when Scrivlet\n"
    "is already running, hands the files to its window and ends.\n"
    "\n"
    "  -h, --help     show this help and end\n"
    "      --version  show the version and end\n"
    "      --         end of the options: every argument after it is a file,\n"
    "                 even one whose name starts with '-'\n"
    "\n"
    "Exit status: 0 when the window ran or took the files, 1 when Scrivlet could not\n"
    "start or reach the running one, 2 for an unknown option.\n";

}  // namespace

CommandLine CommandLine::Parse(const QStringList& arguments) {
    CommandLine line;
    bool options = true;
    for (const QString& argument : arguments) {
        // A lone "-" is a name, as with the usual tools; Scrivlet reads no standard input.
        if (!options || !argument.startsWith(u'-') || argument == u"-") {
            line.files << argument;
        } else if (argument == u"--") {
            options = false;
        } else if (argument == u"-h" || argument == u"--help") {
            return {Action::Help, {}, QString::fromLatin1(kHelp)};
        } else if (argument == u"--version") {
            return {Action::Version, {}, QStringLiteral("Scrivlet " SCRIVLET_VERSION "\n")};
        } else {
            return {Action::Refuse,
                    {},
                    QStringLiteral("scrivlet: unknown option '%1' (a file of that name opens "
                                   "as: scrivlet -- %1; all options: scrivlet --help)\n")
                        .arg(argument)};
        }
    }
    return line;
}

}  // namespace app
