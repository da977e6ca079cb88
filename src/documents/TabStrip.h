#pragma once

#include <QObject>

class QTabWidget;

namespace documents {

class TDocumentTabs;
class eSyntaxMemo;

// Shows the open documents as the pages of a tab widget: pages follow the list's
// signals, and a click on a tab makes its document current.
class TTabStrip : public QObject {
    Q_OBJECT
public:
    TTabStrip(TDocumentTabs& documents, QTabWidget& tabs, QObject* parent = nullptr);

private:
    void Add(eSyntaxMemo* memo);
    void Remove(eSyntaxMemo* memo);
    void ShowCaption(eSyntaxMemo* memo);
    void ShowCurrent(eSyntaxMemo* memo);

    TDocumentTabs& documents_;
    QTabWidget& tabs_;
    bool following_ = false;  // a page change made here, not by the user
};

}  // namespace documents
