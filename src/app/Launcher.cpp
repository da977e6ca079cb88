// The program's front door. A start while Scrivlet runs hands its files to the running
// window and ends; done here with system calls alone, before the program and its graphical
// libraries are loaded, it costs what a small command-line tool does. Whatever this door
// does not take on (the first start, options, "+LINE", names it would have to clean, any
// failure to reach the window) goes on in the program itself, which it becomes by exec:
// same process, same arguments, and the program asks the running window again with its
// full rules (the instance lock, the hand-over's errors).
#include "platform/HandOverClient.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using platform::handover::kSocketName;

bool ValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        unsigned min = 0;
        unsigned code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// A path that cleaning would leave as it is: no empty, "." or ".." part, no slash at the end.
bool Clean(std::string_view path) {
    if (path.empty() || path.back() == '/') return path == "/";
    std::size_t start = path.front() == '/' ? 1 : 0;
    for (;;) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == path.size()) return true;
        start = end + 1;
    }
}

std::optional<std::string> SocketPath() {
    std::string folder;
    if (const char* home = std::getenv("SCRIVLET_HOME"); home && *home) {
        folder = std::string(home) + "/run";
    } else if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        folder = std::string(run) + "/scrivlet";
    } else {
        return std::nullopt;  // the shared fallback folder is checked by the program
    }
    if (folder.front() != '/' || !Clean(folder)) return std::nullopt;
    return folder + '/' + std::string(kSocketName);
}

// The names as the program would send them, made absolute. Nothing when an argument is
// one this door leaves to the program.
std::optional<std::string> Message(int argc, char** argv) {
    std::string folder;
    std::string message;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.empty()) continue;
        if (argument.front() == '-' || argument.front() == '+' || !ValidUtf8(argument) ||
            !Clean(argument))
            return std::nullopt;
        std::string path;
        if (argument.front() == '/') {
            path = argument;
        } else {
            if (folder.empty()) {
                std::vector<char> buffer(PATH_MAX);
                if (!::getcwd(buffer.data(), buffer.size())) return std::nullopt;
                folder = buffer.data();
                if (!ValidUtf8(folder) || !Clean(folder) || folder.front() != '/')
                    return std::nullopt;
                if (folder != "/") folder += '/';
            }
            path = folder + std::string(argument);
        }
        platform::handover::AppendName(message, path);
    }
    return message + '\n';
}

// This door's own file, and the program: beside it in a build, in its own folder once
// installed (found from this door's place, so that an install under any prefix works).
std::string SelfPath() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), PATH_MAX);
    return n > 0 ? std::string(buffer.data(), std::size_t(n)) : std::string();
}

std::string ProgramPath(const std::string& self) {
    if (self.empty()) return SCRIVLET_PROGRAM_INSTALLED;
    const std::string folder = self.substr(0, self.rfind('/') + 1);
    for (const std::string& path :
         {folder + SCRIVLET_PROGRAM_NAME, folder + SCRIVLET_PROGRAM_FROM_BIN})
        if (::access(path.c_str(), X_OK) == 0) return path;
    return SCRIVLET_PROGRAM_INSTALLED;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<std::string> socketPath = SocketPath();
    const std::optional<std::string> message = socketPath ? Message(argc, argv) : std::nullopt;
    // Whatever else the running window answers (nothing runs, it belongs to another user,
    // no receipt came), the program asks again and reports.
    std::string reason;
    if (message &&
        platform::handover::Deliver(*socketPath, *message, platform::handover::kConnectMs,
                                    platform::handover::kReceiptMs,
                                    &reason) == platform::handover::Delivery::Taken)
        return 0;
    const std::string self = SelfPath();
    const std::string program = ProgramPath(self);
    // So that the desktop entries the program writes start it through this door.
    if (!self.empty()) ::setenv("SCRIVLET_FRONT_DOOR", self.c_str(), 1);
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "scrivlet: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}
