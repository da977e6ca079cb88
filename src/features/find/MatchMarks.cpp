/*
 * Marks every match of the current document's last search on the lines in view, and counts all
 * matches in timer-driven steps so the status bar can show "N of M". Attach follows the current
 * tab and connects the memo's search, repaint, edit and state signals. Searched and Restart build
 * a TTextMatcher. CountStep then reruns on a zero-interval timer until the cursor is done,
 * collecting sorted match starts. MarkVisible erases the range it marked last and fills only the
 * on-screen span. Edits drop the counted positions and recount after 300 ms without typing.
 */
#include "features/find/MatchMarks.h"

#include "documents/DocumentTabs.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"

#include <QColor>
#include <QKeyEvent>

#include <algorithm>
#include <cstring>

namespace find {

namespace {

using documents::eSyntaxMemo;

// Lines longer than this are marked in their first part only.
constexpr long kMostMarked = 1024 * 1024;

}  // namespace

TMatchMarks::TMatchMarks(documents::TDocumentTabs& documents, documents::IMainWindow& window,
                         QObject* parent)
    : QObject(parent), documents_(documents), window_(window) {
    // Single-shot timers make repeated start() calls collapse into one pending timeout, and an
    // interval of zero runs it once the event loop is idle.
    for (QTimer* timer : {&markTimer_, &stepTimer_, &restartTimer_}) timer->setSingleShot(true);
    markTimer_.setInterval(0);
    stepTimer_.setInterval(0);
    // Counting starts again once typing pauses.
    restartTimer_.setInterval(300);
    connect(&markTimer_, &QTimer::timeout, this, &TMatchMarks::MarkVisible);
    connect(&stepTimer_, &QTimer::timeout, this, &TMatchMarks::CountStep);
    connect(&restartTimer_, &QTimer::timeout, this, &TMatchMarks::Restart);
    connect(&documents_, &documents::TDocumentTabs::CurrentChanged, this, &TMatchMarks::Attach);
    // CurrentChanged only reports later switches, so the document already current at construction
    // is attached here.
    Attach(documents_.CurrentMemo());
}

TMatchMarks::~TMatchMarks() {
    if (memo_) memo_->removeEventFilter(this);
}

// The id is stored as a property on the memo, so each memo defines its indicator once and later
// calls reuse it.
int TMatchMarks::Indicator(eSyntaxMemo* memo) {
    const QVariant known = memo->property("scrivletMatchIndicator");
    if (known.isValid()) return known.toInt();
    const int id = memo->indicatorDefine(QsciScintilla::StraightBoxIndicator, -1);
    memo->setIndicatorForegroundColor(QColor(255, 160, 0), id);
    memo->SendScintilla(QsciScintilla::SCI_INDICSETALPHA, id, 90);
    memo->SendScintilla(QsciScintilla::SCI_INDICSETOUTLINEALPHA, id, 220);
    memo->SendScintilla(QsciScintilla::SCI_INDICSETUNDER, id, 1);
    memo->setProperty("scrivletMatchIndicator", id);
    return id;
}

void TMatchMarks::Attach(eSyntaxMemo* memo) {
    // Before the filter and connections move to the new memo, Clear removes the old memo's marks
    // while memo_ still points at it.
    if (memo == memo_) return;
    if (memo_) {
        Clear();
        memo_->removeEventFilter(this);
    }
    for (const QMetaObject::Connection& c : connections_) disconnect(c);
    connections_.clear();
    memo_ = memo;
    matcher_.reset();
    cursor_ = {};
    if (!memo) return;
    memo->installEventFilter(this);
    connections_ << connect(memo, &eSyntaxMemo::Searched, this, &TMatchMarks::Searched)
                 << connect(memo, &QsciScintilla::SCN_UPDATEUI, &markTimer_,
                            qOverload<>(&QTimer::start))
                 << connect(memo, &eSyntaxMemo::TextChanging, this, &TMatchMarks::TextChanged)
                 << connect(memo, &eSyntaxMemo::StateChanged, this, &TMatchMarks::ShowCount);
    // A document that already carries a search text gets its marks and count as soon as it becomes
    // current.
    active_ = !memo->LastSearchText().isEmpty();
    if (active_) Restart();
}

void TMatchMarks::Searched() {
    active_ = true;
    announce_ = true;
    const editor::TSearchOptions& options = memo_->LastSearchOptions();
    // A repeated search with the same text and options keeps the finished count and only repaints
    // the marks.
    if (!matcher_ || matcher_->Text() != memo_->LastSearchText() ||
        !(matcher_->Options() == options))
        Restart();
    else
        markTimer_.start();
}

void TMatchMarks::TextChanged() {
    if (!active_) return;
    // Positions counted so far no longer hold.
    stepTimer_.stop();
    // The matcher is kept, so marks in view still follow each keystroke. Each edit restarts
    // restartTimer_, so the full recount waits for a pause.
    cursor_ = {};
    starts_.clear();
    markTimer_.start();
    restartTimer_.start();
}

void TMatchMarks::Restart() {
    restartTimer_.stop();
    stepTimer_.stop();
    cursor_ = {};
    reach_ = 0;
    starts_.clear();
    matcher_.reset();
    if (memo_ && active_ && !memo_->LastSearchText().isEmpty()) {
        auto matcher = std::make_shared<editor::TTextMatcher>(
            memo_->LastSearchText(), memo_->LastSearchOptions(), memo_->IsUtf8());
        if (matcher->IsValid()) {
            matcher_ = std::move(matcher);
            stepTimer_.start();
        }
    }
    markTimer_.start();
}

void TMatchMarks::CountStep() {
    if (!memo_ || !matcher_ || cursor_.done) return;
    const std::size_t length = std::size_t(memo_->length());
    const char* text = memo_->CharacterPointer();
    // A step ends at a line start, so that no match of one line is cut in two; one that
    // reaches the end is counted by the next, longer step.
    std::size_t end = std::min(length, std::max(cursor_.from + StepBytes, reach_));
    if (end < length) {
        const void* eol = std::memchr(text + end, '\n', length - end);
        end = eol ? std::size_t(static_cast<const char*>(eol) - text) + 1 : length;
    }
    const bool cut = end < length;
    matcher_->Count(text, end, cursor_, kStepMatches, &starts_, cut);
    // When the matcher stops at a cut with a match touching it (atCut), the same range is counted
    // again with an end at least one byte further. Otherwise counting resumes at end.
    if (cursor_.done && cut) {
        cursor_.done = false;
        if (cursor_.atCut) {
            reach_ = end + 1;
        } else {
            cursor_.from = end;
            cursor_.after = false;
        }
    }
    if (!cursor_.done)
        stepTimer_.start();
    else if (announce_)
        ShowCount();
}

void TMatchMarks::ShowCount() {
    if (!memo_ || !active_ || !matcher_ || !cursor_.done) return;
    const auto at = std::uint32_t(memo_->SelectionStart());
    // Steps only move forward, so starts_ is sorted. A match starting exactly at the selection
    // start gives its 1-based index, and any other caret gives "?".
    const auto match = std::lower_bound(starts_.begin(), starts_.end(), at);
    const QString total = QString::number(cursor_.count);
    const QString text = match != starts_.end() && *match == at
                             ? tr("%1 of %2").arg(match - starts_.begin() + 1).arg(total)
                             : tr("? of %1").arg(total);
    // Identical text is not sent again, so a state change that leaves the count as it was does not
    // rewrite the status bar.
    if (text == shown_) return;
    shown_ = text;
    window_.SetStatusMessage(text);
}

void TMatchMarks::MarkVisible() {
    if (!memo_) return;
    const int indicator = Indicator(memo_);
    const long length = memo_->length();
    memo_->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, indicator);
    // The old range is clamped to the current length, since an edit may have shortened the
    // document.
    const long clearTo = std::min(markedTo_, length);
    if (clearTo > markedFrom_)
        memo_->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, markedFrom_,
                             clearTo - markedFrom_);
    markedFrom_ = markedTo_ = 0;
    if (!active_ || !matcher_) return;
    auto send = [this](unsigned int message, unsigned long w = 0, long l = 0) {
        return long(memo_->SendScintilla(message, w, l));
    };
    const long firstShown = send(QsciScintilla::SCI_GETFIRSTVISIBLELINE);
    const long first = send(QsciScintilla::SCI_DOCLINEFROMVISIBLE, firstShown);
    // Visible lines are mapped to document lines so folded text is skipped, and the extra line
    // covers a partly shown last line.
    const long last = send(QsciScintilla::SCI_DOCLINEFROMVISIBLE,
                           firstShown + send(QsciScintilla::SCI_LINESONSCREEN) + 1);
    const long from = send(QsciScintilla::SCI_POSITIONFROMLINE, first);
    // The marked span reaches at most kMostMarked bytes past the start of the first visible line.
    const long to = std::min(send(QsciScintilla::SCI_GETLINEENDPOSITION, last), from + kMostMarked);
    if (to <= from) return;
    const auto* text = reinterpret_cast<const char*>(
        static_cast<intptr_t>(send(QsciScintilla::SCI_GETRANGEPOINTER, from, to - from)));
    if (!text) return;
    matcher_->ForEach(text, std::size_t(to - from), 0, [&](const editor::TMatch& m) {
        // Zero-length matches get no fill, and returning true lets ForEach go on to the next
        // match.
        if (m.end > m.start)
            send(QsciScintilla::SCI_INDICATORFILLRANGE, from + long(m.start),
                 long(m.end - m.start));
        return true;
    });
    markedFrom_ = from;
    markedTo_ = to;
}

void TMatchMarks::Clear() {
    active_ = false;
    markTimer_.stop();
    stepTimer_.stop();
    restartTimer_.stop();
    matcher_.reset();
    cursor_ = {};
    starts_.clear();
    // With active_ now false, MarkVisible only erases the marks and returns.
    MarkVisible();
    if (!shown_.isEmpty()) window_.SetStatusMessage(QString());
    shown_.clear();
}

bool TMatchMarks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memo_ && active_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        Clear();
    return QObject::eventFilter(watched, event);  // the key goes on as it was
}

}  // namespace find
