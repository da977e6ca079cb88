// For scripts/soak_save.sh: saves and auto-saves one document over and over until it is
// killed, and checks afterwards what a kill left behind.
//   save_loop run FILE MIB     generation after generation: auto-save run, then save
//   save_loop check PATH       PATH holds one complete generation (exit 0) or not (1)
//   save_loop save FILE        opens FILE, saves it once (the next save after a kill)
// Every generation is the same line repeated, so a torn or mixed file shows.
#include "documents/Backups.h"
#include "documents/DocumentTabs.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "platform/Paths.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

namespace {

class Window : public documents::IMainWindow {
public:
    void SetStatusMessage(const QString& text) override {
        if (!text.isEmpty() && text != documents::TBackups::kMakingBackups)
            std::fprintf(stderr, "status: %s\n", qPrintable(text));
    }
    void ShowError(const QString& text) override {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    void SelectExplorerFolder(const QString&) override {}
};

QByteArray line(long generation) {
    return QByteArray("generation ") + QByteArray::number(generation).rightJustified(10, '0') +
           " of the soak text, the same line again and again\n";
}

QByteArray text(long generation, long bytes) {
    const QByteArray one = line(generation);
    QByteArray all;
    all.reserve(bytes + one.size());
    while (all.size() < bytes) all += one;
    return all;
}

int check(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 2;
    const QByteArray bytes = file.readAll();
    const long generation = bytes.mid(11, 10).toLong();
    const QByteArray one = line(generation);
    if (bytes.isEmpty() || bytes.size() % one.size() != 0) return 1;
    for (qsizetype at = 0; at < bytes.size(); at += one.size())
        if (bytes.mid(at, one.size()) != one) return 1;
    std::printf("%ld\n", generation);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() >= 3 && args[1] == "check") return check(args[2]);
    if (args.size() < 3) return 2;

    Window window;
    settings::TSettings settings;
    documents::TDocumentTabs tabs(&window, &settings);
    documents::TBackups backups(tabs, window, settings,
                                platform::Paths::ProgramFolder() + QStringLiteral("Scrivlet.log"));
    if (!tabs.OpenDocument(args[2])) return 2;
    documents::eSyntaxMemo* memo = tabs.CurrentMemo();
    if (args[1] == "save") {
        return tabs.Save(memo).Saved() ? 0 : 1;
    }
    const long bytes = args.value(3).toLong() << 20;
    for (long generation = 1;; ++generation) {
        memo->setText(QString::fromLatin1(text(generation, bytes)));
        backups.AutoSaveDocuments();
        backups.WaitForWrites();
        if (!tabs.Save(memo).Saved()) return 1;
    }
}
