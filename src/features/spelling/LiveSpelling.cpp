/*
 * Underlines misspelt words in each attached editor while the user works. Each editor gets a
 * TLiveDocument that waits for a typing pause, checks the visible lines at once on the GUI thread,
 * and then hands the rest of the text, piece by piece, to the single worker thread owned by
 * TLiveSpelling. A piece travels as a TSpellChunk snapshot made by ChunkOf, so the worker never
 * reads the editor. FindMisspellings turns the snapshot into byte ranges, and the answer is posted
 * back to Finished, which drops it if the text changed in the meantime. The worker also loads
 * dictionaries into a separate checker that the GUI thread then adopts, and the right-click menu
 * offers suggestions for an underlined word.
 */
#include "features/spelling/LiveSpelling.h"

#include "documents/DocumentTabs.h"
#include "documents/DocumentsLog.h"
#include "documents/eSyntaxMemo.h"
#include "features/spelling/AddictSpell.h"
#include "platform/Error.h"
#include "ui/MessageBoxes.h"

#include <Qsci/qsciscintillabase.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace spelling {

using documents::eSyntaxMemo;
using B = QsciScintillaBase;

namespace {

// At most this many suggestions head the right-click menu; the rest of the checker's list is
// dropped.
constexpr int kSuggestionsShown = 5;

// Bytes of the UTF-8 character that starts with this byte.
int Utf8Length(unsigned char lead) {
    // ASCII and stray continuation bytes count as one, so a walk over malformed UTF-8 still
    // advances and never stalls.
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

}  // namespace

// Reads only the chunk's snapshot and the checker's thread-safe IsCorrect, so it runs on the
// worker as well as on the GUI thread. The result holds document byte positions, with From already
// added, for each word core that is neither in the chunk's Ignore All copy nor accepted by the
// checker.
TMisspellings FindMisspellings(const TSpellChunk& chunk, TAddictSpell& checker,
                               const std::atomic<bool>* stop) {
    TMisspellings found;
    const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.Bytes.constData());
    const long size = long(chunk.Bytes.size());
    if (chunk.Utf8) {
        // Units and bytes must agree, or the ranges would land beside the words.
        qsizetype units = 0;
        // A lead of 0xF0 or above starts a four-byte sequence, which is a surrogate pair in UTF-16
        // and so two units; every other lead gives one unit.
        for (long i = 0; i < size; i += Utf8Length(bytes[i])) units += bytes[i] >= 0xF0 ? 2 : 1;
        if (units != chunk.Text.size()) return found;
    }
    // Styles are used only when there is one per unit; otherwise ScanWords goes without them.
    const unsigned char* styles =
        chunk.Styles.size() == chunk.Text.size()
            ? reinterpret_cast<const unsigned char*>(chunk.Styles.constData())
            : nullptr;
    // Words come in order: one cursor turns their units into bytes.
    long byte = 0;
    int unit = 0;
    // Example: a UTF-8 chunk at From 1000 holding "é x" maps unit 2 (the x) past C3 A9 (one unit,
    // two bytes) and the space to byte 3, giving 1003. Non-UTF-8 text is taken as one byte per
    // unit.
    auto toByte = [&](int target) {
        if (!chunk.Utf8) return chunk.From + target;
        while (unit < target && byte < size) {
            unit += bytes[byte] >= 0xF0 ? 2 : 1;
            byte += Utf8Length(bytes[byte]);
        }
        return chunk.From + byte;
    };
    const QStringView text(chunk.Text);
    ScanWords(text, chunk.Chars, styles, chunk.Prose.get(), chunk.Scan, [&](int start, int length) {
        // Once stop is set, each remaining word returns at once, so a cancelled scan ends quickly.
        if (stop && *stop) return;
        int core = 0;
        int coreLength = 0;
        if (!chunk.Rule.Core(text.sliced(start, length), core, coreLength)) return;
        const QString word = text.sliced(start + core, coreLength).toString();
        if (chunk.IgnoreAll.contains(word) || checker.IsCorrect(word)) return;
        // The start is converted in its own statement, before the end, because toByte's cursor
        // only moves forward and the order in which function arguments are evaluated is
        // unspecified.
        const long from = toByte(start + core);
        found.emplace_back(from, toByte(start + core + coreLength));
    });
    return found;
}

// ---- one document ---------------------------------------------------------------

class TLiveDocument : public QObject {
public:
    // Parented to the editor, so it is deleted along with it; the pause started at the end gets a
    // newly attached document checked.
    TLiveDocument(TLiveSpelling& live, eSyntaxMemo& memo)
        : QObject(&memo), live_(live), memo_(memo) {
        Indicator = memo.indicatorDefine(QsciScintilla::SquigglePixmapIndicator);
        memo.setIndicatorForegroundColor(QColor(0xe0, 0x10, 0x10), Indicator);
        pause_.setSingleShot(true);
        connect(&pause_, &QTimer::timeout, this, &TLiveDocument::OnPause);
        connect(&memo, &B::SCN_MODIFIED, this,
                [this](int position, int type, const char*, int length, int, int, int, int, int,
                       int) { OnModified(position, type, length); });
        connect(&memo, &B::SCN_UPDATEUI, this, [this](int updated) {
            // Scrolled: what came into view is checked soon, a typing pause or not.
            if ((updated & B::SC_UPDATE_V_SCROLL) && !pause_.isActive())
                pause_.start(std::min(TLiveSpelling::PauseMs, 100));
        });
        pause_.start(TLiveSpelling::PauseMs);
    }

    void Input() { lastInput_.restart(); }

    // Keeps three positions in step with each edit: nextPos_ (where the worker resumes),
    // changedFrom_ (the earliest change since the piece in flight was taken) and the dirty range
    // (what was edited since the last pause).
    void OnModified(int position, int type, int length) {
        // The editor reports changes only before they happen.
        if (!(type & (B::SC_MOD_BEFOREINSERT | B::SC_MOD_BEFOREDELETE))) return;
        changedFrom_ = std::min<long>(changedFrom_, position);
        if (type & B::SC_MOD_BEFOREINSERT) {
            // Example: with nextPos_ at 100, inserting 5 bytes at 40 gives 105, and deleting 10 at
            // 95 gives max(95, 90) = 95, so nextPos_ never moves before the edit.
            if (nextPos_ > position) nextPos_ += length;
            // The dirty range is empty while dirtyFrom_ > dirtyTo_ (LONG_MAX and -1), so only the
            // end of an existing range is shifted with the text.
            if (dirtyFrom_ <= dirtyTo_ && dirtyTo_ >= position) dirtyTo_ += length;
            dirtyFrom_ = std::min<long>(dirtyFrom_, position);
            dirtyTo_ = std::max<long>(dirtyTo_, position + length);
        } else {
            if (nextPos_ > position) nextPos_ = std::max<long>(position, nextPos_ - length);
            if (dirtyTo_ > position) dirtyTo_ = std::max<long>(position, dirtyTo_ - length);
            dirtyFrom_ = std::min<long>(dirtyFrom_, position);
            dirtyTo_ = std::max<long>(dirtyTo_, position);
        }
        // Each edit restarts the pause, so checking waits until the user stops typing.
        pause_.start(TLiveSpelling::PauseMs);
    }

    // The visible lines now, then the rest on the worker while the user pauses.
    void OnPause() {
        // When the dictionaries are not ready, nothing is checked now; Ready itself may start
        // loading them.
        if (!live_.Enabled() || !live_.Ready()) return;
        const auto [from, to] = VisibleRange();
        // The visible lines are checked synchronously, so what is on screen is current without
        // waiting for the worker.
        Apply(from, to, FindMisspellings(live_.ChunkOf(memo_, from, to), live_.Checker()));
        // An edit out of sight (a replace-all) sends the worker back to it.
        if (dirtyFrom_ <= dirtyTo_ && (dirtyFrom_ < from || dirtyTo_ > to))
            nextPos_ = std::min(nextPos_, LineStart(dirtyFrom_));
        dirtyFrom_ = LONG_MAX;
        dirtyTo_ = -1;
        LaunchNext();
    }

    void Restart() {
        nextPos_ = 0;
        OnPause();
    }

    // Keeps at most one piece per document on the worker. When the text is done and no piece is
    // out, it reports the end to CheckNow through done_.
    void LaunchNext() {
        const long length = Send(B::SCI_GETLENGTH);
        if (jobInFlight_ || !live_.Enabled() || nextPos_ >= length) {
            if (!jobInFlight_ && done_) done_();
            return;
        }
        // Very large files get their visible part only, as they get no colouring.
        if (memo_.LargeFileMode() && !forced_) return;
        // While the user is still typing, the piece waits for another pause.
        if (!Idle()) {
            pause_.start(TLiveSpelling::PauseMs);
            return;
        }
        const long from = LineStart(nextPos_);
        long to = std::min(length, from + TLiveSpelling::ChunkBytes);
        if (to < length) {
            const long line = Send(B::SCI_LINEFROMPOSITION, to);
            const long next = Send(B::SCI_POSITIONFROMLINE, line + 1);
            // The piece ends at the next line start when that is no more than four pieces' worth
            // from its start; otherwise it ends at the character boundary before to, so no
            // multi-byte character is split.
            to = next > from && next - from <= 4 * TLiveSpelling::ChunkBytes
                     ? next
                     : Send(B::SCI_POSITIONBEFORE, to);
            // If that boundary is at or before from, the piece runs to the end of the text so the
            // walk still advances.
            if (to <= from) to = length;
        }
        jobInFlight_ = true;
        // Reset here so that Finished sees only the edits made after this snapshot.
        changedFrom_ = LONG_MAX;
        live_.Queue(this, live_.ChunkOf(memo_, from, to));
    }

    // Runs on the GUI thread, posted by the worker once the piece has been checked.
    void Finished(long from, long to, const TMisspellings& found) {
        jobInFlight_ = false;
        if (!live_.Enabled()) return;
        // The text changed in or before the piece meanwhile: its positions are stale.
        if (changedFrom_ < to) {
            pause_.start(TLiveSpelling::PauseMs);
            return;
        }
        Apply(from, to, found);
        nextPos_ = std::max(nextPos_, to);
        LaunchNext();
    }

    // Clears the range first so that words fixed since the last check lose their underline; the
    // found ranges are byte positions.
    void Apply(long from, long to, const TMisspellings& found) {
        Send(B::SCI_SETINDICATORCURRENT, Indicator);
        Send(B::SCI_INDICATORCLEARRANGE, from, to - from);
        for (const auto& [start, end] : found) Send(B::SCI_INDICATORFILLRANGE, start, end - start);
    }

    // Clears the whole text, and the walk restarts from the top the next time it runs.
    void Clear() {
        pause_.stop();
        Send(B::SCI_SETINDICATORCURRENT, Indicator);
        Send(B::SCI_INDICATORCLEARRANGE, 0, Send(B::SCI_GETLENGTH));
        nextPos_ = 0;
    }

    // Runs the pause now and waits until the worker has been through the whole text.
    void CheckNow() {
        // Runs a nested event loop so that the worker's queued answers get delivered. forced_
        // lifts the idle wait and the large-file limit, and done_ may already fire inside Restart,
        // which is why finished is tested before exec.
        if (!live_.Enabled() || !live_.Ready()) return;
        forced_ = true;
        QEventLoop loop;
        bool finished = false;
        done_ = [&] {
            finished = true;
            loop.quit();
        };
        Restart();
        if (!finished) loop.exec();
        done_ = nullptr;
        forced_ = false;
    }

    // The Scintilla indicator number of the underline, taken from indicatorDefine in the
    // constructor.
    int Indicator = -1;

private:
    // Idle once no key or mouse press has come for a whole pause, or when a forced check is
    // running.
    bool Idle() const {
        return forced_ || !lastInput_.isValid() || lastInput_.elapsed() >= TLiveSpelling::PauseMs;
    }

    std::pair<long, long> VisibleRange() const {
        // DOCLINEFROMVISIBLE maps screen lines to document lines, so folded or wrapped lines still
        // give the right range.
        const long first = Send(B::SCI_DOCLINEFROMVISIBLE, Send(B::SCI_GETFIRSTVISIBLELINE));
        const long last = Send(B::SCI_DOCLINEFROMVISIBLE,
                               Send(B::SCI_GETFIRSTVISIBLELINE) + Send(B::SCI_LINESONSCREEN));
        const long from = Send(B::SCI_POSITIONFROMLINE, first);
        long to = Send(B::SCI_GETLINEENDPOSITION, last);
        // A line of megabytes is checked where it is shown, not whole.
        if (to - from > 4 * TLiveSpelling::ChunkBytes) {
            // POSITIONBEFORE(x + 1) snaps x back to the start of its character. The window covers
            // up to half a piece before the position at the view's top-left corner and one piece
            // from its start.
            const long shown = Send(B::SCI_POSITIONFROMPOINT, 0, 0);
            const long start = Send(B::SCI_POSITIONBEFORE,
                                    std::max(from, shown - TLiveSpelling::ChunkBytes / 2) + 1);
            to = Send(B::SCI_POSITIONBEFORE, std::min(to, start + TLiveSpelling::ChunkBytes) + 1);
            return {start, to};
        }
        return {from, to};
    }

    long LineStart(long position) const {
        return Send(B::SCI_POSITIONFROMLINE, Send(B::SCI_LINEFROMPOSITION, position));
    }

    long Send(unsigned int message, unsigned long w = 0, long l = 0) const {
        return memo_.SendScintilla(message, w, l);
    }

    TLiveSpelling& live_;
    eSyntaxMemo& memo_;
    QTimer pause_;
    QElapsedTimer lastInput_;
    // Where the worker's next piece starts; at or past the text length means the whole text has
    // been checked.
    long nextPos_ = 0;
    // LONG_MAX when nothing has changed since the piece in flight was taken.
    long changedFrom_ = LONG_MAX;
    // Edits since the last pause, which is empty while dirtyFrom_ > dirtyTo_.
    long dirtyFrom_ = LONG_MAX;
    long dirtyTo_ = -1;
    bool jobInFlight_ = false;
    bool forced_ = false;
    // Set only while CheckNow waits for the walk to end.
    std::function<void()> done_;
};

// ---- the program's documents --------------------------------------------------------

struct TLiveSpelling::TWorker {
    // A check job carries a snapshot and a document pointer that turns null if the document is
    // deleted; a load job carries only load.
    struct TJob {
        QPointer<TLiveDocument> document;
        TSpellChunk chunk;
        std::shared_ptr<TAddictSpell> load;  // loads its dictionaries instead
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<TJob> jobs;
    // Atomic because FindMisspellings polls it without holding the mutex.
    std::atomic<bool> stop = false;
    // True while a load job runs; the destructor reads it to decide between join and detach.
    bool loading = false;
    void Push(TJob job) {
        {
            const std::lock_guard guard(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }
};

TLiveSpelling::TLiveSpelling(TAddictSpell& checker, documents::TDocumentTabs& documents,
                             std::function<void()> readConfiguration, QObject* parent)
    : QObject(parent),
      checker_(checker),
      documents_(documents),
      readConfiguration_(std::move(readConfiguration)) {
    // The worker state is shared with the thread, so it stays alive even if the thread is
    // detached.
    worker_ = std::make_shared<TWorker>();
    thread_ = std::thread(&TLiveSpelling::Work, worker_, this);
    for (eSyntaxMemo* memo : documents_.Documents()) Attach(memo);
    connect(&documents_, &documents::TDocumentTabs::Opened, this, &TLiveSpelling::Attach);
    connect(&documents_, &documents::TDocumentTabs::Closed, this, &TLiveSpelling::Detach);
    connect(&checker_, &TAddictSpell::WordsChanged, this, &TLiveSpelling::Recheck);
}

TLiveSpelling::~TLiveSpelling() {
    bool loading = false;
    {
        const std::lock_guard guard(worker_->mutex);
        worker_->stop = true;  // also ends the piece being checked
        worker_->jobs.clear();
        // Read under the same lock the worker sets it under, so a load cannot begin unseen after
        // this point.
        loading = worker_->loading;
    }
    worker_->wake.notify_all();
    // A load in progress cannot be stopped and needs nothing of ours: the program does not
    // wait for it at exit.
    if (loading)
        thread_.detach();
    else
        thread_.join();
}

// The first call without dictionaries reads the configuration, copies the lists into a fresh
// checker and has the worker load it, so the GUI thread is not held up. loading_ keeps a second
// call from queuing another load.
bool TLiveSpelling::Ready() {
    if (checker_.Loaded()) return checker_.HasMainDictionary();
    if (!loading_) {
        loading_ = true;
        readConfiguration_();
        auto load = std::make_shared<TAddictSpell>();
        load->TakeListsOf(checker_);
        worker_->Push({nullptr, {}, std::move(load)});
    }
    // The documents are checked again once the dictionaries are in.
    return false;
}

// Turning it on restarts every document from the top; turning it off removes all underlines.
void TLiveSpelling::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    for (const QPointer<TLiveDocument>& document : std::as_const(attached_)) {
        if (!document) continue;
        if (on)
            document->Restart();
        else
            document->Clear();
    }
}

// Key and mouse presses are matched against both the editor and its viewport, while context menus
// are matched against the viewport only.
void TLiveSpelling::Attach(eSyntaxMemo* memo) {
    if (!memo || attached_.contains(memo)) return;
    auto* document = new TLiveDocument(*this, *memo);
    attached_.insert(memo, document);
    memo->installEventFilter(this);
    memo->viewport()->installEventFilter(this);
}

void TLiveSpelling::Detach(eSyntaxMemo* memo) {
    // A document already deleted along with its editor leaves a null pointer here, and nothing is
    // deleted.
    if (const QPointer<TLiveDocument> document = attached_.take(memo)) delete document.data();
}

TLiveDocument* TLiveSpelling::DocumentOf(const eSyntaxMemo& memo) const {
    return attached_.value(&memo).data();
}

int TLiveSpelling::Indicator(const eSyntaxMemo& memo) const {
    const TLiveDocument* document = DocumentOf(memo);
    return document ? document->Indicator : -1;
}

// Walks the indicator's runs: INDICATOREND gives the end of the run holding pos, and the run is
// kept when the value at pos is set.
std::vector<std::pair<long, long>> TLiveSpelling::Underlined(const eSyntaxMemo& memo) const {
    std::vector<std::pair<long, long>> ranges;
    const int indicator = Indicator(memo);
    if (indicator < 0) return ranges;
    auto& editor = const_cast<eSyntaxMemo&>(memo);
    const long length = editor.SendScintilla(B::SCI_GETLENGTH);
    long pos = 0;
    while (pos < length) {
        const long end = editor.SendScintilla(B::SCI_INDICATOREND, indicator, pos);
        if (editor.SendScintilla(B::SCI_INDICATORVALUEAT, indicator, pos))
            ranges.emplace_back(pos, end);
        // This stops the loop should a run not advance.
        if (end <= pos) break;
        pos = end;
    }
    return ranges;
}

// Unlike Ready, this loads the dictionaries on the calling thread, blocking until they are in.
void TLiveSpelling::CheckNow(eSyntaxMemo& memo) {
    if (!checker_.Loaded()) {
        readConfiguration_();
        checker_.LoadDictionaries();
    }
    if (TLiveDocument* document = DocumentOf(memo)) document->CheckNow();
}

void TLiveSpelling::Recheck() {
    if (!enabled_) return;
    for (const QPointer<TLiveDocument>& document : std::as_const(attached_))
        if (document) document->Restart();
}

TSpellChunk TLiveSpelling::ChunkOf(eSyntaxMemo& memo, long from, long to) const {
    TSpellChunk chunk;
    chunk.From = from;
    chunk.To = to;
    chunk.Utf8 = memo.IsUtf8();
    const auto* bytes =
        reinterpret_cast<const char*>(memo.SendScintilla(B::SCI_GETRANGEPOINTER, from, to - from));
    chunk.Bytes = QByteArray(bytes, to - from);
    chunk.Text = chunk.Utf8 ? QString::fromUtf8(chunk.Bytes) : memo.Decode(chunk.Bytes);
    chunk.Prose = ProseStylesOf(memo.lexer());
    if (chunk.Prose) {
        // Styling must reach to before the styles are read, or the prose test would see stale
        // styles.
        if (memo.SendScintilla(B::SCI_GETENDSTYLED) < to)
            memo.SendScintilla(B::SCI_COLOURISE, from, to);
        chunk.Styles = StylesOf(memo, from, to, chunk.Utf8);
    }
    chunk.Chars.Set(checker_.WordChars());
    chunk.Rule = checker_.Rule();
    chunk.Scan.SkipInternet = checker_.Options().testFlag(soInternet);
    chunk.Scan.SkipHTML = checker_.Options().testFlag(soHTML);
    // Copied so that the worker never reads the live set.
    chunk.IgnoreAll = checker_.IgnoreAll;
    return chunk;
}

void TLiveSpelling::Queue(TLiveDocument* document, TSpellChunk chunk) {
    worker_->Push({document, std::move(chunk), nullptr});
}

// Runs on the worker thread; takes nothing of the program's after it was told to stop.
void TLiveSpelling::Work(std::shared_ptr<TWorker> worker, TLiveSpelling* live) {
    for (;;) {
        TWorker::TJob job;
        {
            std::unique_lock lock(worker->mutex);
            // The loop ends only when stop is set; any jobs still queued are dropped.
            worker->wake.wait(lock, [&] { return worker->stop || !worker->jobs.empty(); });
            if (worker->stop) return;
            job = std::move(worker->jobs.front());
            worker->jobs.pop_front();
            worker->loading = job.load != nullptr;
        }
        std::function<void()> answer;
        try {
            if (job.load) {
                // Loads into the separate checker, so checks on the worker keep using the current
                // one until the GUI thread adopts the new dictionaries.
                job.load->LoadDictionaries();
                answer = [live, loaded = std::move(job.load)] {
                    live->checker_.AdoptDictionaries(*loaded);  // the documents follow
                };
            } else {
                TMisspellings found = FindMisspellings(job.chunk, live->checker_, &worker->stop);
                answer = [document = job.document, from = job.chunk.From, to = job.chunk.To,
                          found = std::move(found)] {
                    // The document may have been deleted before the answer arrives.
                    if (document) document->Finished(from, to, found);
                };
            }
        } catch (const std::exception& e) {
            // On an exception, answer stays empty and nothing is posted back.
            qCWarning(lcFeatures) << "spelling: checking as you type failed:" << e.what();
        }
        const std::lock_guard guard(worker->mutex);
        worker->loading = false;
        // Posted while the program's side cannot go away (it stops under this lock).
        if (!worker->stop && answer) QMetaObject::invokeMethod(live, answer, Qt::QueuedConnection);
    }
}

// ---- the right click ----------------------------------------------------------------

QMenu* TLiveSpelling::SpellMenu(eSyntaxMemo& memo, long position, QWidget* parent) {
    const int indicator = Indicator(memo);
    // Returns null, leaving the editor's own menu, when the spot is not on an underlined word.
    if (indicator < 0 || position < 0 || !enabled_) return nullptr;
    auto marked = [&](long pos) {
        return pos >= 0 && memo.SendScintilla(B::SCI_INDICATORVALUEAT, indicator, pos) != 0;
    };
    if (!marked(position)) {
        if (!marked(position - 1)) return nullptr;
        // With the caret just after a word, the character before it is tested.
        --position;  // just after the word
    }
    const long start = memo.SendScintilla(B::SCI_INDICATORSTART, indicator, position);
    const long end = memo.SendScintilla(B::SCI_INDICATOREND, indicator, position);
    const QString word = memo.TextRange(start, end);
    if (word.isEmpty()) return nullptr;

    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("SpellPopup"));
    QPointer<eSyntaxMemo> target(&memo);
    const QStringList suggestions = checker_.Suggest(word).mid(0, kSuggestionsShown);
    for (const QString& suggestion : suggestions) {
        // An ampersand is doubled so that Qt shows it instead of taking it as a shortcut marker.
        QAction* a = menu->addAction(QString(suggestion).replace('&', QStringLiteral("&&")));
        QFont bold = a->font();
        bold.setBold(true);
        a->setFont(bold);
        connect(a, &QAction::triggered, this, [target, start, end, word, suggestion] {
            // Only while the word is still where it was.
            if (!target || target->TextRange(start, end) != word) return;
            target->SelectRange(int(start), int(end - start));
            target->ReplaceSelection(suggestion);
        });
    }
    if (suggestions.isEmpty()) menu->addAction(tr("(no suggestions)"))->setEnabled(false);
    menu->addSeparator();
    connect(menu->addAction(TAddictSpell::Text(stIgnoreAll)), &QAction::triggered, this,
            [this, word] {
                checker_.IgnoreAll.insert(word);
                // The WordsChanged signal reaches Recheck, so each document is checked again
                // without the word.
                checker_.NotifyWordsChanged();
            });
    connect(menu->addAction(tr("Add to &Dictionary")), &QAction::triggered, this, [this, word] {
        try {
            checker_.AddWord(word);
        } catch (const platform::Error& e) {
            ui::ShowError(e.message());
        }
    });
    // When popup_ supplies a menu, its actions follow the spelling part.
    if (QMenu* popup = popup_ ? popup_() : nullptr) {
        menu->addSeparator();
        menu->addActions(popup->actions());
    }
    return menu;
}

bool TLiveSpelling::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
        for (auto it = attached_.cbegin(); it != attached_.cend(); ++it) {
            if (it.key() == watched || it.key()->viewport() == watched) {
                // Records the time of input, so the worker's pieces wait until the user has
                // paused.
                if (it.value()) it.value()->Input();
                break;
            }
        }
    } else if (event->type() == QEvent::ContextMenu) {
        for (auto it = attached_.cbegin(); it != attached_.cend(); ++it) {
            auto* memo = const_cast<eSyntaxMemo*>(it.key());
            if (memo->viewport() != watched) continue;
            auto* e = static_cast<QContextMenuEvent*>(event);
            const long position =
                e->reason() == QContextMenuEvent::Mouse
                    ? memo->SendScintilla(B::SCI_POSITIONFROMPOINTCLOSE, e->pos().x(), e->pos().y())
                    : long(memo->CaretPosition());
            QMenu* menu = SpellMenu(*memo, position, memo);
            // Returning false lets the editor show its usual menu.
            if (!menu) return false;
            // The menu deletes itself once closed, since nothing else keeps it.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(e->globalPos());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace spelling
