#include "app/Program.h"

#include "app/Session.h"
#include "app/TForm1.h"
#include "platform/Log.h"
#include "platform/SingleInstance.h"
#include "platform/Termination.h"
#include "ui/MessageBoxes.h"
#include "ui/Pictures.h"

#include <QApplication>

#include <cstdio>

namespace app {

int RunProgram(const QStringList& arguments,
               const std::function<void(TSession&, TForm1&)>& beforeStart) {
    QApplication::setApplicationName(QStringLiteral("Scrivlet"));
    QApplication::setApplicationDisplayName(QStringLiteral("Scrivlet"));
    QApplication::setApplicationVersion(QStringLiteral(SCRIVLET_VERSION));
    ui::InstallNoticeBoxes();

    platform::SingleInstance instance;
    const QStringList files = platform::SingleInstance::AbsoluteArguments(arguments);
    switch (instance.Start(files)) {
        case platform::SingleInstance::Outcome::HandedOver:
        case platform::SingleInstance::Outcome::TimedOut:
            return 0;
        case platform::SingleInstance::Outcome::Failed:
            std::fprintf(stderr, "scrivlet: %s\n", qPrintable(instance.ErrorString()));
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
    return QApplication::exec();
}

}  // namespace app
