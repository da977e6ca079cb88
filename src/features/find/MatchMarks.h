#pragma once

#include "editor/TextMatcher.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

namespace documents {
class IMainWindow;
class TDocumentTabs;
class eSyntaxMemo;
}  // namespace documents

namespace find {

// While the current document has a search text, every match in sight is marked, and the
// matches are counted in steps between keys, for "N of M" in the status bar. Escape in
// the document takes the marks away until the next search.
class TMatchMarks : public QObject {
    Q_OBJECT
public:
    TMatchMarks(documents::TDocumentTabs& documents, documents::IMainWindow& window,
                QObject* parent);
    ~TMatchMarks() override;

    // What one step of counting covers at most.
    static inline std::size_t StepBytes = 4 * 1024 * 1024;
    static constexpr qint64 kStepMatches = 50000;

    bool Active() const { return active_; }
    bool Counted() const { return cursor_.done && matcher_; }
    qint64 Count() const { return cursor_.count; }
    // The indicator that marks matches in a document.
    static int Indicator(documents::eSyntaxMemo* memo);
    void Clear();
    // The count that follows leaves the status bar to what was just said there, until
    // the caret moves.
    void KeepStatus() { announce_ = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Attach(documents::eSyntaxMemo* memo);
    void Searched();
    void TextChanged();
    void Restart();
    void MarkVisible();
    void CountStep();
    void ShowCount();

    documents::TDocumentTabs& documents_;
    documents::IMainWindow& window_;
    QPointer<documents::eSyntaxMemo> memo_;
    QList<QMetaObject::Connection> connections_;
    bool active_ = false;
    std::shared_ptr<editor::TTextMatcher> matcher_;
    editor::TTextMatcher::TCursor cursor_;
    std::vector<std::uint32_t> starts_;
    std::size_t reach_ = 0;  // where the next step ends at the least
    long markedFrom_ = 0;
    long markedTo_ = 0;
    QString shown_;
    bool announce_ = false;
    QTimer markTimer_;
    QTimer stepTimer_;
    QTimer restartTimer_;
};

}  // namespace find
