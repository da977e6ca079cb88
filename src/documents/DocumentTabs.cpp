#include "documents/DocumentTabs.h"

#include "documents/MainWindow.h"
#include "ui/Pictures.h"
#include "settings/Settings.h"
#include "documents/MRUFileList.h"
#include "documents/TodoFile.h"
#include "documents/eSyntaxMemo.h"
#include "filetypes/FileAssoc.h"
#include "filetypes/ParserModule.h"
#include "documents/SchemeBinding.h"
#include "ui/Dialogs.h"
#include "platform/Error.h"
#include "ui/MessageBoxes.h"
#include "platform/Paths.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace documents {
namespace {

const QStringList kRefusedExtensions = {"exe", "avi", "bmp", "dcu", "dll", "drv", "lnk",
                                        "mdb", "mba", "obj", "ocx", "tlb", "wav", "zip"};

bool IsUntitled(const QString& name) { return name.contains(QLatin1String("~untitled")); }

// Qt reads a filter's patterns from its last brackets; the description keeps its own
// text, and "*.*" means every file, as it does on Windows.
QStringList QtFilters(const QStringList& pairs) {
    QStringList filters;
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        const QString pattern = pairs[i + 1] == QLatin1String("*.*") ? QStringLiteral("*") : pairs[i + 1];
        filters << pairs[i] + QStringLiteral(" (") + pattern + ')';
    }
    return filters;
}

QStringList SavePairs() {
    QStringList pairs = TDocumentTabs::kSaveFilter.split('|');
    if (!pairs.isEmpty() && pairs.last().isEmpty()) pairs.removeLast();
    return pairs;
}

}  // namespace

const QStringList TDocumentTabs::kOpenFilter = {
    "All files (*.*)",         "*.*",    "ASP file (*.asp)",        "*.asp",
    "C file (*.c)",            "*.c",    "C++ file (*.cpp)",        "*.cpp",
    "HTML file (*.htm)",       "*.htm",  "INI file(*.ini)",         "*.ini",
    "Java file (*.java)",      "*.java", "JavaScript file (*.js)",  "*.js",
    "Pascal file (*.pas)",     "*.pas",  "SQL file(*.sql)",         "*.sql",
    "Text file (*.txt)",       "*.txt",  "Any file (*.*)",          "*.*"};

const QString TDocumentTabs::kSaveFilter = QStringLiteral(
    "Any file (*.*)|*.*|ASP file (*.asp)|*.asp|C file (*.c)|*.c|C++ file (*.cpp)|*.cpp|"
    "HTML file (*.htm)|*.htm|INI file(*.ini)|*.ini|Java file (*.java)|*.java|"
    "JavaScript file (*.js)|*.js|Pascal file (*.pas)|*.pas|SQL file(*.sql)|*.sql|"
    "Text file (*.txt)|*.txt|");

TDocumentTabs::TDocumentTabs(documents::IMainWindow* window, settings::TSettings* settings,
                             QTabWidget* pcMemo, QTreeWidget* todoView, QLabel* editFileName,
                             QObject* parent)
    : QObject(parent),
      window_(window),
      settings_(settings),
      pcMemo_(pcMemo),
      todoView_(todoView),
      editFileName_(editFileName),
      mru1_(new TMRUFileList(10, QStringLiteral("MRU1Items"), this)),
      mru2_(new TMRUFileList(5, QStringLiteral("MRU2Items"), this)),
      saveDialog_(new QFileDialog(pcMemo->window())) {
    saveDialog_->setObjectName(QStringLiteral("SaveDialog1"));
    saveDialog_->setOption(QFileDialog::DontUseNativeDialog);
    saveDialog_->setOption(QFileDialog::HideNameFilterDetails);
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setFileMode(QFileDialog::AnyFile);
    saveDialog_->setWindowTitle(tr("Save As"));
    saveDialog_->setNameFilters(QtFilters(SavePairs()));
    connect(saveDialog_, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        // The default extension follows the chosen filter entry.
        // The dialog names the entry in full or as shown (without its pattern).
        const QStringList filters = saveDialog_->nameFilters();
        qsizetype k = filters.indexOf(filter);
        for (qsizetype i = 0; k < 0 && i < filters.size(); ++i)
            if (filters[i].startsWith(filter + QLatin1String(" ("))) k = i;
        const QString ext = DefaultExtForFilter(int(k) + 1);
        if (!ext.isEmpty()) saveDialog_->setDefaultSuffix(ext == QLatin1String("*") ? QString() : ext);
    });
    connect(pcMemo_, &QTabWidget::currentChanged, this, &TDocumentTabs::pcMemoChange);
    connect(mru1_, &TMRUFileList::ItemClicked, this, &TDocumentTabs::MRUFileList1MRUItemClick);
    connect(mru2_, &TMRUFileList::ItemClicked, this, &TDocumentTabs::MRUFileList2MRUItemClick);
}

TDocumentTabs::~TDocumentTabs() = default;

eSyntaxMemo* TDocumentTabs::MemoAt(int index) const {
    return qobject_cast<eSyntaxMemo*>(pcMemo_->widget(index));
}

eSyntaxMemo* TDocumentTabs::CurrentMemo() const { return MemoAt(pcMemo_->currentIndex()); }

int TDocumentTabs::Count() const { return pcMemo_->count(); }

int TDocumentTabs::IndexOf(eSyntaxMemo* memo) const { return pcMemo_->indexOf(memo); }

QString TDocumentTabs::UntitledName() const {
    return settings_->pDefaultFolder() + QStringLiteral("~untitled") +
           QString::number(untitledCounter_) + settings_->pDefaultFileExt;
}

// ---- opening ----------------------------------------------------------------

bool TDocumentTabs::IsEditableFile(const QString& path) {
    QString p = path;
    // The root and the empty path name no document.
    if (p.isEmpty() || QDir::cleanPath(p) == QLatin1String("/")) return false;
    if (p.endsWith('/')) {
        p.chop(1);
        if (p.endsWith('/')) return false;
    }
    const QFileInfo info(p);
    if (!(info.exists() || info.isSymLink()) || info.isDir()) return false;
    const QString ext = platform::Paths::ExtractFileExt(p).toLower();
    for (const QString& refused : kRefusedExtensions)
        if (ext.contains(refused)) return false;
    return true;
}

QString TDocumentTabs::LongPathName(const QString& path) {
    return platform::Paths::LongPathName(path);
}

bool TDocumentTabs::OpenDocument(const QString& fileName) {
    auto refuse = [&] {
        ui::ShowError(QStringLiteral("Can't open document  ") + fileName);
        return false;
    };
    if (!fileName.isEmpty() && !IsEditableFile(fileName)) return refuse();
    try {
        const QString name = LongPathName(fileName);
        int index = OpenOrActivate(name);
        if (!fileName.isEmpty()) window_->SelectExplorerFolder(name);
        if (index == -1) index = Count() - 1;
        ActivateDocument(index);
        window_->UpdateUIState();
    } catch (const platform::EFOpenError&) {
        return refuse();
    }
    return true;
}

int TDocumentTabs::OpenOrActivate(const QString& requested) {
    QString name = requested;
    if (name.isEmpty()) {
        name = UntitledName();
        ++untitledCounter_;
    } else {
        for (int i = 0; i < Count(); ++i) {
            if (MemoAt(i)->FileName == name) {
                ActivateDocument(i);
                return i;
            }
        }
    }

    // The tab comes last, so the document is complete when it first becomes current.
    auto* memo = new eSyntaxMemo(window_);
    try {
        AttachScheme(memo, name);
    } catch (const std::exception& e) {
        window_->ShowError(QString::fromUtf8(e.what()));
    }
    if (IsUntitled(name)) {
        memo->FileName.clear();
        memo->SetTitle(platform::Paths::ExtractFileName(name));
        memo->SetAutoSavePath(settings_->pDefaultFolder());
    } else {
        try {
            memo->LoadDocument(name);
            memo->FileName = name;
            memo->SetTitle(platform::Paths::ExtractFileName(name));
            memo->SetAutoSavePath(settings_->pDefaultFolder());
            memo->ReadOnly = !QFileInfo(name).isWritable();
            LoadTodoItems(memo);
        } catch (const platform::EFOpenError& e) {
            ui::ShowError(e.message());
            DiscardDocument(memo);
            mru1_->Remove(name);
            return -1;
        }
    }
    memo->SetRightMargin(settings_->RightMarginColumn);
    memo->SetOption(editor::smoShowRMargin, settings_->RightMarginShown);
    const int index = pcMemo_->addTab(memo, QString());
    if (memo->ReadOnly) pcMemo_->setTabIcon(index, ui::Picture(33));
    SetTabCaption(memo);
    AddToRecentLists(name);
    ActivateDocument(index);
    SayWhatLoadingSwitchedOff(memo);
    emit DocumentsChanged();
    return -1;
}

void TDocumentTabs::SayWhatLoadingSwitchedOff(const eSyntaxMemo* memo) {
    if (memo->LargeFileMode())
        window_->SetStatusMessage(QStringLiteral("Large file: colouring and word wrap are off"));
    else if (memo->WrapLimited())
        window_->SetStatusMessage(QStringLiteral("Word wrap is off for files over %1 MiB")
                                      .arg(editor::TSyntaxMemo::WrapSizeLimit >> 20));
}

// The scheme that the association list gives the name's extension.
void TDocumentTabs::AttachScheme(eSyntaxMemo* memo, const QString& name) {
    if (fileTypes_) documents::ApplyScheme(fileTypes_->ParserForFile(name), memo);
}

void TDocumentTabs::SetTabCaption(eSyntaxMemo* memo) {
    QString caption = memo->Title();
    caption.replace('&', QLatin1String("&&"));
    pcMemo_->setTabText(IndexOf(memo), caption);
}

void TDocumentTabs::ActivateDocument(int index) {
    if (Count() == 0) return;
    if (index <= 0) index = 0;
    if (index >= Count()) return;
    // The switch itself moves the notes (pcMemoChange).
    pcMemo_->setCurrentIndex(index);
    if (eSyntaxMemo* memo = MemoAt(index)) memo->setFocus();
}

// The todo view holds the notes of one document: they go back into it before the view
// shows another's.
void TDocumentTabs::pcMemoChange(int index) {
    eSyntaxMemo* next = MemoAt(index);
    if (shownMemo_ == next) return;
    if (shownMemo_) shownMemo_->StoreTodoItems(todoView_);
    shownMemo_ = next;
    if (next) {
        next->ShowTodoItems(todoView_);
        editFileName_->setText(next->FileName);
    } else {
        todoView_->clear();
        editFileName_->setText(QStringLiteral(" "));
    }
    window_->SyncViewActions();
    emit DocumentsChanged();
}

void TDocumentTabs::New1Click() {
    try {
        OpenDocument(QString());
    } catch (const std::exception&) {
    }
}

void TDocumentTabs::Open1Click() {
    QFileDialog dialog(pcMemo_->window(), tr("Open"));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(QtFilters(kOpenFilter));
    dialog.setDirectory(QDir::currentPath());
    if (ui::Dialogs::instance().exec(dialog) != QDialog::Accepted) return;
    for (const QString& file : dialog.selectedFiles()) OpenDocument(file);
}

void TDocumentTabs::AddToRecentLists(const QString& name) {
    if (IsUntitled(name) || name.contains(QLatin1String("~tf"))) return;
    mru1_->Add(name);
    mru2_->Add(platform::Paths::ExtractFilePath(name));
}

void TDocumentTabs::MRUFileList1MRUItemClick(const QString& fileName) {
    if (OpenDocument(fileName)) return;
    ui::Inform(
        QStringLiteral("File \"%1\" could not be opened. The file could be corrupted or missing.")
            .arg(fileName));
    mru1_->Remove(fileName);
}

void TDocumentTabs::MRUFileList2MRUItemClick(const QString& fileName) {
    try {
        mru2_->Add(platform::Paths::ExtractFilePath(fileName));
        window_->SelectExplorerFolder(fileName);
    } catch (const std::exception&) {
    }
}

// ---- saving -----------------------------------------------------------------

bool TDocumentTabs::DoSave() {
    eSyntaxMemo* memo = CurrentMemo();
    lastSaveError_.clear();
    if (!memo) return false;
    if (IsUntitled(memo->Title())) return SaveDocumentAs();
    try {
        // The document goes first: notes that cannot be written never keep it unsaved.
        memo->SaveDocument(memo->FileName, settings_->pKeepUndos, true);
    } catch (const platform::Error& e) {
        lastSaveError_ = e.message();
        return false;
    }
    try {
        memo->StoreTodoItems(todoView_);
        SaveTodoItems(memo);
    } catch (const platform::Error& e) {
        ui::ShowError(e.message());
    }
    return true;
}

bool TDocumentTabs::SaveDocumentAs() {
    eSyntaxMemo* memo = CurrentMemo();
    lastSaveError_.clear();
    if (!memo) return false;
    QString name = IsUntitled(memo->Title()) ? memo->Title() : memo->FileName;
    if (!ExecuteSaveDialog(name)) return false;
    try {
        memo->SaveDocument(name, settings_->pKeepUndos, true);
    } catch (const platform::Error& e) {
        // The document keeps its old name: nothing was written under the new one.
        lastSaveError_ = e.message();
        return false;
    }
    memo->FileName = name;
    memo->ReadOnly = false;
    memo->SetTitle(platform::Paths::ExtractFileName(name));
    pcMemo_->setTabIcon(IndexOf(memo), QIcon());
    try {
        memo->StoreTodoItems(todoView_);
        SaveTodoItems(memo);
    } catch (const platform::Error& e) {
        ui::ShowError(e.message());
    }
    try {
        AttachScheme(memo, name);
    } catch (const std::exception& e) {
        // The file is written; the document keeps its old scheme.
        lastSaveError_ = QString::fromUtf8(e.what());
        return false;
    }
    editFileName_->setText(name);
    AddToRecentLists(name);
    SetTabCaption(memo);
    emit DocumentsChanged();
    return true;
}

bool TDocumentTabs::ExecuteSaveDialog(QString& name) {
    const QString folder = IsUntitled(name) ? settings_->pDefaultFolder()
                                            : platform::Paths::ExtractFilePath(name);
    const QString proposed = platform::Paths::ExtractFileName(name);
    saveDialog_->setDirectory(folder);
    saveDialog_->selectFile(proposed);
    const int filterIndex = FilterIndexFor(name);
    const QStringList filters = saveDialog_->nameFilters();
    saveDialog_->selectNameFilter(filters.value(qMax(filterIndex, 1) - 1));
    const QString defaultExt = platform::Paths::ExtractFileExt(name).mid(1).left(32);
    saveDialog_->setDefaultSuffix(defaultExt);
    const bool ok = ui::Dialogs::instance().exec(*saveDialog_) == QDialog::Accepted;
    const QStringList chosen = saveDialog_->selectedFiles();
    if (ok && !chosen.isEmpty()) name = chosen.first();
    return ok && !chosen.isEmpty();
}

int TDocumentTabs::FilterIndexFor(const QString& name) {
    const qsizetype at = kSaveFilter.indexOf('*' + platform::Paths::ExtractFileExt(name));
    if (at < 0) return 0;
    return int(kSaveFilter.left(at + 1).count('|') / 2 + 1);
}

QString TDocumentTabs::DefaultExtForFilter(int index) {
    if (index < 1) return {};
    const int wanted = 2 * index - 1;
    int bars = 0;
    for (qsizetype i = 0; i < kSaveFilter.size(); ++i) {
        if (kSaveFilter[i] != '|' || ++bars != wanted) continue;
        QString ext = kSaveFilter.mid(i + 3, 16);
        const qsizetype bar = ext.indexOf('|');
        return bar < 0 ? ext : ext.left(bar);
    }
    return {};
}

void TDocumentTabs::ReportSaveFailure() {
    if (!lastSaveError_.isEmpty()) ui::ShowError(QStringLiteral("Save File command failed"), lastSaveError_);
}

void TDocumentTabs::Save1Click() {
    // A cancelled Save As is the user's choice, not a failure.
    if (!DoSave()) ReportSaveFailure();
}

void TDocumentTabs::Saveas1Click() {
    if (!SaveDocumentAs()) ReportSaveFailure();
}

// ---- closing ----------------------------------------------------------------

bool TDocumentTabs::CloseDocument(int index) {
    eSyntaxMemo* memo = MemoAt(index);
    if (!memo) return true;
    bool closed = false;
    if (!memo->Modified()) {
        DiscardDocument(memo);
        closed = true;
    } else {
        const auto answer = ui::Confirm(memo->Title() + QStringLiteral(" has changed. Save changes?"),
                                              ui::ConfirmButtons::YesNoCancel);
        if (answer == QMessageBox::Yes) {
            // A document whose file cannot be written is saved under another name.
            const bool saved = memo->ReadOnly ? SaveDocumentAs() : DoSave();
            if (saved) {
                DiscardDocument(memo);
                closed = true;
            } else {
                ReportSaveFailure();
            }
        } else if (answer == QMessageBox::No) {
            DiscardDocument(memo);
            closed = true;
        }
    }
    window_->UpdateUIState();
    return closed;
}

void TDocumentTabs::DiscardDocument(eSyntaxMemo* document) {
    if (!document) return;
    try {
        SaveTodoItems(document);
    } catch (const platform::Error& e) {
        ui::ShowError(e.message());
    }
    if (shownMemo_ == document) shownMemo_ = nullptr;
    const int index = IndexOf(document);
    if (index >= 0) pcMemo_->removeTab(index);
    delete document;
    if (!CurrentMemo()) editFileName_->setText(QStringLiteral(" "));
    emit DocumentsChanged();
}

void TDocumentTabs::Close1Click() {
    eSyntaxMemo* memo = CurrentMemo();
    if (!memo) return;
    memo->StoreTodoItems(todoView_);
    CloseDocument(pcMemo_->currentIndex());
}

bool TDocumentTabs::CloseAllDocuments() {
    if (eSyntaxMemo* memo = CurrentMemo()) memo->StoreTodoItems(todoView_);
    // The tabs stay painted: each save prompt shows the document it asks about.
    const int count = Count();
    for (int i = 0; i < count; ++i)
        if (!CloseDocument(pcMemo_->currentIndex())) return false;
    editFileName_->setText(QStringLiteral(" "));
    return true;
}

void TDocumentTabs::DoCloseAll() {
    ui::WaitCursor wait;
    CloseAllDocuments();
    window_->UpdateStatusBar();
}

void TDocumentTabs::DoRevertAction(QAction* revert) {
    eSyntaxMemo* memo = CurrentMemo();
    if (!memo) return;
    try {
        memo->Revert();
        revert->setEnabled(false);
        SayWhatLoadingSwitchedOff(memo);
    } catch (const std::exception&) {
        ui::ShowError(QStringLiteral("Revert Failed"));
    }
}

void TDocumentTabs::FileSaveActionUpdate(QAction* save) {
    const eSyntaxMemo* memo = CurrentMemo();
    save->setEnabled(memo && memo->Modified() && !memo->ReadOnly);
}

void TDocumentTabs::RevertActionUpdate(QAction* revert) {
    const eSyntaxMemo* memo = CurrentMemo();
    if (!memo) {
        revert->setEnabled(false);
    } else if (memo->Modified()) {
        revert->setEnabled(true);
    }
}

}  // namespace documents
