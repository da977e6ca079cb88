#pragma once

#include "platform/Error.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>

class QWidget;

namespace ui {

// Long work done on the window's thread. Once it has run for ShowDelay milliseconds it
// shows what it does and how far it got in the status bar, keeps
// every window painting while it goes on, and lets the user stop work that can stop (the
// Cancel button beside the bar, or Escape). Input to the windows is held back meanwhile,
// so that no command runs in the middle of the work and no window closes under it.
// Work may nest (a file handed over while another loads); the innermost is shown.
// Work stopped because the user cancelled it.
class ECancelled : public platform::Error {
public:
    ECancelled() : platform::Error(QStringLiteral("Cancelled")) {}
};

class TProgress {
public:
    // A total of 0 shows a busy bar without a figure.
    TProgress(const QString& text, qint64 total, bool cancellable = false);
    ~TProgress();
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // Says how far the work got; false once the user cancelled it.
    bool Step(qint64 done);
    // The next stage of the same work.
    void Restart(const QString& text, qint64 total);
    // Shows the text at once, whatever the delay: for work that cannot report steps.
    void ShowNow();

    void Cancel() { cancelled_ = cancellable_; }
    bool Cancelled() const { return cancelled_; }
    bool Cancellable() const { return cancellable_; }
    const QString& Text() const { return text_; }
    qint64 Done() const { return done_; }
    qint64 Total() const { return total_; }
    bool Shown() const { return shown_; }

    // The part of the status bar that progress covers while work runs; without one
    // nothing is shown, and the windows still paint.
    static void SetHost(QWidget* place);
    static TProgress* Current();
    // What the user's Cancel stops: the work shown and whatever it is part of.
    static void CancelAll();
    static inline int ShowDelay = 400;
    // How often, in milliseconds, the window is let paint while the work runs.
    static inline int PumpInterval = 40;
    // Told of every step that is shown (tests watch and cancel through it).
    static inline std::function<void(TProgress&)> Watcher;
    // While set, work that shows its progress brings up the host's window when it is not
    // up yet (files opened before the window first shows).
    static inline bool RaiseHostWindow = false;

private:
    void Show();
    void Pump();

    QString text_;
    qint64 total_ = 0;
    qint64 done_ = 0;
    bool cancellable_ = false;
    bool cancelled_ = false;
    bool shown_ = false;
    QElapsedTimer started_;
    qint64 lastPump_ = 0;
    TProgress* outer_ = nullptr;
};

}  // namespace ui
