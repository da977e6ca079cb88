/*
 * Encodes file names into the hand-over message and decodes it chunk by chunk. Reader::Feed splits
 * off complete lines as names and stops at the first empty line. It refuses a batch that exceeds
 * any limit, and that outcome is then sticky.
 */
#include "platform/HandOverWire.h"

namespace platform::handover {
namespace {

QString unescapeName(QByteArrayView line) {
    QByteArray out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A backslash followed by anything else stays as it is.
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == 'n')) {
            out += line[++i] == 'n' ? '\n' : '\\';
        } else {
            out += c;
        }
    }
    return QString::fromUtf8(out);
}

}  // namespace

QByteArray Encode(const QStringList& files) {
    std::string message;
    for (const QString& file : files) {
        // An empty name would end the message early.
        if (!file.isEmpty()) AppendName(message, file.toStdString());
    }
    message += '\n';
    return QByteArray::fromStdString(message);
}

Reader::Result Reader::Feed(QByteArrayView chunk) {
    if (state_ != Result::More) return state_;
    received_ += chunk.size();
    if (received_ > kMaxBatchBytes) return state_ = Result::Refused;
    pending_ += chunk;
    qsizetype start = 0;
    for (qsizetype end; (end = pending_.indexOf('\n', start)) >= 0; start = end + 1) {
        const QByteArrayView line(pending_.constData() + start, end - start);
        if (line.size() > kMaxLineBytes) return state_ = Result::Refused;
        if (line.isEmpty()) {
            pending_.clear();
            return state_ = Result::Complete;
        }
        if (files_.size() >= kMaxFiles) return state_ = Result::Refused;
        files_ << unescapeName(line);
    }
    pending_.remove(0, start);
    // An unfinished line over the limit is refused before its break arrives.
    if (pending_.size() > kMaxLineBytes) return state_ = Result::Refused;
    return Result::More;
}

}  // namespace platform::handover
