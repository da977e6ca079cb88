#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QAction;
class QWidget;

namespace documents {
struct TFeatureContext;
class IMainWindow;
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

    // The workspace names the dialog offers, in the order of their store. Replaceable for
    // tests.
    std::function<QStringList()> GetWorkSpaceNames;
    // Called with the dialog once it is filled, before it is shown (for tests).
    std::function<void(TFormOptions&)> OnDialogFilled;

private:
    QWidget* Window() const;

    documents::TDocumentTabs& documents_;
    documents::IMainWindow& window_;
    settings::TSettings& settings_;
    QAction* OptionsAction;
};

// The names of the program's workspaces, as the workspaces subsystem keeps them.
QStringList ReadWorkSpaceNames();

}  // namespace options
