#pragma once

#include "ui/Dialogs.h"

#include <QByteArray>
#include <QMessageBox>
#include <QPalette>
#include <QString>

#include <cstddef>

#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Every test runs with a fresh SCRIVLET_HOME and the scripted dialog seam; these
// helpers reach them.
namespace testsupport {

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

}  // namespace testsupport
