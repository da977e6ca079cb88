// For scripts/soak_big.sh: the real window on a large document, ended by a signal at a random
// moment of an edit, a big paste, a save and the auto-save runs around them.
//   big_soak prepare OLD NEW MIB   OLD: MIB MiB of lines; NEW: OLD after the run's edit,
//                                  paste and save
//   big_soak run FILE              opens FILE (a copy of OLD), types the edit at its end,
//       pastes $SOAK_PASTE_MIB MiB with Ctrl+V, saves (File, Save), auto-save every second; each
//       step ("typed", "pasting", "pasted", "saving", "saved", and "copied" once a recovery
//       copy holding the edit is listed) is journalled with its time in $SCRIVLET_HOME/journal
// The script checks the files the signal left.
#include "app/Session.h"
#include "app/TForm1.h"
#include "documents/Backups.h"
#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "platform/Paths.h"
#include "platform/Termination.h"
#include "settings/Settings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>

namespace {

const QByteArray kEdit = "the edit typed before the signal\n";

// Of $SOAK_PASTE_MIB MiB (8 by default: over the 4 MiB that a paste takes at once).
QByteArray pasteText() {
    const qsizetype bytes = qsizetype(qEnvironmentVariableIntValue("SOAK_PASTE_MIB") ?: 8) << 20;
    QByteArray text;
    text.reserve(bytes + 64);
    for (int i = 0; text.size() < bytes; ++i)
        text += "pasted line " + QByteArray::number(i).rightJustified(9, '0') + '\n';
    return text;
}

int prepare(const QString& oldPath, const QString& newPath, qint64 mib) {
    QFile old(oldPath);
    if (!old.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 2;
    QByteArray block;
    for (int i = 0; block.size() < (1 << 20); ++i)
        block += "old line " + QByteArray::number(i).rightJustified(9, '0') +
                 " of the document as it stands on disk\n";
    for (qint64 written = 0; written < (mib << 20); written += block.size())
        if (old.write(block) != block.size()) return 2;
    old.close();
    if (!QFile::copy(oldPath, newPath)) return 2;
    QFile fresh(newPath);
    if (!fresh.open(QIODevice::Append)) return 2;
    return fresh.write(kEdit + pasteText()) > 0 && fresh.flush() ? 0 : 2;
}

int run(const QString& path) {
    app::TSession session;
    app::TForm1 form(session);
    platform::OnTerminationRequest(&form, [&form] { form.EndBySignal(); });
    form.FormCreate({path});
    if (form.Ending()) return 0;
    settings::TSettings& settings = form.Settings();
    settings.ShowTipsAtStart = false;
    settings.AutoSaveOn = true;
    settings.pBackUpInterval = 1000;
    form.Backups()->ArmTimer();
    documents::TDocumentTabs& tabs = *form.Documents();
    documents::eSyntaxMemo* doc = tabs.CurrentMemo();
    if (!doc || doc->FileName != QFileInfo(path).absoluteFilePath()) return 2;

    const int journal =
        ::open(QFile::encodeName(platform::Paths::ProgramFolder() + "journal").constData(),
               O_WRONLY | O_CREAT | O_APPEND, 0600);
    auto note = [journal](const char* what) {
        const QByteArray line =
            what + (' ' + QByteArray::number(QDateTime::currentMSecsSinceEpoch())) + '\n';
        [[maybe_unused]] const ssize_t written = ::write(journal, line.constData(), line.size());
    };
    // A copy holding the edit is listed: the log names it for the file, and it is long enough.
    const QString log = platform::Paths::ProgramFolder() + "Scrivlet.log";
    const qint64 withEdit = QFileInfo(path).size() + kEdit.size();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly)) return;
        for (const auto& entry : documents::TBackups::ParseLog(QString::fromUtf8(file.readAll())))
            if (entry.original == doc->FileName && QFileInfo(entry.copy).size() >= withEdit) {
                note("copied");
                watch.stop();
            }
    });
    QApplication::clipboard()->setText(QString::fromLatin1(pasteText()));
    QTimer::singleShot(0, [&] {
        doc->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        doc->InsertText(QString::fromLatin1(kEdit));
        note("typed");
        watch.start(20);
        note("pasting");
        QKeyEvent ctrlV(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(doc, &ctrlV);
        note("pasted");
        // Asked to end during the paste: the user's next command never comes.
        if (form.Ending()) return;
        note("saving");
        form.findChild<QAction*>(QStringLiteral("FileSaveAction"))->trigger();
        note(doc->Modified() ? "not saved" : "saved");
    });
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 5 && args[1] == "prepare")
        return prepare(args[2], args[3], args[4].toLong());
    if (args.size() == 3 && args[1] == "run") return run(args[2]);
    std::fprintf(stderr, "usage: big_soak prepare OLD NEW MIB | run FILE\n");
    return 2;
}
