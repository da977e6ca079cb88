#pragma once

#include "editor/TextMatcher.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace find {

// One line that holds matches. Columns are UTF-16 offsets into `text`.
struct TFileHit {
    QString file;
    int line = 0;  // 1-based
    QString text;
    QList<QPair<int, int>> spans;  // start, length
};

// A text searched as it is, in place of what is on disk (an open document).
struct TSearchText {
    QString name;
    QByteArray bytes;
};

struct TFileSearchRequest {
    QString text;
    editor::TSearchOptions options;
    // Either the texts (the open documents) or a folder with its subfolders.
    std::vector<TSearchText> texts;
    QString folder;
    QStringList patterns;  // file-name patterns; none: every file
    // Open documents by file name: searched as they stand, not as saved.
    QHash<QString, QByteArray> overrides;
};

// Where a search looks: the files under a folder that a search takes, in a stable order.
// Folders of version control are passed over, and so are links (as grep -r does).
bool IsSkippedFolder(const QString& name);
QStringList SplitPatterns(const QString& patterns);

// The lines of one text that hold matches.
QList<TFileHit> SearchBytes(const editor::TTextMatcher& matcher, const QString& name,
                            const char* bytes, std::size_t length);
// Whether a file's bytes are binary (hold a NUL), as grep decides.
bool IsBinary(const char* bytes, std::size_t length);

// Searches on a thread of its own; results arrive in batches, as they are found.
class TFileSearch : public QObject {
    Q_OBJECT
public:
    explicit TFileSearch(QObject* parent = nullptr);
    ~TFileSearch() override;

    void Start(TFileSearchRequest request);
    // Ends the search early; what was found still arrives, then Finished.
    void Stop();
    bool Running() const { return running_; }

signals:
    void Found(const QList<find::TFileHit>& hits);
    void Progress(int filesSearched, const QString& current);
    // How many files were searched; stopped when Stop ended it early.
    void Finished(int filesSearched, bool stopped);

private:
    void Run(TFileSearchRequest request, int generation);
    void Join();

    std::thread thread_;
    std::atomic<bool> stop_{false};
    bool running_ = false;
    int generation_ = 0;  // read on the window's thread only
};

}  // namespace find
