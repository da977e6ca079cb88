#include "app/CommandLine.h"

#include "platform/FileNames.h"

#include <QFile>

#include <unistd.h>
#include <vector>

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
    "start, reach the running one or take a file's name, 2 for an unknown option.\n";

// The arguments, and for each its bytes where known.
CommandLine parse(const QStringList& arguments, const std::vector<QByteArray>* raw) {
    using Action = CommandLine::Action;
    CommandLine line;
    bool options = true;
    QByteArray folder;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" is a name, as with the usual tools; Scrivlet reads no standard input.
        if (!options || !argument.startsWith(u'-') || argument == u"-") {
            QByteArray path = raw ? (*raw)[size_t(i)] : QByteArray();
            if (raw && !path.isEmpty() && !path.startsWith('/')) {
                if (folder.isEmpty()) {
                    std::vector<char> buffer(4096);
                    if (::getcwd(buffer.data(), buffer.size())) folder = buffer.data();
                }
                path = folder + '/' + path;
            }
            if (!raw || platform::NameIsCarried(path))
                line.files << argument;
            else
                line.refused << platform::NameNotCarried(path);
        } else if (argument == u"--") {
            options = false;
        } else if (argument == u"-h" || argument == u"--help") {
            return {Action::Help, {}, QString::fromLatin1(kHelp), {}};
        } else if (argument == u"--version") {
            return {Action::Version, {}, QStringLiteral("Scrivlet " SCRIVLET_VERSION "\n"), {}};
        } else {
            return {Action::Refuse,
                    {},
                    QStringLiteral("scrivlet: unknown option '%1' (a file of that name opens "
                                   "as: scrivlet -- %1; all options: scrivlet --help)\n")
                        .arg(argument),
                    {}};
        }
    }
    return line;
}

}  // namespace

CommandLine CommandLine::Parse(const QStringList& arguments) { return parse(arguments, nullptr); }

CommandLine CommandLine::FromArgv(int argc, const char* const* argv) {
    QStringList arguments;
    std::vector<QByteArray> raw;
    for (int i = 1; i < argc; ++i) {
        raw.emplace_back(argv[i]);
        arguments << QFile::decodeName(raw.back());
    }
    return parse(arguments, &raw);
}

}  // namespace app
