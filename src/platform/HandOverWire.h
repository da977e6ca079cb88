#pragma once

#include "platform/HandOverClient.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace platform::handover {

// What a second start sends the running one: each file name as one line of UTF-8 (a
// backslash and a line break inside a name escaped as "\\" and "\n"), then an empty line.
// The running one answers with the receipt once it has queued the names.
QByteArray Encode(const QStringList& files);
inline const QByteArray kReceipt(kReceiptText.data(), qsizetype(kReceiptText.size()));

// What the running one accepts from one sender, so that a bad peer cannot exhaust it.
constexpr qsizetype kMaxLineBytes = 64 * 1024;
constexpr qsizetype kMaxBatchBytes = 8 * 1024 * 1024;
constexpr qsizetype kMaxFiles = 20000;

// Reads one batch as it arrives, in chunks of any size (the bytes of a hostile peer
// included: this is the function the hand-over fuzzer drives).
class Reader {
public:
    enum class Result { More, Complete, Refused };

    // Takes the next bytes. Once Complete or Refused, further bytes are ignored.
    Result Feed(QByteArrayView chunk);
    // The names read so far; the whole batch once Feed said Complete.
    const QStringList& Files() const { return files_; }
    QStringList TakeFiles() { return std::move(files_); }

private:
    QByteArray pending_;
    QStringList files_;
    qsizetype received_ = 0;
    Result state_ = Result::More;
};

}  // namespace platform::handover
