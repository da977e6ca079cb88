#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <vector>

namespace platform {

// Hand-offs to the desktop. Arguments always travel as lists, never through a shell.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a file or URL with the desktop's handler.
    virtual bool openUrl(const QUrl& url) = 0;
    // Hands a file to the mail program as an attachment.
    virtual bool mailAttachment(const QString& fileName) = 0;

    bool openFile(const QString& fileName) { return openUrl(QUrl::fromLocalFile(fileName)); }

    static Shell& instance();
    static std::unique_ptr<Shell> install(std::unique_ptr<Shell> shell);
};

class DesktopShell : public Shell {
public:
    bool openUrl(const QUrl& url) override;
    bool mailAttachment(const QString& fileName) override;
};

// Records the hand-offs instead of making them.
class RecordingShell : public Shell {
public:
    struct Call {
        QString what;  // "open" or "mail"
        QString argument;
    };
    bool openUrl(const QUrl& url) override;
    bool mailAttachment(const QString& fileName) override;

    std::vector<Call> calls;
    bool result = true;
};

}  // namespace platform
