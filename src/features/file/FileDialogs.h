#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QComboBox;
class QFileDialog;

namespace settings {
class TSettings;
}

namespace documents {
class TDocumentTabs;
}

namespace editor {
struct TEncoding;
}

namespace file {

// The open and save dialogs of the File commands, with their filters. While it lives, the
// document list asks it for the name of every Save As.
class TFileDialogs : public QObject {
    Q_OBJECT
public:
    // The literal filters of the open and save dialogs.
    static const QStringList kOpenFilter;  // description, pattern, description, ...
    static const QString kSaveFilter;      // "Any file (*.*)|*.*|...|"

    TFileDialogs(documents::TDocumentTabs& documents, settings::TSettings& settings,
                 QObject* parent = nullptr);
    ~TFileDialogs() override;

    // The files chosen in the open dialog; none when the user cancelled.
    QStringList ExecuteOpenDialog();
    // Proposes name (its folder, else the default folder; its filter and extension) and
    // gives the name chosen, and the same for the encoding in its "Encoding:" row; false
    // when the user cancelled.
    bool ExecuteSaveDialog(QString& name, editor::TEncoding& encoding);

    // The default extension that a save-dialog filter entry (1-based) gives; empty
    // when the filter has no such entry.
    static QString DefaultExtForFilter(int index);
    static int FilterIndexFor(const QString& name);

    QFileDialog* SaveDialog1() const { return saveDialog_.get(); }
    QComboBox* EncodingChoice() const { return encodingChoice_; }

private:
    documents::TDocumentTabs& documents_;
    settings::TSettings& settings_;
    std::unique_ptr<QFileDialog> saveDialog_;
    QComboBox* encodingChoice_ = nullptr;  // a row of the save dialog
};

}  // namespace file
