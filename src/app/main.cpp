#include "app/TForm1.h"
#include "platform/SingleInstance.h"
#include "platform/Termination.h"
#include "ui/MessageBoxes.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scrivlet"));
    QApplication::setApplicationDisplayName(QStringLiteral("Scrivlet"));

    ui::InstallNoticeBoxes();

    // One running Scrivlet per user: a second start hands its files over and ends.
    platform::SingleInstance instance;
    const QStringList files = platform::SingleInstance::AbsoluteArguments(QApplication::arguments().mid(1));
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

    app::TForm1 form(files);
    QObject::connect(&instance, &platform::SingleInstance::FilesReceived, &form, &app::TForm1::HandOver);
    platform::OnTerminationRequest(&form, [&form] { form.close(); });
    form.show();
    return QApplication::exec();
}
