#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QFileDialog;

namespace settings {
class TSettings;
}

namespace documents {
class TDocumentTabs;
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
    // gives the name chosen; false when the user cancelled.
    bool ExecuteSaveDialog(QString& name);

    // The default extension that a save-dialog filter entry (1-based) gives; empty
    // when the filter has no such entry.
    static QString DefaultExtForFilter(int index);
    static int FilterIndexFor(const QString& name);

    QFileDialog* SaveDialog1() const { return saveDialog_.get(); }

private:
    documents::TDocumentTabs& documents_;
    settings::TSettings& settings_;
    std::unique_ptr<QFileDialog> saveDialog_;
};

}  // namespace file
