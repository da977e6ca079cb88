#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace platform {

// The hand-over as the running instance reads it: one name per line (UTF-8, "\\" and "\n"
// escaped), an empty line ends the batch. Apart from the socket so that it can be fuzzed.
namespace instance_wire {

// What one sender has delivered so far.
struct PeerState {
    QByteArray pending;
    QStringList files;
    qsizetype received = 0;
    bool done = false;
};

enum class ReadResult { More, Complete, Refused };

// Takes the next chunk read from the sender: the batch is complete, needs more, or breaks
// a limit (the sender is then dropped).
ReadResult Receive(PeerState& peer, QByteArrayView chunk);

}  // namespace instance_wire

// One running Scrivlet per user. A starting process takes the instance lock, hands its files
// to the running instance over a user-only local socket, or becomes the running instance
// itself. The lock and the socket live in Paths::RuntimeFolder().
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
    Outcome Start(const QStringList& absoluteFiles, int lockWaitMs = 10000);

    // Why the last Start failed, for the user.
    QString ErrorString() const { return error_; }

    // Each argument made absolute against this process's working folder (clean path, not
    // canonical). Empty arguments name no file and are dropped.
    static QStringList AbsoluteArguments(const QStringList& args);

    // Where the lock file and the socket are.
    static QString LockPath();
    static QString SocketPath();

signals:
    // On the primary: a second start handed these over (possibly none: then only raise the
    // window).
    void FilesReceived(const QStringList& files);

private:
    Outcome becomePrimary(const QString& socketPath);
    Outcome handOver(QLocalSocket& socket, const QStringList& files);
    void acceptPeers();

    QLocalServer* server_ = nullptr;
    QString error_;
};

}  // namespace platform
