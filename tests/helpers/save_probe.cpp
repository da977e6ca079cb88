// Saves a file the way a document is saved, for the interrupted-save tests.
//   save_probe PATH MIB
// Writes MIB mebibytes of 'x' to PATH through the atomic writer, in many pieces so that the
// write takes a while; prints "saved" (exit 0) or "failed <why>" (exit 1).
#include "platform/AtomicFile.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) return 2;
    const QByteArray mebibyte(1 << 20, 'x');
    const std::vector<QByteArrayView> pieces(size_t(args[2].toInt()), mebibyte);
    QString reason;
    const bool saved = platform::WriteFileAtomically(args[1], pieces, &reason);
    std::printf("%s\n", saved ? "saved" : qPrintable("failed " + reason));
    return saved ? 0 : 1;
}
