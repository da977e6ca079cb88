#pragma once

#include <QObject>
#include <QStringList>

class QAction;
class QMenu;

namespace documents {
struct TFeatureContext;
class IMainWindow;
class TDocumentTabs;
}  // namespace documents
namespace settings {
class TSettings;
}

namespace insert {

// The Insert submenu of the Edit menu (time and date, file name, HTML colour, character
// map, web characters, another file) and Paste New.
class TInsertCommands : public QObject {
    Q_OBJECT
public:
    TInsertCommands(const documents::TFeatureContext& context, QObject* parent);
    // A menu shows the submenu without owning it: it goes with the commands.
    ~TInsertCommands() override;

    // The open dialog's filters: description, pattern, description, ...
    static const QStringList kInsertDocFilter;

    void DoInsertTimeDate();
    void DoInsertFileName();
    void DoInsertHTMLColorAction();
    void DoCharMapAction();
    void DoInsertWebCharAction();
    void DoInsertDocAction();
    // Inserts a chosen file; the refusals and failures are reported.
    void InsertDocument(const QString& fileName);
    void DoPasteNewAction();
    void UpdateInsertActions();
    void UpdatePasteNew();

    QMenu* InsertMenuItem;

private:
    documents::TDocumentTabs& documents_;
    documents::IMainWindow& window_;
    settings::TSettings& settings_;
    QAction* InsertTimeDateAction;
    QAction* InsertFileName;
    QAction* InsertHTMLColorAction;
    QAction* CharMapAction;
    QAction* InsertWebCharAction;
    QAction* InsertDocAction;
    QAction* PasteNewAction;
};

}  // namespace insert
