#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "editor/TextMatcher.h"

class QAction;
class QComboBox;

namespace documents {
struct TFeatureContext;
class IMainWindow;
class TDocumentTabs;
class eSyntaxMemo;
}  // namespace documents

namespace find {

class TFindInFiles;
class TMatchMarks;
class TReplaceDialog;

// Find and replace on the current document: the tool-bar search box, Find, Find Next,
// Find Previous and the replace dialog. Every search continues after the current match,
// so none passes over an occurrence.
class TFindCommands : public QObject {
    Q_OBJECT
public:
    TFindCommands(const documents::TFeatureContext& context, QObject* parent);
    ~TFindCommands() override;

    // One search step that selects what it finds. A repeated search (the text is the
    // document's last one) goes on from the end of the current match, or from its start
    // upwards; a new one takes in the selection itself.
    bool Search(const QString& text, const editor::TSearchOptions& options, bool down);
    bool SearchForward(const QString& text, bool matchCase, bool wholeWord) {
        return Search(text, {matchCase, wholeWord, false}, true);
    }
    // The search without match case or whole word (a pattern only when carrying on
    // after one), with the wrap-around prompt at the end (or the start).
    void DoFindSilent(const QString& text, bool down, bool regex = false);

    void DoFindAction();
    void DoFindNextAction();
    void FindPrevious();
    void DoFindNextButtonClick();
    void DoReplaceAction();
    void DoOnReplaceFind();
    void DoOnReplace(bool replaceAll);

    QComboBox* cbFindText() const { return cbFindText_; }
    // Created on first use; one for the window's lifetime.
    TReplaceDialog* ReplaceDialog1();
    TMatchMarks* MatchMarks() const { return marks_; }
    TFindInFiles* FindInFiles() const { return inFiles_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cbFindTextKeyDown();
    void UpdateActions();
    void Replace();
    void ReplaceAll();
    // Searches the whole document from the top (or from the bottom upwards).
    bool SearchFromTheEdge(const QString& text, const editor::TSearchOptions& options, bool down);
    // The replace dialog found nothing more: wrap on Yes, close the dialog on No.
    void ReplaceDialogMissed();

    documents::TDocumentTabs& documents_;
    documents::IMainWindow& main_;
    QWidget* window_ = nullptr;
    QAction* FindAction = nullptr;
    QAction* FindNextAction = nullptr;
    QAction* FindPreviousAction = nullptr;
    QAction* ReplaceAction = nullptr;
    QAction* buttonFindNext = nullptr;
    QComboBox* cbFindText_ = nullptr;
    QPointer<TReplaceDialog> replaceDialog_;
    TMatchMarks* marks_ = nullptr;
    TFindInFiles* inFiles_ = nullptr;
};

}  // namespace find
