#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QAction;
class QWidget;

namespace documents {
struct TFeatureContext;
class TDocumentTabs;
}  // namespace documents
namespace settings {
class TSettings;
}

namespace options {

class TFormOptions;

// "Options...": copies the settings into the options dialog and back on OK. Registers
// the document type with the desktop when the program starts.
class TOptionsCommands : public QObject {
    Q_OBJECT
public:
    // The parent is the main window: the dialog's owner and what Restore Defaults places.
    TOptionsCommands(const documents::TFeatureContext& context, QObject* parent);

    void DoShowOptions();

    // The workspace names the dialog offers: the sections of "workspaces.ini" in file
    // order. Replaceable for the workspaces subsystem and for tests.
    std::function<QStringList()> GetWorkSpaceNames;
    // Called with the dialog once it is filled, before it is shown (for tests).
    std::function<void(TFormOptions&)> OnDialogFilled;

private:
    QWidget* Window() const;

    documents::TDocumentTabs& documents_;
    settings::TSettings& settings_;
    QAction* OptionsAction;
};

// The section names of "workspaces.ini" in the program folder; none when it is missing.
QStringList ReadWorkSpaceNames();

}  // namespace options
