#pragma once

#include "ui/Dialogs.h"

#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QPalette>
#include <QString>

#include <cstddef>
#include <functional>

#include <ostream>

class QAction;
class QMenu;
class QTabWidget;

// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Every test runs with a fresh SCRIVLET_HOME and the scripted dialog seam; these
// helpers reach them.
namespace testsupport {

// Layers above the window layer add their tunables: a saver takes their values before each
// test and gives back what puts them back after it.
using TunableSaver = std::function<std::function<void()>()>;
bool AddTunables(TunableSaver save);

// The scripted seam installed for the running test.
ui::ScriptedDialogs& dialogs();

// The temporary SCRIVLET_HOME of the running test (with a trailing "/").
QString home();

// Expects a message box with this caption and text and answers it with a button.
void expectMessage(const QString& caption, const QString& text,
                   QMessageBox::StandardButton answer = QMessageBox::Ok);
// Expects the error box ("Scrivlet Error") with this text and the detail under it.
void expectError(const QString& text, const QString& detail);

// The bytes of a string literal, embedded NULs included.
template <std::size_t N>
QByteArray raw(const char (&literal)[N]) {
    return QByteArray(literal, qsizetype(N - 1));
}

// Writes and reads whole files as bytes.
QString writeFile(const QString& path, const QByteArray& bytes);

// While it lives the application has a dark palette (the usual dark Fusion one) or the
// standard light one; the palette before comes back at its end.
class PaletteScope {
public:
    explicit PaletteScope(bool dark);
    ~PaletteScope();
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;
    static QPalette Dark();

private:
    QPalette before_;
};
QByteArray readFile(const QString& path);

// Lets the program work (events, timers, threads' results) until the condition holds or the
// time is up; the generous default only matters when the test fails.
bool waitUntil(const std::function<bool()>& condition, int ms = 20000);

// What a user reads: the captions of actions ("-" for a separator), of a menu, of tabs.
QStringList captions(const QList<QAction*>& actions);
QStringList captions(const QMenu* menu);
QStringList tabCaptions(const QTabWidget* tabs);

}  // namespace testsupport
