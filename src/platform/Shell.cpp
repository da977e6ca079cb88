#include "platform/Shell.h"

#include <QDesktopServices>
#include <QProcess>

namespace platform {
namespace {
std::unique_ptr<Shell>& current() {
    static std::unique_ptr<Shell> shell;
    return shell;
}
}  // namespace

Shell& Shell::instance() {
    auto& s = current();
    if (!s) s = std::make_unique<DesktopShell>();
    return *s;
}

std::unique_ptr<Shell> Shell::install(std::unique_ptr<Shell> shell) {
    auto previous = std::move(current());
    current() = std::move(shell);
    return previous;
}

bool DesktopShell::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool DesktopShell::mailAttachment(const QString& fileName) {
    return QProcess::startDetached(QStringLiteral("xdg-email"),
                                   {QStringLiteral("--attach"), fileName});
}

bool RecordingShell::openUrl(const QUrl& url) {
    calls.push_back({QStringLiteral("open"), url.toString()});
    return result;
}

bool RecordingShell::mailAttachment(const QString& fileName) {
    calls.push_back({QStringLiteral("mail"), fileName});
    return result;
}

}  // namespace platform
