#pragma once

#include <QString>
#include <exception>

namespace platform {

// Failures travel as exceptions inside commands; each carries the exact text the
// user is to see.
class Error : public std::exception {
public:
    explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A file could not be opened for reading.
class EFOpenError : public Error {
public:
    using Error::Error;
    static EFOpenError ForFile(const QString& fileName) {
        return EFOpenError(QStringLiteral("File '%1' cannot be opened for reading").arg(fileName));
    }
};

// A file could not be created or written.
class EFCreateError : public Error {
public:
    using Error::Error;
    static EFCreateError ForFile(const QString& fileName, const QString& reason) {
        return EFCreateError(Text(fileName, reason));
    }

protected:
    static QString Text(const QString& fileName, const QString& reason) {
        return QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason);
    }
};

// The file could be opened for writing, but writing it failed (a full disk, an I/O
// error): another try may succeed.
class EFWriteError : public EFCreateError {
public:
    using EFCreateError::EFCreateError;
    static EFWriteError ForFile(const QString& fileName, const QString& reason) {
        return EFWriteError(Text(fileName, reason));
    }
};

}  // namespace platform
