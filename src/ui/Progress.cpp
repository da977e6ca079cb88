#include "ui/Progress.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QWidget>

namespace ui {
namespace {

TProgress* innermost = nullptr;
QPointer<QWidget> host;

// The status bar's part: what runs, how far it got, and the button that stops it.
class TProgressPanel : public QWidget {
public:
    // Over the host: the place of the status bar's messages while work runs.
    explicit TProgressPanel(QWidget* place) : QWidget(place) {
        setObjectName(QStringLiteral("ProgressPanel"));
        setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(3, 0, 3, 0);
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("ProgressText"));
        bar_ = new QProgressBar(this);
        bar_->setObjectName(QStringLiteral("ProgressBar"));
        bar_->setMinimumWidth(40);
        bar_->setMaximumWidth(160);
        bar_->setMaximumHeight(16);
        cancel = new QToolButton(this);
        cancel->setObjectName(QStringLiteral("ProgressCancel"));
        cancel->setText(QStringLiteral("Cancel"));
        cancel->setToolTip(QStringLiteral("Stop (Esc)"));
        QObject::connect(cancel, &QToolButton::clicked, [] { TProgress::CancelAll(); });
        layout->addWidget(label, 1);
        layout->addWidget(bar_);
        layout->addWidget(cancel);
    }

    void ShowProgress(const TProgress& progress) {
        label->setText(progress.Text());
        // In a narrow status bar the text comes first, up to half of it; the bar gives way.
        label->setMinimumWidth(qMin(label->sizeHint().width(), parentWidget()->width() / 2));
        // The bar counts in thousandths: totals pass the range of an int.
        if (progress.Total() > 0) {
            bar_->setRange(0, 1000);
            bar_->setValue(int(qMin<qint64>(1000, progress.Done() * 1000 / progress.Total())));
        } else {
            bar_->setRange(0, 0);
        }
        cancel->setVisible(progress.Cancellable());
        cancel->setEnabled(!progress.Cancelled());
        setGeometry(parentWidget()->rect());
        raise();
        show();
    }

    QLabel* label = nullptr;
    QProgressBar* bar_ = nullptr;
    QToolButton* cancel = nullptr;
};

TProgressPanel* Panel(bool create) {
    if (!host) return nullptr;
    auto* panel = host->findChild<TProgressPanel*>(QStringLiteral("ProgressPanel"),
                                                   Qt::FindDirectChildrenOnly);
    if (!panel && create) panel = new TProgressPanel(host);
    return panel;
}

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

// Holds input back from the windows while work runs: only the Cancel button and Escape
// get through, and windows asked to close stay open.
class TInputGate : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Close && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            event->ignore();
            return true;
        }
        // Input reaches the window system's windows first and the widgets after them.
        if (!IsInput(type) || !watched->isWidgetType()) return false;
        // A question the work itself asks is answered as usual.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != modalBefore && static_cast<QWidget*>(watched)->window() == modal)
            return false;
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            TProgress::CancelAll();
            return true;
        }
        const TProgressPanel* panel = Panel(false);
        if (panel && watched == panel->cancel) return false;
        return true;
    }

    QPointer<QWidget> modalBefore = QApplication::activeModalWidget();
};

int gateUsers = 0;
TInputGate* gate = nullptr;

}  // namespace

TProgress::TProgress(const QString& text, qint64 total, bool cancellable)
    : text_(text), total_(total), cancellable_(cancellable), outer_(innermost) {
    innermost = this;
    started_.start();
}

TProgress::~TProgress() {
    innermost = outer_;
    if (!shown_) return;
    QApplication::restoreOverrideCursor();
    if (--gateUsers == 0) {
        qApp->removeEventFilter(gate);
        delete gate;
        gate = nullptr;
    }
    if (TProgressPanel* panel = Panel(false)) {
        // The work this one interrupted shows again; with none left the panel goes.
        if (outer_ && outer_->shown_)
            panel->ShowProgress(*outer_);
        else
            panel->hide();
    }
}

TProgress* TProgress::Current() { return innermost; }

void TProgress::CancelAll() {
    for (TProgress* p = innermost; p; p = p->outer_) p->Cancel();
}

void TProgress::SetHost(QWidget* place) { host = place; }

bool TProgress::Step(qint64 done) {
    done_ = done;
    const qint64 now = started_.elapsed();
    if (!shown_) {
        if (now < ShowDelay) return !cancelled_;
        Show();
    } else if (now - lastPump_ >= PumpInterval) {
        Pump();
    }
    return !cancelled_;
}

void TProgress::Restart(const QString& text, qint64 total) {
    text_ = text;
    total_ = total;
    done_ = 0;
    if (shown_) Pump();
}

void TProgress::ShowNow() {
    if (!shown_) Show();
}

void TProgress::Show() {
    shown_ = true;
    if (RaiseHostWindow && host && !host->window()->isVisible()) host->window()->show();
    QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    if (gateUsers++ == 0) {
        gate = new TInputGate;
        qApp->installEventFilter(gate);
    }
    Pump();
}

void TProgress::Pump() {
    lastPump_ = started_.elapsed();
    // Only the innermost work reports: an outer one waits for it.
    if (innermost != this) return;
    if (TProgressPanel* panel = Panel(true)) panel->ShowProgress(*this);
    if (Watcher) Watcher(*this);
    QCoreApplication::processEvents();
}

}  // namespace ui
