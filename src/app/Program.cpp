#include "app/Program.h"

#include "app/Session.h"
#include "app/TForm1.h"
#include "platform/SingleInstance.h"
#include "platform/Termination.h"
#include "ui/MessageBoxes.h"

#include <QApplication>

#include <cstdio>

namespace app {

int RunProgram(const QStringList& arguments,
               const std::function<void(TSession&, TForm1&)>& beforeStart) {
    QApplication::setApplicationName(QStringLiteral("Scrivlet"));
    QApplication::setApplicationDisplayName(QStringLiteral("Scrivlet"));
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

    TSession session;
    TForm1 form(session);
    // Both before the start-up steps: their message boxes must not lose a hand-over
    // or a request to end.
    QObject::connect(&instance, &platform::SingleInstance::FilesReceived, &form, &TForm1::HandOver);
    platform::OnTerminationRequest(&form, [&form] { form.close(); });
    if (beforeStart) beforeStart(session, form);
    form.FormCreate(files);
    form.show();
    return QApplication::exec();
}

}  // namespace app
