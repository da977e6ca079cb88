// Runs the program as its entry does and types SCRIVLET_PROBE_TYPE into every document it
// opens and into a new untitled one, then opens a message box that stays open. Prints
// "typed" once the text is in and "dialog: <text>" when the box opens, so a test can end
// the program at the moment it wants.
#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/Session.h"
#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "ui/Dialogs.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

class HeldDialogs : public ui::Dialogs {
public:
    int exec(QDialog& dialog) override {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        say(QStringLiteral("dialog: ") + (box ? box->text() : dialog.windowTitle()));
        QEventLoop loop;
        loop.exec();
        return QMessageBox::Ok;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::Dialogs::install(std::make_unique<HeldDialogs>());
    const QString typed = qEnvironmentVariable("SCRIVLET_PROBE_TYPE");
    return app::RunProgram(
        app::CommandLine::FromArgv(argc, argv), [&](app::TSession& session, app::TForm1&) {
            documents::TDocumentTabs& tabs = session.Documents();
            QObject::connect(&tabs, &documents::TDocumentTabs::Opened,
                             [&](documents::eSyntaxMemo* memo) { memo->InsertText(typed); });
            QTimer::singleShot(0, &tabs, [&tabs] {
                tabs.NewDocument();
                say(QStringLiteral("typed"));
                if (qEnvironmentVariableIsSet("SCRIVLET_PROBE_BOX"))
                    ui::Inform(QStringLiteral("probe box"));
            });
        });
}
