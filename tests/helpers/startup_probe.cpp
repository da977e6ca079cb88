// Runs the program as its entry does, with a dialog seam that holds every message box
// open until the file named by SCRIVLET_PROBE_ANSWER exists. Prints "dialog: <text>" (and
// " / <detail>" when the box has one) when a box opens, and "opened: <file>" and "text:
// <its text, line breaks as \n>" for every document, so a test can follow it.
#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/Session.h"
#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

class HoldingDialogs : public ui::Dialogs {
public:
    int exec(QDialog& dialog) override {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        QString text = box ? box->text() : dialog.windowTitle();
        if (box && !box->informativeText().isEmpty()) text += " / " + box->informativeText();
        say(QStringLiteral("dialog: ") + text);
        const QString answer = qEnvironmentVariable("SCRIVLET_PROBE_ANSWER");
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (QFile::exists(answer)) loop.quit();
        });
        poll.start(20);
        loop.exec();
        return QMessageBox::Ok;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::Dialogs::install(std::make_unique<HoldingDialogs>());
    return app::RunProgram(app::CommandLine::FromArgv(argc, argv), [](app::TSession& session,
                                                                      app::TForm1&) {
        QObject::connect(&session.Documents(), &documents::TDocumentTabs::Opened,
                         [](documents::eSyntaxMemo* memo) {
                             say("opened: " + memo->FileName);
                             say("text: " + QString::fromUtf8(memo->Bytes()).replace('\n', "\\n"));
                         });
    });
}
