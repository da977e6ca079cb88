#include "platform/Log.h"

// Warnings and errors are on by default; what was handled and not shown is a warning.
Q_LOGGING_CATEGORY(lcPlatform, "scrivlet.platform", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSettings, "scrivlet.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(lcEditor, "scrivlet.editor", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFileTypes, "scrivlet.filetypes", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDocuments, "scrivlet.documents", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFeatures, "scrivlet.features", QtWarningMsg)
Q_LOGGING_CATEGORY(lcApp, "scrivlet.app", QtWarningMsg)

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
