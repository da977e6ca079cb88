// For scripts/soak_session.sh: a scripted session of the real window that is killed at a
// random moment, and the check of what the kill left.
//   session_soak run FOLDER                  types into FOLDER/a.txt and an untitled
//       document, pastes, saves, writes workspaces, scraps, todo notes and options, with
//       auto-save every second; each step is journalled in FOLDER/journal once done
//   session_soak resume FOLDER               the same session going on after a kill: the
//       start restores what the recovery question offers and the steps continue in the
//       restored documents
//   session_soak check FOLDER KILL_MS SLACK_MS [trim]   what the next start would find:
//       the files whole, every workspace, scrap and note journalled before the kill, and
//       every line typed more than SLACK_MS before the kill in the file or its listed
//       recovery copy; "trim" then drops from the journal the lines the kill took (lost
//       within the slack), so that a resumed session is judged by what it restored
// The check prints one word per loss (torn, text, untitled, workspace, scrap, note,
// settings) and exits 1 when there is any.
#include "app/Session.h"
#include "app/TForm1.h"
#include "documents/Backups.h"
#include "documents/DocumentTabs.h"
#include "documents/TodoFile.h"
#include "documents/eSyntaxMemo.h"
#include "features/scrapbook/Scrapbooks.h"
#include "features/workspaces/WorkSpaces.h"
#include "platform/Paths.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include "ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One step: its number, what it did, when it was done.
struct Step {
    long n = 0;
    char kind = 0;
    qint64 ms = 0;
};

QByteArray journalLine(const Step& step) {
    return QByteArray::number(qlonglong(step.n)) + ' ' + step.kind + ' ' +
           QByteArray::number(step.ms) + '\n';
}

QList<Step> readJournal(const QString& folder) {
    QList<Step> journal;
    for (const QByteArray& line : readAll(folder + "/journal").split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts[1].size() == 1)
            journal << Step{parts[0].toLong(), parts[1][0], parts[2].toLongLong()};
    }
    return journal;
}

// A user who takes what every box proposes: the recovery question restores.
class DefaultAnswers : public ui::Dialogs {
public:
    int exec(QDialog& dialog) override {
        std::fprintf(stderr, "answered: %s\n", qPrintable(ui::ScriptedDialogs::describe(dialog)));
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            return box->defaultButton() ? int(box->standardButton(box->defaultButton()))
                                        : int(QMessageBox::Ok);
        return QDialog::Accepted;
    }
};

int run(const QString& folder, bool resume) {
    const QString a = folder + "/a.txt";
    ui::Dialogs::install(std::make_unique<DefaultAnswers>());
    app::TSession session;
    app::TForm1 form(session);
    form.FormCreate(resume ? QStringList() : QStringList{a});
    settings::TSettings& settings = form.Settings();
    settings.ShowTipsAtStart = false;
    settings.AutoSaveOn = true;
    settings.pBackUpInterval = 1000;
    form.Backups()->ArmTimer();
    documents::TDocumentTabs& tabs = *form.Documents();
    documents::eSyntaxMemo* doc = nullptr;
    documents::eSyntaxMemo* untitled = nullptr;
    for (documents::eSyntaxMemo* memo : tabs.Documents()) {
        if (memo->FileName == a) doc = memo;
        if (memo->FileName.isEmpty()) untitled = memo;
    }
    if (!doc) {
        tabs.Open(a);
        doc = tabs.CurrentMemo();
    }
    if (!untitled) {
        tabs.NewDocument();
        untitled = tabs.CurrentMemo();
    }
    if (!doc || !untitled || doc->FileName != a) return 2;
    QAction* paste = form.findChild<QAction*>(QStringLiteral("PasteAction"));

    const int journal = ::open(QFile::encodeName(folder + "/journal").constData(),
                               O_WRONLY | O_CREAT | O_APPEND, 0600);
    auto done = [journal](long n, char kind) {
        const QByteArray line = journalLine({n, kind, QDateTime::currentMSecsSinceEpoch()});
        [[maybe_unused]] const ssize_t written = ::write(journal, line.constData(), line.size());
    };
    auto typeAtEnd = [](documents::eSyntaxMemo* memo, const QString& text) {
        memo->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        memo->InsertText(text);
    };
    const QList<Step> before = readJournal(folder);
    long n = before.isEmpty() ? 0 : before.last().n + 1;
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        ++n;
        try {
            switch (n % 10) {
                case 0:
                case 1:
                case 2:
                    typeAtEnd(doc, QStringLiteral("a%1\n").arg(n));
                    done(n, 'a');
                    break;
                case 3:
                case 4:
                    typeAtEnd(untitled, QStringLiteral("u%1\n").arg(n));
                    done(n, 'u');
                    break;
                case 5:
                    tabs.ActivateDocument(tabs.IndexOf(doc));
                    doc->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
                    QApplication::clipboard()->setText(QStringLiteral("a%1\n").arg(n));
                    if (paste->isEnabled())
                        paste->trigger();
                    else
                        doc->paste();
                    if (doc->Bytes().endsWith("a" + QByteArray::number(qlonglong(n)) + "\n"))
                        done(n, 'a');
                    else
                        std::fprintf(stderr, "step %ld: nothing pasted\n", n);
                    break;
                case 6:
                    if (tabs.Save(doc).Saved()) done(n, 's');
                    break;
                case 7: {
                    workspaces::TWorkSpaces store;
                    store.OpenFile(workspaces::TWorkSpaces::ProgramFile());
                    if (store.WriteWorkSpace(QStringLiteral("W%1").arg(n), {a})) done(n, 'w');
                    break;
                }
                case 8: {
                    scrapbook::Tscrapbooks store;
                    store.OpenFile(platform::Paths::ProgramFolder() + "scrapbook.ini");
                    if (!store.ScrapbookExists("Soak")) store.CreateScrapbook("Soak");
                    store.WriteScrap("Soak", QStringLiteral("c%1").arg(n),
                                     QStringLiteral("scrap %1").arg(n));
                    done(n, 'c');
                    break;
                }
                case 9:
                    doc->TodoList().append({QStringLiteral("t%1").arg(n), false});
                    documents::SaveTodoItems(doc);
                    done(n, 't');
                    settings.RightMarginShown = !settings.RightMarginShown;
                    settings::SaveSettings(settings, form);
                    done(n, 'o');
                    break;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "step %ld: %s\n", n, e.what());
        }
    });
    steps.start(20);
    return QApplication::exec();
}

int check(const QString& folder, qint64 killMs, qint64 slackMs, bool trim) {
    QList<Step> journal = readJournal(folder);
    const QString a = folder + "/a.txt";
    QString aCopy, uCopy;
    const QString log =
        QString::fromUtf8(readAll(platform::Paths::ProgramFolder() + "Scrivlet.log"));
    for (const documents::TBackups::Entry& entry : documents::TBackups::ParseLog(log)) {
        if (!QFile::exists(entry.copy)) continue;  // saved since: the file holds its text
        (entry.original == a ? aCopy : uCopy) = entry.copy;
    }
    QStringList losses;
    // A text is whole when it is the lines of some first steps of its kind, in order; it
    // is short when it lacks one typed before the cut-off.
    auto judge = [&](const QByteArray& text, char kind, const char* loss) {
        QByteArray expected;
        qsizetype needed = 0;
        bool whole = text.isEmpty();
        for (const Step& step : journal) {
            if (step.kind != kind) continue;
            expected += kind + QByteArray::number(qlonglong(step.n)) + '\n';
            if (step.ms < killMs - slackMs) needed = expected.size();
            whole = whole || text == expected;
        }
        if (!whole)
            losses << "torn";
        else if (text.size() < needed && loss)
            losses << loss;
    };
    const QByteArray file = readAll(a);
    judge(file, 'a', nullptr);  // the file alone is whole, whatever it lacks
    const QByteArray aText = aCopy.isEmpty() ? file : readAll(aCopy);
    const QByteArray uText = uCopy.isEmpty() ? QByteArray() : readAll(uCopy);
    judge(aText, 'a', "text");
    judge(uText, 'u', "untitled");
    const QByteArray workspaces = readAll(platform::Paths::ProgramFolder() + "workspaces.ini");
    const QByteArray scraps = readAll(platform::Paths::ProgramFolder() + "scrapbook.ini");
    const QByteArray todo = readAll(platform::Paths::ProgramFolder() + "todo.ini");
    bool settingsWritten = false;
    for (const Step& step : journal) {
        const QByteArray n = QByteArray::number(qlonglong(step.n));
        if (step.kind == 'w' && !workspaces.contains("[W" + n + "]")) losses << "workspace";
        if (step.kind == 'c' && !scraps.contains("c" + n + "=")) losses << "scrap";
        if (step.kind == 't' && !todo.contains("t" + n)) losses << "note";
        settingsWritten = settingsWritten || step.kind == 'o';
    }
    const QByteArray hive = readAll(platform::Paths::HiveFolder() + "user.reg");
    if (settingsWritten && !hive.contains("\"Version\"=")) losses << "settings";
    losses.removeDuplicates();
    if (trim) {
        // What the next start restores is what the session goes on from.
        qsizetype aLines = aText.count('\n'), uLines = uText.count('\n');
        QByteArray kept;
        for (const Step& step : journal) {
            if (step.kind == 'a' && aLines-- <= 0) continue;
            if (step.kind == 'u' && uLines-- <= 0) continue;
            kept += journalLine(step);
        }
        QSaveFile out(folder + "/journal");
        if (!out.open(QIODevice::WriteOnly) || out.write(kept) != kept.size() || !out.commit())
            std::fprintf(stderr, "cannot trim the journal: %s\n", qPrintable(out.errorString()));
    }
    std::printf("steps %lld %s\n", qlonglong(journal.size()),
                losses.isEmpty() ? "ok" : qPrintable(losses.join(' ')));
    return losses.isEmpty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && (args[1] == "run" || args[1] == "resume"))
        return run(args[2], args[1] == "resume");
    if ((args.size() == 5 || (args.size() == 6 && args[5] == "trim")) && args[1] == "check")
        return check(args[2], args[3].toLongLong(), args[4].toLongLong(), args.size() == 6);
    std::fprintf(stderr,
                 "usage: session_soak run|resume FOLDER | check FOLDER KILL_MS SLACK_MS [trim]\n");
    return 2;
}
