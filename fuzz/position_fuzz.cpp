// The stored window position: any text is either refused with an error or puts the
// window, at a usable size, on the screen.
#include "FuzzSupport.h"

#include "platform/Error.h"
#include "settings/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_position";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QWidget* window = new QWidget;
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(10, 10, 300, 200);
    try {
        settings::ApplyWindowPosition(*window, QString::fromUtf8(fuzz::Bytes(data, size)));
    } catch (const platform::Error&) {
        return 0;
    }
    const QRect r = window->normalGeometry();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    if (r.width() < 100 || r.height() < 50 || !available.contains(r))
        fuzz::Fail(
            "the window is not placed on the screen",
            QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
    // What is written back reads again as the same place.
    const QString stored = settings::FormatWindowPosition(*window);
    settings::ApplyWindowPosition(*window, stored);
    if (settings::FormatWindowPosition(*window) != stored)
        fuzz::Fail("a stored position moves the window", stored);
    return 0;
}
