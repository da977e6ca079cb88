/*
 * Keeps each test apart from the others and from the user's own files, and gives tests helpers
 * over files, dialogs, palettes and waiting. A gtest listener, appended once from main, builds
 * per-test state when each test starts and tears it down when it ends: a fresh temporary home with
 * the environment pointed into it, a scripted dialog seam, a recording shell and a snapshot of the
 * tunables. Other translation units register more tunables through AddTunables before the tests
 * start; the snapshot calls each saver and Restore calls each restorer it got back. dialogs() and
 * home() reach that state, so they hold only while a test runs.
 */
#include "common/TestSupport.h"

#include "platform/Shell.h"
#include "ui/Progress.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testsupport {
namespace {

// A function-local static, so a registration from another translation unit's static initializer
// finds the list already built, whatever order the units are initialized in.
std::vector<TunableSaver>& savers() {
    static std::vector<TunableSaver> list;
    return list;
}

// The tunables that tests lower or raise, as they were before the test.
struct Tunables {
    // Each default initializer reads the live value when a Tunables is constructed, which
    // OnTestStart does, so these members hold the values from before the test.
    int showDelay = ui::TProgress::ShowDelay;
    int pumpInterval = ui::TProgress::PumpInterval;
    std::function<void(ui::TProgress&)> watcher = ui::TProgress::Watcher;
    bool raiseHostWindow = ui::TProgress::RaiseHostWindow;
    // Calls every registered saver now, which takes its values, and keeps the restorer each one
    // returns for Restore.
    std::vector<std::function<void()>> restorers = [] {
        std::vector<std::function<void()>> list;
        for (const TunableSaver& save : savers()) list.push_back(save());
        return list;
    }();

    void Restore() const {
        ui::TProgress::ShowDelay = showDelay;
        ui::TProgress::PumpInterval = pumpInterval;
        ui::TProgress::Watcher = watcher;
        ui::TProgress::RaiseHostWindow = raiseHostWindow;
        for (const auto& restore : restorers) restore();
    }
};

// Per-test state, filled in OnTestStart and cleared in OnTestEnd; dialogs points into the seam
// whose ownership went to ui::Dialogs::install.
struct State {
    std::unique_ptr<QTemporaryDir> home;
    ui::ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<Tunables> tunables;
};

State& state() {
    static State s;
    return s;
}

// Gives each test its own SCRIVLET_HOME, HOME and XDG folders, scripted dialogs and recording
// shell, and fails a test that left an expected dialog unanswered; restores the tunables.
class IsolationListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        auto& s = state();
        // Taken first, before anything the test does can change a tunable.
        s.tunables = std::make_unique<Tunables>();
        // A new unique folder each time; the previous test's folder was deleted when its pointer
        // was reset.
        s.home = std::make_unique<QTemporaryDir>();
        qputenv("SCRIVLET_HOME", s.home->path().toUtf8());
        // The desktop's files too: nothing a test does reaches the real user's desktop.
        const QString desk = s.home->path() + QStringLiteral("/desktop-home");
        // The folder exists before HOME points at it.
        QDir().mkpath(desk);
        qputenv("HOME", desk.toUtf8());
        qputenv("XDG_DATA_HOME", (desk + QStringLiteral("/.local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (desk + QStringLiteral("/.config")).toUtf8());
        auto scripted = std::make_unique<ui::ScriptedDialogs>();
        scripted->onUnexpected = [](const QString& what) {
            ADD_FAILURE() << "unexpected " << what.toStdString();
        };
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        s.dialogs = scripted.get();
        ui::Dialogs::install(std::move(scripted));
        platform::Shell::install(std::make_unique<platform::RecordingShell>());
    }
    void OnTestEnd(const testing::TestInfo&) override {
        auto& s = state();
        // Checked before the pointer is cleared; a test that expected two dialogs and saw one
        // fails here with a count of 1.
        if (s.dialogs && s.dialogs->pendingCount() != 0)
            ADD_FAILURE() << s.dialogs->pendingCount() << " expected dialog(s) never shown";
        s.dialogs = nullptr;
        // Destroying the QTemporaryDir deletes the test's home and everything written under it.
        s.home.reset();
        // A test that changed a tunable never changes the next one.
        if (s.tunables) s.tunables->Restore();
        s.tunables.reset();
    }
};

}  // namespace

// Returns true so registration can happen in a namespace-scope initializer, as in const bool added
// = AddTunables(...).
bool AddTunables(TunableSaver save) {
    savers().push_back(std::move(save));
    return true;
}

void installIsolation() {
    testing::UnitTest::GetInstance()->listeners().Append(new IsolationListener);
}

// Valid only while a test runs, between OnTestStart and OnTestEnd.
ui::ScriptedDialogs& dialogs() { return *state().dialogs; }

// The appended '/' lets callers write home() + "def/" for a folder inside the temporary home.
QString home() { return state().home->path() + '/'; }

void expectMessage(const QString& caption, const QString& text,
                   QMessageBox::StandardButton answer) {
    // The handler still answers with the requested button when a check fails, because EXPECT
    // failures do not stop it; the button check tests a flag bit of standardButtons.
    dialogs().expect([=](QDialog& d) {
        auto* box = qobject_cast<QMessageBox*>(&d);
        EXPECT_NE(box, nullptr) << "expected a message box";
        EXPECT_EQ(d.windowTitle(), caption);
        if (box) {
            EXPECT_EQ(box->text(), text);
            EXPECT_TRUE(box->standardButtons() & answer) << "the box has no such button";
        }
        return int(answer);
    });
}

void expectError(const QString& text, const QString& detail) {
    dialogs().expect([=](QDialog& d) {
        auto* box = qobject_cast<QMessageBox*>(&d);
        EXPECT_NE(box, nullptr) << "expected a message box";
        // The caption is fixed, and the box is always answered with Ok.
        EXPECT_EQ(d.windowTitle(), "Scrivlet Error");
        if (box) {
            EXPECT_EQ(box->text(), text);
            EXPECT_EQ(box->informativeText(), detail);
        }
        return int(QMessageBox::Ok);
    });
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    // Parent folders are made first; a failed open or a short write fails the test, but the path
    // is still returned, so the call can feed open(writeFile(...)).
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace testsupport

namespace testsupport {

QPalette PaletteScope::Dark() {
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), base(0x23, 0x23, 0x23), light(0xEE, 0xEE, 0xEE);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, light);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, light);
    p.setColor(QPalette::Text, light);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, light);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(0x2A, 0x82, 0xDA));
    p.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

namespace {

// As the running application does (its event loop is not running in tests).
void SetPalette(const QPalette& palette) {
    QApplication::setPalette(palette);
    for (QWidget* widget : QApplication::allWidgets()) {
        // A fresh event for each widget, sent synchronously, so every existing widget reacts now.
        QEvent changed(QEvent::ApplicationPaletteChange);
        QApplication::sendEvent(widget, &changed);
    }
}

}  // namespace

// before_ is taken in the initializer list, before SetPalette replaces the application palette.
PaletteScope::PaletteScope(bool dark) : before_(QApplication::palette()) {
    SetPalette(dark ? Dark() : QApplication::style()->standardPalette());
}

PaletteScope::~PaletteScope() { SetPalette(before_); }

bool waitUntil(const std::function<bool()>& condition, int ms) {
    QElapsedTimer clock;
    clock.start();
    // The condition is checked before any events run, so one that already holds returns at once;
    // each round processes events for at most 10 ms, then sleeps 2 ms so other threads can run. A
    // timeout returns false without failing the test.
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

QStringList captions(const QList<QAction*>& actions) {
    QStringList list;
    for (const QAction* a : actions) list << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return list;
}

QStringList captions(const QMenu* menu) { return captions(menu->actions()); }

QStringList tabCaptions(const QTabWidget* tabs) {
    QStringList list;
    // Captions come in tab index order.
    for (int i = 0; i < tabs->count(); ++i) list << tabs->tabText(i);
    return list;
}

}  // namespace testsupport
