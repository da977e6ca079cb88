/*
 * Builds the Open and Save As dialogs from the file-type table's filters, a flat list of
 * description and pattern pairs, which Open takes as a list and Save as one string joined by bars
 * with a trailing bar. One Save As dialog lives as long as this object and is installed as the
 * document tabs' save-as prompt, which the destructor removes. Filter positions in the string are
 * 1-based: FilterIndexFor finds the entry whose pattern holds a name's extension and
 * DefaultExtForFilter reads an entry's extension back, keeping the dialog's filter and default
 * suffix in step.
 */
#include "features/file/FileDialogs.h"

#include "documents/DocumentTabs.h"
#include "documents/EncodingChoice.h"
#include "filetypes/FileTypeTable.h"
#include "platform/Paths.h"
#include "settings/Settings.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QFileDialog>

namespace file {
namespace {

// Qt reads a filter's patterns from its last brackets; the description keeps its own
// text, and "*.*" means every file, as it does on Windows.
QStringList QtFilters(const QStringList& pairs) {
    QStringList filters;
    // Pairs are description then pattern; an odd last item is dropped. {"Text", "*.txt", "All",
    // "*.*"} gives "Text (*.txt)" and "All (*)".
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        const QString pattern =
            pairs[i + 1] == QLatin1String("*.*") ? QStringLiteral("*") : pairs[i + 1];
        filters << pairs[i] + QStringLiteral(" (") + pattern + ')';
    }
    return filters;
}

QStringList SavePairs() {
    QStringList pairs = TFileDialogs::kSaveFilter.split('|');
    // The trailing bar of kSaveFilter leaves an empty last item, removed so the list pairs up.
    if (!pairs.isEmpty() && pairs.last().isEmpty()) pairs.removeLast();
    return pairs;
}

}  // namespace

const QStringList TFileDialogs::kOpenFilter = filetypes::DialogFilter(filetypes::FilterUse::Open);

const QString TFileDialogs::kSaveFilter =
    filetypes::DialogFilter(filetypes::FilterUse::Save).join(u'|') + u'|';

TFileDialogs::TFileDialogs(documents::TDocumentTabs& documents, settings::TSettings& settings,
                           QObject* parent)
    : QObject(parent),
      documents_(documents),
      settings_(settings),
      saveDialog_(std::make_unique<QFileDialog>()) {
    saveDialog_->setObjectName(QStringLiteral("SaveDialog1"));
    saveDialog_->setOption(QFileDialog::DontUseNativeDialog);
    saveDialog_->setOption(QFileDialog::HideNameFilterDetails);
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setFileMode(QFileDialog::AnyFile);
    saveDialog_->setWindowTitle(tr("Save As"));
    saveDialog_->setNameFilters(QtFilters(SavePairs()));
    encodingChoice_ = documents::AddEncodingChoice(*saveDialog_);
    connect(saveDialog_.get(), &QFileDialog::filterSelected, this, [this](const QString& filter) {
        // The default extension follows the chosen filter entry.
        // The dialog names the entry in full or as shown (without its pattern).
        const QStringList filters = saveDialog_->nameFilters();
        // The dialog's position is 0-based and the index 1-based: the second entry gives k 1 and
        // index 2; an unmatched filter gives k -1, index 0, no extension and an unchanged suffix.
        qsizetype k = filters.indexOf(filter);
        for (qsizetype i = 0; k < 0 && i < filters.size(); ++i)
            if (filters[i].startsWith(filter + QLatin1String(" ("))) k = i;
        const QString ext = DefaultExtForFilter(int(k) + 1);
        // The all-files entry reads back "*" and clears the suffix.
        if (!ext.isEmpty())
            saveDialog_->setDefaultSuffix(ext == QLatin1String("*") ? QString() : ext);
    });
    documents_.SetSaveAsPrompt([this](QString& name, editor::TEncoding& encoding) {
        return ExecuteSaveDialog(name, encoding);
    });
}

// The prompt captures this object, so the tabs lose it before the object goes.
TFileDialogs::~TFileDialogs() { documents_.SetSaveAsPrompt({}); }

QStringList TFileDialogs::ExecuteOpenDialog() {
    QFileDialog dialog(nullptr, tr("Open"));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(QtFilters(kOpenFilter));
    dialog.setDirectory(QDir::currentPath());
    if (ui::Dialogs::instance().exec(dialog) != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

bool TFileDialogs::ExecuteSaveDialog(QString& name, editor::TEncoding& encoding) {
    // A name without a folder (an untitled document's) is proposed in the default folder.
    QString folder = platform::Paths::ExtractFilePath(name);
    if (folder.isEmpty()) folder = settings_.pDefaultFolder();
    const QString proposed = platform::Paths::ExtractFileName(name);
    saveDialog_->setDirectory(folder);
    saveDialog_->selectFile(proposed);
    const int filterIndex = FilterIndexFor(name);
    const QStringList filters = saveDialog_->nameFilters();
    // No matching pattern gives 0, which still selects the first entry.
    saveDialog_->selectNameFilter(filters.value(qMax(filterIndex, 1) - 1));
    // For "notes.txt" the extension ".txt" gives the suffix "txt", kept to 32 characters.
    const QString defaultExt = platform::Paths::ExtractFileExt(name).mid(1).left(32);
    saveDialog_->setDefaultSuffix(defaultExt);
    documents::SelectEncoding(*encodingChoice_, encoding);
    const bool ok = ui::Dialogs::instance().exec(*saveDialog_) == QDialog::Accepted;
    const QStringList chosen = saveDialog_->selectedFiles();
    // On cancel the name and encoding are left as passed in.
    if (!ok || chosen.isEmpty()) return false;
    name = chosen.first();
    if (const auto selected = documents::SelectedEncoding(*encodingChoice_)) encoding = *selected;
    return true;
}

int TFileDialogs::FilterIndexFor(const QString& name) {
    // Counts the bars before the matched pattern: in "Text|*.txt|Pascal|*.pas|", "a.pas" finds
    // "*.pas" after three bars, 3 / 2 + 1 = 2; a name without extension searches "*" and gets 1.
    const qsizetype at = kSaveFilter.indexOf('*' + platform::Paths::ExtractFileExt(name));
    if (at < 0) return 0;
    return int(kSaveFilter.left(at + 1).count('|') / 2 + 1);
}

QString TFileDialogs::DefaultExtForFilter(int index) {
    if (index < 1) return {};
    // Pattern k follows bar 2k - 1 and its extension starts three characters after it: index 2 in
    // the same string reaches the third bar and gives "pas", "*.*" gives "*", and an index past
    // the end gives an empty string.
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

}  // namespace file
