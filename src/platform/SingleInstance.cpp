#include "platform/SingleInstance.h"

#include "platform/LinePlace.h"

#include "platform/Error.h"
#include "platform/HandOverClient.h"
#include "platform/HandOverWire.h"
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

// What the running instance allows at once. A starting process sends its names at once:
// a peer that stays silent this long is dropped, and when too many are connected the one
// connected longest makes room, so that idle connections never keep a start out.
constexpr int kMaxPeers = 8;
constexpr int kIdleMs = 5000;
constexpr int kPeerMs = 10000;

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool peerIsThisUser(qintptr descriptor) {
    ucred cred{};
    socklen_t length = sizeof cred;
    const int fd = static_cast<int>(descriptor);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
    return length == sizeof cred && cred.uid == ::geteuid();
}

}  // namespace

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

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
    // The server and its peers go with their thread.
    if (thread_) {
        thread_->quit();
        thread_->wait();
    }
}

QString SingleInstance::LockPath() { return Paths::RuntimeFolder() + kLockName; }

QString SingleInstance::SocketPath() {
    return Paths::RuntimeFolder() + QLatin1StringView(handover::kSocketName);
}

QStringList SingleInstance::AbsoluteArguments(const QStringList& args) {
    const QDir here = QDir::current();
    QStringList files;
    for (const QString& arg : args) {
        if (ParseLinePlace(arg))
            files << arg;  // where the next file opens
        else if (!arg.isEmpty())
            files << QDir::cleanPath(here.absoluteFilePath(arg));
    }
    return files;
}

SingleInstance::Outcome SingleInstance::Start(const QStringList& absoluteFiles, int lockWaitMs,
                                              int receiptMs) {
    const Outcome asked = Ask(absoluteFiles, lockWaitMs, receiptMs);
    return asked == Outcome::Primary ? Serve() : asked;
}

SingleInstance::Outcome SingleInstance::Ask(const QStringList& absoluteFiles, int lockWaitMs,
                                            int receiptMs) {
    error_.clear();
    if (thread_ || lock_) return Outcome::Primary;
    try {
        auto lock = std::make_unique<InstanceLock>();
        if (!lock->take(LockPath(), lockWaitMs)) return Outcome::TimedOut;
        const QByteArray message = handover::Encode(absoluteFiles);
        std::string reason;
        switch (handover::Deliver(QFile::encodeName(SocketPath()).toStdString(),
                                  std::string_view(message.constData(), size_t(message.size())),
                                  handover::kConnectMs, receiptMs, &reason)) {
            case handover::Delivery::Taken:
                return Outcome::HandedOver;
            case handover::Delivery::Nobody:
                lock_ = std::move(lock);  // held until Serve listens
                return Outcome::Primary;
            case handover::Delivery::Unanswered:
                error_ = QStringLiteral(
                             "The running Scrivlet did not answer within %1 seconds; the files "
                             "were not handed over")
                             .arg(receiptMs / 1000);
                return Outcome::Failed;
            case handover::Delivery::Failed:
                error_ = QStringLiteral("Cannot reach the running Scrivlet: ") +
                         QString::fromLocal8Bit(reason);
                return Outcome::Failed;
        }
    } catch (const Error& e) {
        error_ = e.message();
    }
    return Outcome::Failed;
}

SingleInstance::Outcome SingleInstance::Serve() {
    if (thread_) return Outcome::Primary;
    if (!lock_) {
        error_ = QStringLiteral("The instance lock was not taken");
        return Outcome::Failed;
    }
    const std::unique_ptr<InstanceLock> lock = std::move(lock_);
    try {
        return becomePrimary(SocketPath());
    } catch (const Error& e) {
        error_ = e.message();
        return Outcome::Failed;
    }
}

SingleInstance::Outcome SingleInstance::becomePrimary(const QString& socketPath) {
    QLocalServer::removeServer(socketPath);
    // The socket is served on a thread of its own: a window busy for a while (loading a big
    // file) still takes a hand-over at once, and opens the files when it is free again.
    auto thread = std::make_unique<QThread>();
    thread->setObjectName(QStringLiteral("single instance"));
    auto* server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->moveToThread(thread.get());
    connect(thread.get(), &QThread::finished, server, &QObject::deleteLater);
    thread->start();
    bool ok = false;
    QMetaObject::invokeMethod(
        server,
        [&] {
            ok = server->listen(socketPath);
            if (!ok) {
                error_ = QStringLiteral("Cannot listen on %1: %2")
                             .arg(socketPath, server->errorString());
                return;
            }
            connect(server, &QLocalServer::newConnection, server,
                    [this, server] { acceptPeers(*server); });
        },
        Qt::BlockingQueuedConnection);
    thread_ = std::move(thread);
    if (!ok) {
        thread_->quit();
        thread_->wait();
        thread_.reset();
        return Outcome::Failed;
    }
    return Outcome::Primary;
}

// On the server's thread.
void SingleInstance::acceptPeers(QLocalServer& server) {
    while (QLocalSocket* socket = server.nextPendingConnection()) {
        // The socket is private to the user already; a peer of another user is refused anyway.
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // In the order they connected: the first is the one connected longest.
        QList<QLocalSocket*> live;
        for (QLocalSocket* peer : server.findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly))
            if (peer != socket && peer->state() == QLocalSocket::ConnectedState) live << peer;
        for (qsizetype i = 0; i + kMaxPeers <= live.size(); ++i) live[i]->abort();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kPeerMs, socket, [socket] { socket->abort(); });
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
        idle->start(kIdleMs);
        auto reader = std::make_shared<handover::Reader>();
        const auto read = [this, socket, reader, idle] {
            idle->start(kIdleMs);
            const auto result = reader->Feed(socket->readAll());
            if (result == handover::Reader::Result::More) return;
            // One batch per connection: whatever follows it is not read.
            disconnect(socket, &QLocalSocket::readyRead, socket, nullptr);
            idle->stop();
            if (result == handover::Reader::Result::Refused) {
                socket->abort();
                return;
            }
            // Queued in order on the window's thread, then acknowledged: the receipt says the
            // files were taken, not that they opened (the running window reports that).
            QMetaObject::invokeMethod(
                this, [this, files = reader->TakeFiles()] { emit FilesReceived(files); },
                Qt::QueuedConnection);
            socket->write(handover::kReceipt);
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, socket, read);
        if (socket->bytesAvailable() > 0) read();
    }
}

}  // namespace platform
