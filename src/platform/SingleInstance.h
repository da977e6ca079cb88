#pragma once

#include "platform/HandOverClient.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QThread;

namespace platform {

class InstanceLock;

// One running Scrivlet per user. A starting process takes the instance lock, hands its files
// to the running instance over a user-only local socket, or becomes the running instance
// itself. The lock and the socket live in Paths::RuntimeFolder(); the running instance
// serves the socket on a thread of its own (the wire format: HandOverWire.h).
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Primary, HandedOver, TimedOut, Failed };

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the instance lock (waiting at most lockWaitMs; on time-out returns TimedOut,
    // nothing sent). If a running instance answers on the socket, sends it the files (already
    // absolute) and waits for its receipt: HandedOver. Otherwise removes a stale socket, starts
    // listening and returns Primary. The lock is released only once the server listens, so
    // two starting processes can never both become primary.
    // The running instance has receiptMs to take the files.
    static constexpr int kReceiptMs = handover::kReceiptMs;
    Outcome Start(const QStringList& absoluteFiles, int lockWaitMs = 10000,
                  int receiptMs = kReceiptMs);

    // Start in two halves, so that a second start asks before anything graphical is loaded
    // (Ask needs no application object): Ask takes the lock and hands the files over when
    // an instance answers; when none does it returns Primary with the lock still held, and
    // Serve, once the application object exists, starts listening and lets the lock go.
    Outcome Ask(const QStringList& absoluteFiles, int lockWaitMs = 10000,
                int receiptMs = kReceiptMs);
    Outcome Serve();

    // Why the last Start failed, for the user.
    QString ErrorString() const { return error_; }

    // Each argument made absolute against this process's working folder (clean path, not
    // canonical). Empty arguments name no file and are dropped; a "+LINE[:COLUMN]" before
    // a file stays as it is.
    static QStringList AbsoluteArguments(const QStringList& args);

    // Where the lock file and the socket are.
    static QString LockPath();
    static QString SocketPath();

signals:
    // On the primary, on the thread that called Start: a second start handed these over
    // (possibly none: then only raise the window). Its receipt is sent already.
    void FilesReceived(const QStringList& files);

private:
    Outcome becomePrimary(const QString& socketPath);
    void acceptPeers(QLocalServer& server);

    std::unique_ptr<InstanceLock> lock_;  // between a first Ask and Serve
    std::unique_ptr<QThread> thread_;     // serves the socket, from the time this is primary
    QString error_;
};

}  // namespace platform
