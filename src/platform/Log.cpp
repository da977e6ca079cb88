#include "platform/Log.h"

// Warnings and errors are on by default; what was handled and not shown is a warning.
Q_LOGGING_CATEGORY(lcPlatform, "scrivlet.platform", QtWarningMsg)

namespace platform {
namespace {

NoticeHandler& handler() {
    static NoticeHandler h;
    return h;
}

}  // namespace

void SetNoticeHandler(NoticeHandler h) { handler() = std::move(h); }

void Notice(const QString& text) {
    if (handler())
        handler()(text);
    else
        qCWarning(lcPlatform).noquote() << text;
}

}  // namespace platform
