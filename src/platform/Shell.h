#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <vector>

namespace platform {

// Hand-offs to the desktop. Arguments always travel as lists, never through a shell.
// Each answers false, with the reason when asked, when the hand-off could not be made.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a file or URL with the desktop's handler.
    virtual bool openUrl(const QUrl& url, QString* reason = nullptr) = 0;
    // Hands a file to the mail program as an attachment.
    virtual bool mailAttachment(const QString& fileName, QString* reason = nullptr) = 0;

    bool openFile(const QString& fileName, QString* reason = nullptr) {
        return openUrl(QUrl::fromLocalFile(fileName), reason);
    }

    static Shell& instance();
    static std::unique_ptr<Shell> install(std::unique_ptr<Shell> shell);
};

// Through xdg-open and xdg-email. A helper that is missing or cannot start is answered
// at once; one that ends with an error later (no program for the file type) is reported
// then, through Notice.
class DesktopShell : public Shell {
public:
    bool openUrl(const QUrl& url, QString* reason = nullptr) override;
    bool mailAttachment(const QString& fileName, QString* reason = nullptr) override;
};

// Records the hand-offs instead of making them.
class RecordingShell : public Shell {
public:
    struct Call {
        QString what;  // "open" or "mail"
        QString argument;
    };
    bool openUrl(const QUrl& url, QString* reason = nullptr) override;
    bool mailAttachment(const QString& fileName, QString* reason = nullptr) override;

    std::vector<Call> calls;
    bool result = true;
    QString failure = QStringLiteral("refused");  // the reason given when result is false
};

}  // namespace platform
