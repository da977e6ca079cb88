#pragma once

#include <QObject>

class QAction;

namespace documents {
struct TFeatureContext;
class TDocumentTabs;
}  // namespace documents

namespace spelling {

class TAddictSpell;

// Spelling (F7) and Thesaurus (Shift+F7) on the current document.
class TSpellingCommands : public QObject {
    Q_OBJECT
public:
    TSpellingCommands(const documents::TFeatureContext& context, QObject* parent);

    void DoSpellAction();
    void DoThesaurusAction();
    TAddictSpell& AddictSpell1() { return *checker_; }

private:
    void Update();

    documents::TDocumentTabs& documents_;
    TAddictSpell* checker_;
    bool configured_ = false;
    QAction* SpellAction;
    QAction* ThesaurusAction;
};

}  // namespace spelling
