/*
 * Turns the program's arguments into a CommandLine. Before "--", each argument is checked in turn:
 * a "+LINE[:COLUMN]" is held for the next file, Qt's options are set aside with their values, and
 * anything else starting with '-' ends parsing with a refusal. Help and version also end parsing
 * at once, with their text. Every other argument is a file. Parse works on text alone. FromArgv
 * also keeps each argument's bytes: a relative name is joined to the working folder, and the name
 * is kept only if platform::NameIsCarried accepts it; otherwise its message goes to refused.
 */
#include "app/CommandLine.h"

#include "platform/FileNames.h"
#include "platform/LinePlace.h"

#include <QFile>

#include <unistd.h>
#include <utility>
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
    "  +LINE[:COLUMN] open the next FILE with the caret on that line (and column)\n"
    "\n"
    "Qt's options, as every Qt program takes them (also written --style or -style=NAME):\n"
    "  -style NAME             widget style, for example Fusion\n"
    "  -stylesheet FILE        style sheet for the widgets\n"
    "  -platform NAME[:OPTS]   window system plug-in: xcb, wayland, offscreen, ...\n"
    "  -platformtheme NAME     platform theme plug-in\n"
    "  -platformpluginpath DIR folder of the platform plug-ins\n"
    "  -plugin NAME            load an input plug-in\n"
    "  -reverse                lay the window out right to left\n"
    "  -display DISPLAY        X display to use\n"
    "  -qwindowgeometry GEOM   size and place of the window, as WxH+X+Y\n"
    "  -qwindowtitle TITLE     title of the window\n"
    "  -qwindowicon FILE       icon of the window\n"
    "  -session ID             restore from a desktop session\n"
    "  -widgetcount            print the number of widgets left at the end\n"
    "  -nograb, -dograb        keep the mouse and keyboard ungrabbed or grabbed\n"
    "  -sync                   run the X connection synchronously (debugging)\n"
    "\n"
    "Exit status: 0 when the window ran or took the files, 1 when Scrivlet could not\n"
    "start, reach the running one or take a file's name, 2 for an unknown option.\n";

// Qt's own options: those that take a value, and those that stand alone.
const char* const kQtValued[] = {
    "style",       "stylesheet", "platform",        "platformtheme", "platformpluginpath", "plugin",
    "display",     "geometry",   "qwindowgeometry", "title",         "qwindowtitle",       "icon",
    "qwindowicon", "name",       "session"};
const char* const kQtSwitches[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The name of a Qt option without its dashes and value ("--style=x" gives "style"), or
// nothing when the argument is none.
QString QtOptionName(const QString& argument, bool* valued) {
    // One or two leading dashes are dropped, so "-style" and "--style" give the same name;
    // "---style" keeps a dash and matches nothing.
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    // Without '=', indexOf gives -1 and left(-1) keeps the whole name.
    name = name.left(name.indexOf(u'='));
    for (const char* option : kQtValued)
        if (name == QLatin1String(option)) {
            *valued = true;
            return name;
        }
    for (const char* option : kQtSwitches)
        if (name == QLatin1String(option) && !argument.contains(u'=')) {
            *valued = false;
            return name;
        }
    return {};
}

// The braces follow the member order of CommandLine: action, files, qtArguments, text, refused.
CommandLine Refusal(const QString& text) { return {CommandLine::Action::Refuse, {}, {}, text, {}}; }

// The arguments, and for each its bytes where known.
CommandLine parse(const QStringList& arguments, const std::vector<QByteArray>* raw) {
    using Action = CommandLine::Action;
    CommandLine line;
    bool options = true;
    QByteArray folder;
    QString place;  // a "+LINE[:COLUMN]" waiting for its file
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        bool valued = false;
        // A place is recognised only while options are still read; after "--" an argument such as
        // "+12" is a file, written "./+12" below.
        if (options && platform::ParseLinePlace(argument)) {
            // A second place before any file replaces the first.
            place = argument;
            continue;
        }
        // A lone "-" is a name, as with the usual tools; Scrivlet reads no standard input.
        if (!options || !argument.startsWith(u'-') || argument == u"-") {
            // raw holds the bytes at the same index as arguments, since FromArgv fills both in
            // step.
            QByteArray path = raw ? (*raw)[size_t(i)] : QByteArray();
            // The working folder is read only when the first relative name needs it, and then
            // reused.
            if (raw && !path.isEmpty() && !path.startsWith('/')) {
                if (folder.isEmpty()) {
                    std::vector<char> buffer(4096);
                    if (::getcwd(buffer.data(), buffer.size())) folder = buffer.data();
                }
                path = folder + '/' + path;
            }
            // Without bytes (Parse), every name is taken; with them, only a name that
            // NameIsCarried accepts is taken, together with its waiting place.
            if (!raw || platform::NameIsCarried(path)) {
                // std::exchange moves the waiting place in just before its file and empties it.
                if (!place.isEmpty()) line.files << std::exchange(place, {});
                line.files << (platform::ParseLinePlace(argument) ? "./" + argument : argument);
            } else {
                line.refused << platform::NameNotCarried(path);
                // The place meant for a refused file is dropped too, so it does not attach to the
                // next file.
                place.clear();
            }
        } else if (argument == u"--") {
            options = false;
        } else if (argument == u"-h" || argument == u"--help") {
            return {Action::Help, {}, {}, QString::fromLatin1(kHelp), {}};
        } else if (argument == u"--version") {
            return {Action::Version, {}, {}, QStringLiteral("Scrivlet " SCRIVLET_VERSION "\n"), {}};
        } else if (const QString name = QtOptionName(argument, &valued); !name.isEmpty()) {
            // The option is kept as written; a valued one without '=' also takes the next argument
            // as its value, whatever it looks like.
            line.qtArguments << argument;
            if (valued && !argument.contains(u'=')) {
                // A valued option as the last argument has nothing to take, so it is refused.
                if (i + 1 == arguments.size())
                    return Refusal(
                        QStringLiteral("scrivlet: option '%1' needs a value\n").arg(argument));
                line.qtArguments << arguments[++i];
            }
        } else {
            return Refusal(QStringLiteral("scrivlet: unknown option '%1' (a file of that name "
                                          "opens as: scrivlet -- %1; all options: scrivlet "
                                          "--help)\n")
                               .arg(argument));
        }
    }
    // A place left without a file is refused rather than silently dropped.
    if (!place.isEmpty())
        return Refusal(QStringLiteral("scrivlet: '%1' names no file after it (a file of that "
                                      "name opens as: scrivlet -- %1)\n")
                           .arg(place));
    return line;
}

}  // namespace

// With no bytes, names are neither made absolute nor checked, so refused stays empty.
CommandLine CommandLine::Parse(const QStringList& arguments) { return parse(arguments, nullptr); }

// argv[0] is skipped; each argument's text comes from QFile::decodeName, while raw keeps its bytes
// for the checks in parse.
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
