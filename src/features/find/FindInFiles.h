#pragma once

#include "features/find/FileSearch.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace documents {
struct TFeatureContext;
class IMainWindow;
class TDocumentTabs;
class eSyntaxMemo;
}  // namespace documents

namespace find {

class TMatchMarks;

// What to find in which files, and whether to replace.
class TFindInFilesDialog : public QDialog {
    Q_OBJECT
public:
    enum Result { Find = 1, Replace = 2 };
    explicit TFindInFilesDialog(QWidget* parent);

    QString FindText() const;
    QString ReplaceText() const;
    editor::TSearchOptions Options() const;
    bool InOpenDocuments() const;
    QString Folder() const;
    QString FileNames() const;

    QLineEdit* FindEdit() const { return findText_; }
    QLineEdit* ReplaceEdit() const { return replaceText_; }
    QCheckBox* MatchCaseBox() const { return matchCase_; }
    QCheckBox* WholeWordBox() const { return wholeWord_; }
    QCheckBox* RegexBox() const { return regex_; }
    QLabel* ErrorLabel() const { return error_; }
    QRadioButton* OpenDocumentsButton() const { return openDocuments_; }
    QRadioButton* FolderButton() const { return inFolder_; }
    QLineEdit* FolderEdit() const { return folder_; }
    QLineEdit* FileNamesEdit() const { return fileNames_; }
    QPushButton* FindButton() const { return find_; }
    QPushButton* ReplaceButton() const { return replace_; }

private:
    void Check();
    void Browse();

    QLineEdit* findText_ = nullptr;
    QLineEdit* replaceText_ = nullptr;
    QLabel* error_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QRadioButton* openDocuments_ = nullptr;
    QRadioButton* inFolder_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLineEdit* fileNames_ = nullptr;
    QPushButton* find_ = nullptr;
    QPushButton* replace_ = nullptr;
};

// The lines found, in the order found.
class TFindResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    static constexpr int kSpansRole = Qt::UserRole + 1;

    void Clear(const QString& folder);
    void Append(const QList<TFileHit>& hits);
    const TFileHit& Hit(int row) const { return hits_[row]; }
    const QList<TFileHit>& Hits() const { return hits_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<TFileHit> hits_;
    QString folder_;
};

// Find in Files and Replace in Files: the dialog, the search on its own thread, the
// results pane under the documents, and the replacement after one look at every change.
class TFindInFiles : public QObject {
    Q_OBJECT
public:
    // The marks are told when a replacement's count is in the status bar.
    TFindInFiles(const documents::TFeatureContext& context, TMatchMarks* marks, QObject* parent);
    ~TFindInFiles() override;

    void FindInFilesActionExecute();
    // Starts a search as the dialog says (for tests and the dialog alike).
    void Start(const TFindInFilesDialog& dialog, bool replace);
    void StopSearch();
    // Opens the file of a result at its match.
    void OpenHit(int row);

    TFindInFilesDialog* Dialog();
    QWidget* Pane() const { return pane_; }
    QTreeView* View() const { return view_; }
    TFindResultsModel& Results() { return *model_; }
    TFileSearch& Search() { return search_; }
    QLabel* ProgressLabel() const { return progress_; }
    QPushButton* StopButton() const { return stop_; }

private:
    void Finished(int files, bool stopped);
    void ReplaceFound();
    documents::eSyntaxMemo* OpenMemo(const QString& file) const;

    documents::TDocumentTabs& documents_;
    documents::IMainWindow& window_;
    TMatchMarks* marks_ = nullptr;
    QWidget* parentWindow_ = nullptr;
    QAction* FindInFilesAction = nullptr;
    QPointer<TFindInFilesDialog> dialog_;
    QPointer<QWidget> pane_;
    QLabel* summary_ = nullptr;
    QLabel* progress_ = nullptr;
    QPushButton* stop_ = nullptr;
    QTreeView* view_ = nullptr;
    TFindResultsModel* model_ = nullptr;  // the view's
    TFileSearch search_;
    // What the running search was asked for.
    QString text_;
    editor::TSearchOptions options_;
    QString replacement_;
    bool replace_ = false;
};

}  // namespace find
