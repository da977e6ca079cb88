/*
 * Keeps one process-wide Shell in a function-local static: instance() creates a DesktopShell on
 * first use unless install() has already put another shell there. DesktopShell passes each request
 * to launch(), which returns at once and reports only whether the helper program was found and
 * started. The helper's exit is handled later, in a finished slot that logs its error output and
 * reports a failure through Notice. RecordingShell stores each call and answers with its
 * configured result.
 */
#include "platform/Shell.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace platform {
namespace {

// A function-local static, so it is built on first use, and install() and instance() share the
// same slot.
std::unique_ptr<Shell>& current() {
    static std::unique_ptr<Shell> shell;
    return shell;
}

// What a helper said last on its error output is kept, within bounds: a browser that
// xdg-open runs in the foreground may talk for as long as it runs.
constexpr qsizetype kKeptErrorOutput = 4096;

bool fail(QString* reason, const QString& why) {
    if (reason) *reason = why;
    return false;
}

// Starts a desktop helper; its exit status, once it ends, says whether the hand-off
// went through.
bool launch(const QString& program, const QStringList& arguments, const QString& subject,
            QString* reason) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return fail(reason, QStringLiteral("%1 is not installed (it comes with the package "
                                           "xdg-utils).")
                                .arg(program));
    // Parented to the application so the process outlives this call; it deletes itself when it
    // finishes, or is deleted below if it cannot start.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(path);
    process->setArguments(arguments);
    process->setStandardOutputFile(QProcess::nullDevice());
    // Shared by both slots, so the error output gathered while the helper runs is still there when
    // it finishes.
    auto said = std::make_shared<QByteArray>();
    QObject::connect(process, &QProcess::readyReadStandardError, process, [process, said] {
        *said += process->readAllStandardError();
        // Keeps only the tail: 5000 bytes read shrink to their last 4096.
        if (said->size() > kKeptErrorOutput) *said = said->right(kKeptErrorOutput);
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, said, program, subject](int code, QProcess::ExitStatus status) {
                         *said += process->readAllStandardError();
                         process->deleteLater();
                         // Only a normal exit with a nonzero code is reported; a crash or exit
                         // code 0 is not.
                         if (status != QProcess::NormalExit || code == 0) return;
                         // Its last word is the verdict; what it tried on the way is logged.
                         const QString output = QString::fromLocal8Bit(*said).trimmed();
                         if (!output.isEmpty())
                             qCInfo(lcPlatform).noquote() << program << "said:" << output;
                         // The last line of the output becomes the reason: "tried a\nno handler"
                         // gives "no handler".
                         QString detail = output.section(u'\n', -1).trimmed();
                         if (detail.isEmpty()) detail = QStringLiteral("exit code %1").arg(code);
                         Notice(QStringLiteral("%1 could not hand %2 to a program: %3")
                                    .arg(program, subject, detail));
                     });
    process->start();
    // Blocks the caller for up to 10 seconds.
    if (!process->waitForStarted(10000)) {
        const QString why = process->errorString();
        delete process;
        return fail(reason, QStringLiteral("%1 could not be started: %2").arg(program, why));
    }
    return true;
}

}  // namespace

Shell& Shell::instance() {
    auto& s = current();
    if (!s) s = std::make_unique<DesktopShell>();
    return *s;
}

// Returns the old shell so a caller can put it back; installing null makes the next instance()
// create a DesktopShell.
std::unique_ptr<Shell> Shell::install(std::unique_ptr<Shell> shell) {
    auto previous = std::move(current());
    current() = std::move(shell);
    return previous;
}

bool DesktopShell::openUrl(const QUrl& url, QString* reason) {
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString();
    return launch(QStringLiteral("xdg-open"), {target}, target, reason);
}

bool DesktopShell::mailAttachment(const QString& fileName, QString* reason) {
    return launch(QStringLiteral("xdg-email"), {QStringLiteral("--attach"), fileName}, fileName,
                  reason);
}

bool RecordingShell::openUrl(const QUrl& url, QString* reason) {
    calls.push_back({QStringLiteral("open"), url.toString()});
    // With result false, fail() copies failure into reason and the call returns false.
    return result || fail(reason, failure);
}

bool RecordingShell::mailAttachment(const QString& fileName, QString* reason) {
    calls.push_back({QStringLiteral("mail"), fileName});
    return result || fail(reason, failure);
}

}  // namespace platform
