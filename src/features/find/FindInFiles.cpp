/*
 * Implements Find in Files and Replace in Files. A modal dialog collects the text, the options and
 * either the open documents or a folder with file-name patterns; Start turns them into a
 * TFileSearchRequest for TFileSearch, whose Found batches go straight into TFindResultsModel,
 * shown in a tree view in a pane below the documents. Activating a row opens or activates the file
 * and selects the match. Start keeps the text, options, replacement and replace flag in members,
 * and when a replace run ends without being stopped, Finished calls ReplaceFound, which recomputes
 * each changed file, shows a preview and on confirmation changes open documents through their
 * editor and other files on disk.
 */
#include "features/find/FindInFiles.h"

#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "editor/FindDialog.h"
#include "features/find/MatchMarks.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "ui/AccessibleNames.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace find {

namespace {

using documents::eSyntaxMemo;

// Most changes listed before Replace in Files asks.
constexpr int kMostPreviewed = 5000;

// The line's text with its matches on a marked background.
class TMatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the cell background without text, then the match rectangles, then the text on top, so
    // the highlights sit behind the glyphs.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        const QString text = base.text;
        // With the text cleared the style still draws background, selection and focus, but no text
        // of its own.
        base.text.clear();
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);
        // Inset 4 pixels on the left and 2 on the right, and clipped to that area so a long line
        // does not spill over the cell.
        const QRect area = option.rect.adjusted(4, 0, -2, 0);
        const QFontMetrics metrics(option.font);
        painter->save();
        painter->setClipRect(area);
        const auto spans =
            index.data(TFindResultsModel::kSpansRole).value<QList<QPair<int, int>>>();
        // Spans are UTF-16 columns into this same text, so the width of the prefix gives x.
        // Example: column 4, width 2 in "abc de" starts at the width of "abc " and is as wide as
        // "de".
        for (const auto& [column, width] : spans) {
            const int x = metrics.horizontalAdvance(text.left(column));
            // At least 2 pixels wide, so a match of zero width still shows.
            const int w = qMax(2, metrics.horizontalAdvance(text.mid(column, width)));
            // Semi-transparent (alpha 110 of 255), so a selected row's colour shows through.
            painter->fillRect(QRect(area.left() + x, area.top() + 1, w, area.height() - 2),
                              QColor(255, 160, 0, 110));
        }
        painter->setPen(option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
        painter->restore();
    }
};

// The replaced text of one file or line, and how many matches it had.
QByteArray replaced(const editor::TTextMatcher& matcher, const QByteArray& bytes,
                    const QByteArray& replacement, int* count) {
    // One line break serves every replacement in the text: CRLF when it holds any "\r\n" at all,
    // LF otherwise.
    const QByteArray lineBreak = bytes.contains("\r\n") ? "\r\n" : "\n";
    QByteArray out;
    std::size_t copied = 0;
    *count = 0;
    // Copies the bytes between matches unchanged and the expanded replacement in place of each
    // match. Example: "a-b-" with "-" replaced by "+" gives "a+b+" and a count of 2.
    matcher.ForEach(bytes.constData(), std::size_t(bytes.size()), 0, [&](const editor::TMatch& m) {
        out.append(bytes.constData() + copied, qsizetype(m.start - copied));
        out.append(matcher.Expand(replacement, bytes.constData(), m, lineBreak));
        copied = m.end;
        ++*count;
        return true;
    });
    // The tail after the last match, or the whole text when nothing matched.
    out.append(bytes.constData() + copied, bytes.size() - qsizetype(copied));
    return out;
}

bool readAll(const QString& file, QByteArray* bytes, QString* why) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = f.errorString();
        return false;
    }
    *bytes = f.readAll();
    // A read error after a successful open also fails, with Qt's error text.
    if (f.error() != QFile::NoError) {
        *why = f.errorString();
        return false;
    }
    return true;
}

}  // namespace

// ---- the dialog ----------------------------------------------------------------------

TFindInFilesDialog::TFindInFilesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindInFilesDialog"));
    setWindowTitle(tr("Find in Files"));

    findText_ = new QLineEdit(this);
    auto* findLabel = new QLabel(tr("Fi&nd what:"), this);
    findLabel->setBuddy(findText_);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("PatternError"));
    error_->setStyleSheet(QStringLiteral("color: #c00000"));
    error_->hide();
    replaceText_ = new QLineEdit(this);
    auto* replaceLabel = new QLabel(tr("Re&place with:"), this);
    replaceLabel->setBuddy(replaceText_);
    matchCase_ = new QCheckBox(tr("Match &case"), this);
    wholeWord_ = new QCheckBox(tr("Match &whole word only"), this);
    regex_ = new QCheckBox(tr("Regular e&xpression"), this);

    auto* where = new QGroupBox(tr("Look in"), this);
    openDocuments_ = new QRadioButton(tr("All &open documents"), where);
    inFolder_ = new QRadioButton(tr("F&older and its subfolders:"), where);
    // The folder choice is the default, starting at the current directory; the names start at "*",
    // which SplitPatterns turns into every file.
    inFolder_->setChecked(true);
    folder_ = new QLineEdit(QDir::currentPath(), where);
    ui::NameControl(folder_, inFolder_->text());  // the choice above it is its label
    browse_ = new QPushButton(tr("&Browse..."), where);
    fileNames_ = new QLineEdit(QStringLiteral("*"), where);
    fileNames_->setToolTip(tr("File names, such as *.cpp;*.h"));
    auto* namesLabel = new QLabel(tr("File na&mes:"), where);
    namesLabel->setBuddy(fileNames_);
    auto* whereLayout = new QGridLayout(where);
    whereLayout->addWidget(openDocuments_, 0, 0, 1, 3);
    whereLayout->addWidget(inFolder_, 1, 0, 1, 3);
    whereLayout->addWidget(folder_, 2, 0, 1, 2);
    whereLayout->addWidget(browse_, 2, 2);
    whereLayout->addWidget(namesLabel, 3, 0);
    whereLayout->addWidget(fileNames_, 3, 1, 1, 2);

    find_ = new QPushButton(tr("&Find"), this);
    find_->setDefault(true);
    replace_ = new QPushButton(tr("&Replace..."), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {find_, replace_, cancel}) buttons->addWidget(b);
    buttons->addStretch(1);

    auto* grid = new QGridLayout;
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(findText_, 0, 1);
    grid->addWidget(error_, 1, 1);
    grid->addWidget(replaceLabel, 2, 0);
    grid->addWidget(replaceText_, 2, 1);
    auto* options = new QVBoxLayout;
    for (QCheckBox* box : {matchCase_, wholeWord_, regex_}) options->addWidget(box);
    grid->addLayout(options, 3, 0, 1, 2);
    grid->addWidget(where, 4, 0, 1, 2);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    resize(560, sizeHint().height());

    // Every field and choice that bears on validity runs Check again.
    connect(findText_, &QLineEdit::textChanged, this, &TFindInFilesDialog::Check);
    for (QCheckBox* box : {matchCase_, wholeWord_, regex_})
        connect(box, &QCheckBox::toggled, this, &TFindInFilesDialog::Check);
    for (QRadioButton* b : {openDocuments_, inFolder_})
        connect(b, &QRadioButton::toggled, this, &TFindInFilesDialog::Check);
    connect(folder_, &QLineEdit::textChanged, this, &TFindInFilesDialog::Check);
    connect(browse_, &QPushButton::clicked, this, &TFindInFilesDialog::Browse);
    // Find and Replace end the dialog with their own result codes, which FindInFilesActionExecute
    // reads back; Cancel rejects.
    connect(find_, &QPushButton::clicked, this, [this] { done(Find); });
    connect(replace_, &QPushButton::clicked, this, [this] { done(Replace); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Run once so the controls start in a consistent state.
    Check();
}

QString TFindInFilesDialog::FindText() const { return findText_->text(); }
QString TFindInFilesDialog::ReplaceText() const { return replaceText_->text(); }
editor::TSearchOptions TFindInFilesDialog::Options() const {
    return {matchCase_->isChecked(), wholeWord_->isChecked(), regex_->isChecked()};
}
bool TFindInFilesDialog::InOpenDocuments() const { return openDocuments_->isChecked(); }
QString TFindInFilesDialog::Folder() const { return folder_->text().trimmed(); }
QString TFindInFilesDialog::FileNames() const { return fileNames_->text(); }

void TFindInFilesDialog::Check() {
    // The folder, Browse and the names take input only while the folder choice is on.
    for (QWidget* w : {static_cast<QWidget*>(folder_), static_cast<QWidget*>(browse_),
                       static_cast<QWidget*>(fileNames_)})
        w->setEnabled(inFolder_->isChecked());
    // Find and Replace are enabled only when the text passes ShowPatternError, which is handed the
    // error label, and either the open documents are chosen or a folder is given.
    const bool usable = editor::ShowPatternError(error_, FindText(), Options()) &&
                        (InOpenDocuments() || !Folder().isEmpty());
    find_->setEnabled(usable);
    replace_->setEnabled(usable);
}

void TFindInFilesDialog::Browse() {
    // Opens at the typed folder and offers folders only; the field changes only when the picker is
    // accepted with a selection.
    QFileDialog picker(this, tr("Folder"), Folder());
    picker.setFileMode(QFileDialog::Directory);
    picker.setOption(QFileDialog::ShowDirsOnly);
    picker.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::Dialogs::instance().exec(picker) == QDialog::Accepted &&
        !picker.selectedFiles().isEmpty())
        folder_->setText(picker.selectedFiles().constFirst());
}

// ---- the results ---------------------------------------------------------------------

void TFindResultsModel::Clear(const QString& folder) {
    // A reset with the new folder, against which later rows show relative names.
    beginResetModel();
    hits_.clear();
    folder_ = folder;
    endResetModel();
}

void TFindResultsModel::Append(const QList<TFileHit>& hits) {
    if (hits.isEmpty()) return;
    // New rows go at the end: with 3 rows and 2 new hits they are rows 3 and 4.
    beginInsertRows({}, int(hits_.size()), int(hits_.size() + hits.size()) - 1);
    hits_ += hits;
    endInsertRows();
}

int TFindResultsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: no row has children.
    return parent.isValid() ? 0 : int(hits_.size());
}

int TFindResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant TFindResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= hits_.size()) return {};
    const TFileHit& hit = hits_[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
            case 0:
                // Relative to the searched folder; with no folder (the open documents) the file
                // name or title is shown as it is, and the tool tip always has the full name.
                return folder_.isEmpty() ? hit.file : QDir(folder_).relativeFilePath(hit.file);
            case 1:
                return hit.line;
            default:
                return hit.text;
        }
    }
    if (role == Qt::ToolTipRole && index.column() == 0) return hit.file;
    // The spans for the delegate of the text column.
    if (role == kSpansRole) return QVariant::fromValue(hit.spans);
    return {};
}

QVariant TFindResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case 0:
            return tr("File");
        case 1:
            return tr("Line");
        default:
            return tr("Text");
    }
}

// ---- the commands --------------------------------------------------------------------

TFindInFiles::TFindInFiles(const documents::TFeatureContext& context, TMatchMarks* marks,
                           QObject* parent)
    : QObject(parent),
      documents_(context.documents),
      window_(context.window),
      marks_(marks),
      parentWindow_(dynamic_cast<QWidget*>(&context.window)) {
    FindInFilesAction = context.actions.Create("FindInFilesAction", tr("Find in Fil&es..."),
                                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    FindInFilesAction->setToolTip(tr("Find in Files"));
    context.actions.Place(FindInFilesAction, ui::Place::EditMenu, 83);
    connect(FindInFilesAction, &QAction::triggered, this, &TFindInFiles::FindInFilesActionExecute);

    // Built without a parent and hidden until a search starts; PlaceWidget puts it below the
    // documents.
    pane_ = new QWidget;
    pane_->setObjectName(QStringLiteral("pnlFindResults"));
    summary_ = new QLabel(pane_);
    progress_ = new QLabel(pane_);
    stop_ = new QPushButton(tr("Stop"), pane_);
    stop_->setEnabled(false);
    auto* close = new QToolButton(pane_);
    close->setText(QStringLiteral("\u2715"));
    close->setToolTip(tr("Close"));
    close->setAutoRaise(true);
    view_ = new QTreeView(pane_);
    view_->setObjectName(QStringLiteral("FindResults"));
    model_ = new TFindResultsModel(view_);
    view_->setModel(model_);
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    // Only the text column draws match highlights.
    view_->setItemDelegateForColumn(2, new TMatchDelegate(view_));
    view_->header()->setStretchLastSection(true);
    view_->setColumnWidth(0, 260);
    view_->setColumnWidth(1, 60);
    auto* bar = new QHBoxLayout;
    bar->addWidget(summary_, 1);
    bar->addWidget(progress_);
    bar->addWidget(stop_);
    bar->addWidget(close);
    auto* layout = new QVBoxLayout(pane_);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bar);
    layout->addWidget(view_);
    pane_->hide();
    context.actions.PlaceWidget(pane_, ui::Place::BelowDocuments, 20);

    connect(stop_, &QPushButton::clicked, this, &TFindInFiles::StopSearch);
    // Closing the pane also stops a running search.
    connect(close, &QToolButton::clicked, this, [this] {
        StopSearch();
        pane_->hide();
    });
    connect(view_, &QTreeView::activated, this,
            [this](const QModelIndex& index) { OpenHit(index.row()); });
    // Batches go straight into the model; TFileSearch drops batches of a superseded search, so
    // only the current search's hits get here.
    connect(&search_, &TFileSearch::Found, model_, &TFindResultsModel::Append);
    connect(&search_, &TFileSearch::Progress, this, [this](int files, const QString& current) {
        progress_->setText(
            tr("%1 files searched: %2").arg(files).arg(QFileInfo(current).fileName()));
    });
    connect(&search_, &TFileSearch::Finished, this, &TFindInFiles::Finished);
}

TFindInFiles::~TFindInFiles() {
    // The search thread is stopped and joined before the widgets its results go to are freed.
    search_.Stop();
    // Under a window the window owns these; without one they are ours.
    if (pane_ && !pane_->parent()) delete pane_.data();
    if (dialog_ && !dialog_->parent()) delete dialog_.data();
}

TFindInFilesDialog* TFindInFiles::Dialog() {
    // parentWindow_ is null when the window is no widget; the dialog then has no parent, and the
    // destructor deletes it.
    if (!dialog_) dialog_ = new TFindInFilesDialog(parentWindow_);
    return dialog_;
}

void TFindInFiles::FindInFilesActionExecute() {
    TFindInFilesDialog& d = *Dialog();
    if (eSyntaxMemo* memo = documents_.CurrentMemo()) {
        const QString selected = memo->SelectedText();
        // Only a non-empty selection within one line fills the find text; otherwise the previous
        // text stays.
        if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')))
            d.FindEdit()->setText(selected);
    }
    // Selected and focused, so typing replaces it.
    d.FindEdit()->selectAll();
    d.FindEdit()->setFocus();
    const int result = ui::Dialogs::instance().exec(d);
    if (result == TFindInFilesDialog::Find || result == TFindInFilesDialog::Replace)
        Start(d, result == TFindInFilesDialog::Replace);
}

void TFindInFiles::Start(const TFindInFilesDialog& d, bool replace) {
    // The earlier search is stopped before the members it reads at its end are overwritten.
    search_.Stop();
    TFileSearchRequest request;
    // Kept in members for the summary and for ReplaceFound, which runs only once Finished arrives.
    request.text = text_ = d.FindText();
    request.options = options_ = d.Options();
    replacement_ = d.ReplaceText();
    replace_ = replace;
    QString folder;
    if (d.InOpenDocuments()) {
        // Unsaved documents go by their title, the same name OpenMemo matches later.
        for (eSyntaxMemo* memo : documents_.Documents())
            request.texts.push_back({memo->FileName.isEmpty() ? memo->Title() : memo->FileName,
                                     QByteArray(memo->CharacterPointer(), memo->length())});
    } else {
        const QFileInfo info(d.Folder());
        // The dialog only checks that a folder was typed, so whether it is a folder is checked
        // here.
        if (!info.isDir()) {
            window_.ShowError(tr("\"%1\" is no folder.").arg(d.Folder()));
            return;
        }
        // The canonical path is both the root of the walk and the base for the relative names in
        // the results.
        folder = request.folder = info.canonicalFilePath();
        request.patterns = SplitPatterns(d.FileNames());
        // Open documents are searched as they stand in their windows.
        for (eSyntaxMemo* memo : documents_.Documents())
            if (!memo->FileName.isEmpty())
                request.overrides.insert(memo->FileName,
                                         QByteArray(memo->CharacterPointer(), memo->length()));
    }
    // In open-documents mode folder stays empty, so the results show full names.
    model_->Clear(folder);
    summary_->setText((replace ? tr("Replace \"%1\" in %2") : tr("Find \"%1\" in %2"))
                          .arg(text_, d.InOpenDocuments() ? tr("the open documents") : folder));
    progress_->setText(tr("Searching..."));
    stop_->setEnabled(true);
    pane_->show();
    search_.Start(std::move(request));
}

void TFindInFiles::StopSearch() {
    // Only while a search runs; Finished then arrives with stopped set.
    if (search_.Running()) search_.Stop();
}

void TFindInFiles::Finished(int files, bool stopped) {
    stop_->setEnabled(false);
    const QString found =
        tr("%1 lines found in %2 files searched").arg(model_->rowCount()).arg(files);
    progress_->setText(stopped ? tr("Stopped: %1.").arg(found) : found + QLatin1Char('.'));
    // Replacing follows only a complete search; a stopped one just lists what it found. replace_
    // is cleared so a later plain search does not replace.
    if (replace_ && !stopped) ReplaceFound();
    replace_ = false;
}

eSyntaxMemo* TFindInFiles::OpenMemo(const QString& file) const {
    for (eSyntaxMemo* memo : documents_.Documents())
        if (memo->FileName == file || (memo->FileName.isEmpty() && memo->Title() == file))
            return memo;
    return nullptr;
}

void TFindInFiles::OpenHit(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    const TFileHit hit = model_->Hit(row);
    eSyntaxMemo* memo = OpenMemo(hit.file);
    if (memo) {
        documents_.ActivateDocument(documents_.IndexOf(memo));
    } else {
        const documents::TOpenResult result = documents_.Open(hit.file);
        // When the open is declined nothing more happens and no error is shown.
        if (result.status == documents::TOpenResult::Status::Declined) return;
        memo = documents_.CurrentMemo();
        if (!result.Done() || !memo) {
            window_.ShowError(result.reason.isEmpty() ? tr("Cannot open %1").arg(hit.file)
                                                      : result.reason);
            return;
        }
    }
    // The hit may come from the file on disk while the document differs; a line past its end is
    // ignored.
    if (hit.line > memo->LineCount()) return;
    // Scintilla counts lines from 0, the hit from 1.
    const long lineStart =
        long(memo->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, hit.line - 1));
    // The line's start becomes a text offset, the hit's UTF-16 column and width are added, and the
    // sums become positions again for the selection.
    const int offset = memo->TextOffset(lineStart);
    // Only the first match on the line is selected; a hit without spans puts the caret at the
    // line's start.
    const auto [column, width] = hit.spans.isEmpty() ? QPair<int, int>{0, 0} : hit.spans.first();
    const long start = memo->PositionAtOffset(offset + column);
    const long end = memo->PositionAtOffset(offset + column + width);
    memo->SelectRange(int(start), int(end - start));
    memo->setFocus();
}

// Every file with a match is replaced after the user saw each change: open documents in
// their windows as one undoable step each, the others on disk, each atomically.
void TFindInFiles::ReplaceFound() {
    // Rebuilt from the text and options kept by Start.
    const editor::TTextMatcher matcher(text_, options_);
    if (!matcher.IsValid()) return;
    const QByteArray with = replacement_.toUtf8();
    QStringList files;
    // Hits come grouped by file, so comparing with the last entry drops most repeats;
    // removeDuplicates catches any left.
    for (const TFileHit& hit : model_->Hits())
        if (files.isEmpty() || files.last() != hit.file) files << hit.file;
    files.removeDuplicates();
    if (files.isEmpty()) return;

    struct TChange {
        QString file;
        QByteArray before;
        QByteArray after;
        int count = 0;
    };
    std::vector<TChange> changes;
    QStringList failures;
    int total = 0;
    QDialog preview(parentWindow_);
    preview.setObjectName(QStringLiteral("ReplaceInFilesPreview"));
    preview.setWindowTitle(tr("Replace in Files"));
    auto* list = new QTreeWidget(&preview);
    list->setObjectName(QStringLiteral("Changes"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({tr("File"), tr("Line"), tr("Before"), tr("After")});
    {
        ui::WaitCursor wait;
        for (const QString& file : files) {
            TChange change{file, {}, {}, 0};
            // An open document is taken as it stands in its editor, the same text the search saw.
            if (eSyntaxMemo* memo = OpenMemo(file)) {
                change.before = QByteArray(memo->CharacterPointer(), memo->length());
            } else {
                QString why;
                if (!readAll(file, &change.before, &why)) {
                    failures << tr("%1: %2").arg(file, why);
                    continue;
                }
            }
            // A file that no longer has a match is left out of the changes.
            change.after = replaced(matcher, change.before, with, &change.count);
            if (change.count == 0) continue;
            total += change.count;
            changes.push_back(std::move(change));
        }
        // The preview lists at most 5000 hit lines, each replaced on its own as the hit's shown
        // text.
        for (int row = 0; row < model_->rowCount() && row < kMostPreviewed; ++row) {
            const TFileHit& hit = model_->Hit(row);
            int count = 0;
            const QString after =
                QString::fromUtf8(replaced(matcher, hit.text.toUtf8(), with, &count));
            list->addTopLevelItem(new QTreeWidgetItem(
                {model_->data(model_->index(row, 0), Qt::DisplayRole).toString(),
                 QString::number(hit.line), hit.text, after}));
        }
    }
    // With nothing to change there is no preview; only read failures are reported.
    if (changes.empty()) {
        if (!failures.isEmpty()) window_.ShowError(failures.join(QLatin1Char('\n')));
        return;
    }
    auto* question = new QLabel(
        tr("Replace %1 occurrences in %2 files?").arg(total).arg(changes.size()), &preview);
    auto* buttons = new QDialogButtonBox(&preview);
    buttons->addButton(tr("&Replace"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &preview, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &preview, &QDialog::reject);
    auto* layout = new QVBoxLayout(&preview);
    layout->addWidget(question);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    preview.resize(900, 500);
    // Anything but Replace leaves every file as it is.
    if (ui::Dialogs::instance().exec(preview) != QDialog::Accepted) return;

    int replacedCount = 0;
    for (const TChange& change : changes) {
        if (eSyntaxMemo* memo = OpenMemo(change.file)) {
            // A document edited since the preview was built is left alone and listed as a failure.
            if (QByteArray(memo->CharacterPointer(), memo->length()) != change.before) {
                failures << tr("%1: changed since the search").arg(change.file);
                continue;
            }
            // Replaced through the editor over the whole document, and the count it returns is
            // added.
            replacedCount += memo->ReplaceAll(text_, replacement_, options_, 0, memo->length());
            continue;
        }
        QByteArray now;
        QString why;
        if (!readAll(change.file, &now, &why)) {
            failures << tr("%1: %2").arg(change.file, why);
            continue;
        }
        // The file is read again, so a change made outside since the preview is never overwritten.
        if (now != change.before) {
            failures << tr("%1: changed since the search").arg(change.file);
            continue;
        }
        // A failed write leaves the file as it was and is listed with its reason.
        if (!platform::WriteFileAtomically(change.file, change.after, &why)) {
            failures << tr("%1: %2").arg(change.file, why);
            continue;
        }
        replacedCount += change.count;
    }
    // The status shows the count actually replaced; every file left alone is named in one error
    // message.
    window_.SetStatusMessage(tr("Replaced %1 occurrences.").arg(replacedCount));
    if (marks_) marks_->KeepStatus();
    if (!failures.isEmpty())
        window_.ShowError(
            tr("These files were left as they were:\n%1").arg(failures.join(QLatin1Char('\n'))));
}

}  // namespace find
