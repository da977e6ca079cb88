#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace documents {
class TDocumentTabs;
class TOutsideChanges;
class eSyntaxMemo;
}  // namespace documents

namespace changes {

// The bar above the documents that says what another program did to the current
// document's file and offers the answers, without stopping the typing.
class TChangeBar : public QFrame {
    Q_OBJECT
public:
    TChangeBar(documents::TDocumentTabs& documents, documents::TOutsideChanges& changes,
               QWidget* parent = nullptr);

    QString Text() const;

private:
    void Show(documents::eSyntaxMemo* memo);
    QPushButton* AddButton(const char* name, const QString& caption);

    documents::TDocumentTabs& documents_;
    documents::TOutsideChanges& changes_;
    QLabel* text_;
    QPushButton* reload_;
    QPushButton* keepMine_;
    QPushButton* compare_;
    QPushButton* save_;
    QPushButton* close_;
    QPushButton* stopWatching_;
    QPushButton* keepWatching_;
    QPushButton* dismiss_;
};

}  // namespace changes
