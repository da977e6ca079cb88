#include "platform/SingleInstance.h"

#include "platform/Error.h"
#include "platform/Paths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace platform {
namespace {

const char* const kLockName = "ScrivletInstanceMutex";
const char* const kSocketName = "scrivletOpenDoc";

// How long a starting process waits for the running one.
constexpr int kConnectMs = 2000;
constexpr int kReceiptMs = 5000;

// What the running instance accepts from one peer, so a bad peer cannot exhaust it.
constexpr qsizetype kMaxLineBytes = 64 * 1024;
constexpr qsizetype kMaxBatchBytes = 8 * 1024 * 1024;
constexpr qsizetype kMaxFiles = 20000;
constexpr int kMaxPeers = 8;
constexpr int kPeerMs = 10000;

const QByteArray kReceipt = QByteArrayLiteral("OK\n");

// One name per line: a backslash and a line break inside a name are escaped, so a plain
// name travels as it is.
QByteArray escapeName(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 1);
    for (const char c : utf8) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

QString unescapeName(QByteArrayView line) {
    QByteArray out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == 'n')) {
            out += line[++i] == 'n' ? '\n' : '\\';
        } else {
            out += c;
        }
    }
    return QString::fromUtf8(out);
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The instance lock: an flock on a file in the private runtime folder. A holder that dies
// releases it with its descriptor.
class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Throws Error when the lock file cannot be opened; false on time-out.
    bool take(const QString& path, int waitMs) {
        const QByteArray native = QFile::encodeName(path);
        fd_ = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) throw Error(QStringLiteral("Cannot open %1: %2").arg(path, systemError()));
        const QDeadlineTimer deadline(std::max(waitMs, 0));
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
            if (errno != EWOULDBLOCK && errno != EINTR)
                throw Error(QStringLiteral("Cannot lock %1: %2").arg(path, systemError()));
            const qint64 left = deadline.remainingTime();
            if (left <= 0) return false;
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 10)));
        }
    }

private:
    int fd_ = -1;
};

bool peerIsThisUser(qintptr descriptor) {
    ucred cred{};
    socklen_t length = sizeof cred;
    const int fd = static_cast<int>(descriptor);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
    return length == sizeof cred && cred.uid == ::geteuid();
}

}  // namespace

namespace instance_wire {

ReadResult Receive(PeerState& peer, QByteArrayView chunk) {
    peer.received += chunk.size();
    if (peer.received > kMaxBatchBytes) return ReadResult::Refused;
    peer.pending += chunk;
    qsizetype start = 0;
    for (qsizetype end; (end = peer.pending.indexOf('\n', start)) >= 0; start = end + 1) {
        const QByteArrayView line(peer.pending.constData() + start, end - start);
        if (line.size() > kMaxLineBytes) return ReadResult::Refused;
        if (line.isEmpty()) return ReadResult::Complete;
        if (peer.files.size() >= kMaxFiles) return ReadResult::Refused;
        peer.files << unescapeName(line);
    }
    peer.pending.remove(0, start);
    return peer.pending.size() > kMaxLineBytes ? ReadResult::Refused : ReadResult::More;
}

}  // namespace instance_wire

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::LockPath() { return Paths::RuntimeFolder() + kLockName; }

QString SingleInstance::SocketPath() { return Paths::RuntimeFolder() + kSocketName; }

QStringList SingleInstance::AbsoluteArguments(const QStringList& args) {
    const QDir here = QDir::current();
    QStringList files;
    for (const QString& arg : args) {
        if (!arg.isEmpty()) files << QDir::cleanPath(here.absoluteFilePath(arg));
    }
    return files;
}

SingleInstance::Outcome SingleInstance::Start(const QStringList& absoluteFiles, int lockWaitMs) {
    error_.clear();
    if (server_) return Outcome::Primary;
    try {
        InstanceLock lock;
        if (!lock.take(LockPath(), lockWaitMs)) return Outcome::TimedOut;
        const QString socketPath = SocketPath();
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(kConnectMs)) return handOver(socket, absoluteFiles);
        // Nobody listens (no socket, or one left by a crashed run): this start is the one.
        // Any other failure may be a live instance that is busy: never take its place then.
        const bool nobody = socket.error() == QLocalSocket::ServerNotFoundError ||
                            socket.error() == QLocalSocket::ConnectionRefusedError;
        if (nobody) return becomePrimary(socketPath);
        error_ = QStringLiteral("Cannot reach the running Scrivlet: ") + socket.errorString();
        return Outcome::Failed;
    } catch (const Error& e) {
        error_ = e.message();
        return Outcome::Failed;
    }
}

SingleInstance::Outcome SingleInstance::becomePrimary(const QString& socketPath) {
    QLocalServer::removeServer(socketPath);
    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath)) {
        error_ = QStringLiteral("Cannot listen on %1: %2").arg(socketPath, server->errorString());
        return Outcome::Failed;
    }
    server_ = server.release();
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptPeers);
    return Outcome::Primary;
}

SingleInstance::Outcome SingleInstance::handOver(QLocalSocket& socket, const QStringList& files) {
    QByteArray message;
    for (const QString& file : files) {
        if (!file.isEmpty()) message += escapeName(file) + '\n';
    }
    message += '\n';

    const QDeadlineTimer deadline(kReceiptMs);
    const auto left = [&] {
        return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0));
    };
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(left())) break;
    }
    QByteArray reply;
    while (socket.bytesToWrite() == 0 && reply.size() < kReceipt.size()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(left())) break;
        reply += socket.read(kReceipt.size() - reply.size());
    }
    if (reply == kReceipt) return Outcome::HandedOver;
    error_ = QStringLiteral("The running Scrivlet did not accept the files");
    return Outcome::Failed;
}

void SingleInstance::acceptPeers() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // The socket is private to the user already; a peer of another user is refused anyway.
        const auto peers = server_->findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly);
        if (!peerIsThisUser(socket->socketDescriptor()) || peers.size() > kMaxPeers) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kPeerMs, socket, [socket] { socket->abort(); });
        auto peer = std::make_shared<instance_wire::PeerState>();
        const auto read = [this, socket, peer] {
            if (peer->done) {
                socket->readAll();
                return;
            }
            using instance_wire::ReadResult;
            switch (instance_wire::Receive(*peer, socket->readAll())) {
                case ReadResult::More:
                    return;
                case ReadResult::Refused:
                    socket->abort();
                    return;
                case ReadResult::Complete:
                    break;
            }
            peer->done = true;
            socket->write(kReceipt);
            socket->disconnectFromServer();
            // Emitted from the event loop, never from inside the socket's own signal: the
            // receiver may run a modal dialog, and the sender must not wait for it.
            QMetaObject::invokeMethod(
                this, [this, files = std::move(peer->files)] { emit FilesReceived(files); },
                Qt::QueuedConnection);
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        if (socket->bytesAvailable() > 0) read();
    }
}

}  // namespace platform
