#pragma once

namespace ui {
class TActionRegistry;
}
namespace settings {
class TSettings;
}

namespace documents {

class IMainWindow;
class TDocumentTabs;

// What a subsystem is given when it joins the program: where to register its actions,
// the open documents, the narrow main window and the settings.
struct TFeatureContext {
    ui::TActionRegistry& actions;
    TDocumentTabs& documents;
    IMainWindow& window;
    settings::TSettings& settings;
};

}  // namespace documents
