#include "app/Program.h"

#include "app/CommandLine.h"

#include "app/AppLog.h"
#include "app/Session.h"
#include "app/TForm1.h"
#include "platform/SingleInstance.h"
#include "platform/Termination.h"
#include "ui/MessageBoxes.h"
#include "ui/Pictures.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace app {

namespace {

// A failure of the start itself, for a user who started the program from a menu as well as
// for one at a terminal.
void reportStartFailure(const QString& text, const QString& detail = {}) {
    std::fprintf(stderr, "scrivlet: %s\n", qPrintable(detail.isEmpty() ? text : detail));
    ui::ShowError(text, detail);
}

}  // namespace

int RunProgram(const CommandLine& line,
               const std::function<void(TSession&, TForm1&)>& beforeStart) {
    platform::SingleInstance instance;
    const auto asked = instance.Ask(platform::SingleInstance::AbsoluteArguments(line.files));
    return RunProgram(line, instance, asked, beforeStart);
}

int RunProgram(const CommandLine& line, platform::SingleInstance& instance,
               platform::SingleInstance::Outcome asked,
               const std::function<void(TSession&, TForm1&)>& beforeStart) {
    QApplication::setApplicationName(QStringLiteral("Scrivlet"));
    QApplication::setApplicationDisplayName(QStringLiteral("Scrivlet"));
    QApplication::setApplicationVersion(QStringLiteral(SCRIVLET_VERSION));
    ui::InstallNoticeBoxes();

    const QStringList files = platform::SingleInstance::AbsoluteArguments(line.files);
    const QString refused = line.refused.join(u'\n');
    if (asked == platform::SingleInstance::Outcome::Primary) asked = instance.Serve();
    switch (asked) {
        case platform::SingleInstance::Outcome::HandedOver:
            if (refused.isEmpty()) return 0;
            reportStartFailure(refused);
            return 1;
        case platform::SingleInstance::Outcome::TimedOut:
            return 0;
        case platform::SingleInstance::Outcome::Failed:
            reportStartFailure(QStringLiteral("Scrivlet could not start"), instance.ErrorString());
            return 1;
        case platform::SingleInstance::Outcome::Primary:
            break;
    }

    // The installed desktop entry: Wayland takes it as the window's app id, and docks and
    // task bars find the icon and the name through it.
    QGuiApplication::setDesktopFileName(QStringLiteral("scrivlet"));
    QApplication::setWindowIcon(ui::ApplicationIcon());
    if (QApplication::windowIcon().pixmap(32).isNull()) {
        qCWarning(lcApp) << "Qt's SVG plug-in is missing (Debian package libqt6svg6): the "
                            "window icon and the tool-bar pictures cannot be drawn";
    }

    TSession session;
    TForm1 form(session);
    // Both before the start-up steps: their message boxes must not lose a hand-over
    // or a request to end.
    QObject::connect(&instance, &platform::SingleInstance::FilesReceived, &form, &TForm1::HandOver);
    platform::OnTerminationRequest(&form, [&form] { form.EndBySignal(); });
    if (beforeStart) beforeStart(session, form);
    form.FormCreate(files);
    // Asked to end during the start-up: its event loops are over already.
    if (form.Ending()) return 0;
    form.show();
    // From the event loop, like the other start-up boxes: a request to end meanwhile ends it.
    if (!refused.isEmpty()) QTimer::singleShot(0, &form, [refused] { ui::ShowError(refused); });
    return QApplication::exec();
}

}  // namespace app
