#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <memory>

class QDialog;

namespace ui {

// The one seam through which every modal dialog and message box runs, so that tests
// can answer them.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Runs the dialog modally and returns its result code (QDialog::Accepted,
    // QDialog::Rejected or a QMessageBox::StandardButton).
    virtual int exec(QDialog& dialog) = 0;

    static Dialogs& instance();
    // Installs a seam and returns the previous one (nullptr restores the real one).
    static std::unique_ptr<Dialogs> install(std::unique_ptr<Dialogs> dialogs);
};

class RealDialogs : public Dialogs {
public:
    int exec(QDialog& dialog) override;
};

// Answers dialogs from a script. Each expected dialog is a handler that may inspect
// and fill in the dialog and returns the result. A dialog nobody expected is
// reported through onUnexpected and rejected, never shown.
class ScriptedDialogs : public Dialogs {
public:
    using Handler = std::function<int(QDialog&)>;

    void expect(Handler handler) { pending_.push_back(std::move(handler)); }
    int exec(QDialog& dialog) override;

    std::size_t pendingCount() const { return pending_.size(); }
    int shownCount() const { return shown_; }

    // Called with a description of the dialog that nobody expected.
    std::function<void(const QString&)> onUnexpected;

    static QString describe(QDialog& dialog);

private:
    std::deque<Handler> pending_;
    int shown_ = 0;
};

}  // namespace ui
