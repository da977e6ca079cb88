#pragma once

#include "features/spelling/WordScan.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class QMenu;
class QWidget;

namespace documents {
class eSyntaxMemo;
class TDocumentTabs;
}  // namespace documents

namespace spelling {

class TAddictSpell;
class TLiveDocument;

// A piece of a document to check: whole lines, with their byte positions, their text and
// (for coloured code) a style for each UTF-16 unit.
struct TSpellChunk {
    long From = 0;  // byte positions in the document
    long To = 0;
    bool Utf8 = true;
    QByteArray Bytes;  // the bytes, for a UTF-8 document
    QString Text;
    QByteArray Styles;
    TProseStyles Prose;
    TWordChars Chars;
    TWordRule Rule;
    TScanOptions Scan;
    QSet<QString> IgnoreAll;
};
// The byte ranges of the misspelt words of a chunk.
using TMisspellings = std::vector<std::pair<long, long>>;
TMisspellings FindMisspellings(const TSpellChunk& chunk, TAddictSpell& checker);

// Underlines misspelt words as the user types: the visible part of a document after a
// short pause, the rest on a worker thread, a piece at a time while the user pauses.
// A right click on an underlined word offers suggestions, Ignore All and Add.
class TLiveSpelling : public QObject {
    Q_OBJECT
public:
    // ready() loads the dictionaries on first use; false when there are none.
    TLiveSpelling(TAddictSpell& checker, documents::TDocumentTabs& documents,
                  std::function<bool()> ready, QObject* parent = nullptr);
    ~TLiveSpelling() override;

    static inline int PauseMs = 400;
    // The size of a piece the worker checks.
    static inline long ChunkBytes = 256 * 1024;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // The menu given before the document's own on a right click.
    void SetDocumentPopup(std::function<QMenu*()> popup) { popup_ = std::move(popup); }

    // The indicator that marks misspelt words in a document (-1 when not attached).
    int Indicator(const documents::eSyntaxMemo& memo) const;
    // The underlined ranges (byte positions) of a document.
    std::vector<std::pair<long, long>> Underlined(const documents::eSyntaxMemo& memo) const;
    // Runs what the pause would run, and waits for the worker to have checked the whole
    // document (for tests and benchmarks).
    void CheckNow(documents::eSyntaxMemo& memo);
    // The menu for an underlined word at a byte position; nullptr when none is there.
    QMenu* SpellMenu(documents::eSyntaxMemo& memo, long position, QWidget* parent);

    // Chunks for the worker (called by the documents).
    void Queue(TLiveDocument* document, TSpellChunk chunk, int generation);
    TSpellChunk ChunkOf(documents::eSyntaxMemo& memo, long from, long to) const;
    TAddictSpell& Checker() { return checker_; }
    bool Ready();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Attach(documents::eSyntaxMemo* memo);
    void Detach(documents::eSyntaxMemo* memo);
    void Recheck();
    void Work();
    TLiveDocument* DocumentOf(const documents::eSyntaxMemo& memo) const;

    TAddictSpell& checker_;
    documents::TDocumentTabs& documents_;
    std::function<bool()> ready_;
    std::function<QMenu*()> popup_;
    bool enabled_ = true;
    bool loaded_ = false;
    QHash<const documents::eSyntaxMemo*, QPointer<TLiveDocument>> attached_;

    struct TJob {
        QPointer<TLiveDocument> document;
        TSpellChunk chunk;
        int generation = 0;
    };
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<TJob> jobs_;
    int busy_ = 0;  // jobs taken and not yet handed back
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace spelling
