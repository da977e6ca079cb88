/*
 * Mirrors the list of open documents in a QTabWidget: it inserts and removes tabs, shows each
 * caption with its modified, gone and read-only marks, and follows the current document. A tab
 * chosen by the user activates that document through TDocumentTabs. The following_ flag, set by
 * Following while this object changes the widget itself, keeps those changes from being sent back
 * as activations.
 */
#include "documents/TabStrip.h"

#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "ui/Pictures.h"

#include <QTabWidget>

namespace documents {
namespace {

constexpr int kFileGonePicture = 50;

// Sets a flag for one scope, also when it is left early.
class Following {
public:
    // The old value is restored on exit, so nested uses leave the flag as the outer scope set it.
    explicit Following(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Following() { flag_ = old_; }
    Following(const Following&) = delete;
    Following& operator=(const Following&) = delete;

private:
    bool& flag_;
    bool old_;
};

}  // namespace

TTabStrip::TTabStrip(TDocumentTabs& documents, QTabWidget& tabs, QObject* parent)
    : QObject(parent), documents_(documents), tabs_(tabs) {
    connect(&documents_, &TDocumentTabs::Opened, this, &TTabStrip::Add);
    connect(&documents_, &TDocumentTabs::Closed, this, &TTabStrip::Remove);
    connect(&documents_, &TDocumentTabs::Renamed, this, &TTabStrip::ShowCaption);
    connect(&documents_, &TDocumentTabs::ModifiedChanged, this, &TTabStrip::ShowCaption);
    connect(&documents_, &TDocumentTabs::CurrentChanged, this, &TTabStrip::ShowCurrent);
    connect(&tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // Only a change made by the user in the widget activates a document; changes made here
        // pass while following_ is set.
        if (!following_ && index >= 0) documents_.ActivateDocument(index);
    });
    for (eSyntaxMemo* memo : documents_.Documents()) Add(memo);
    ShowCurrent(documents_.CurrentMemo());
}

void TTabStrip::Add(eSyntaxMemo* memo) {
    Following following(following_);
    // The tab goes in at the document's index in the list, so tab positions match the document
    // order.
    tabs_.insertTab(documents_.IndexOf(memo), memo, QString());
    ShowCaption(memo);
}

void TTabStrip::Remove(eSyntaxMemo* memo) {
    Following following(following_);
    const int index = tabs_.indexOf(memo);
    if (index >= 0) tabs_.removeTab(index);
    // removeTab leaves the widget parented to the tab widget's stack; detaching it leaves the
    // document's lifetime to the document list.
    memo->setParent(nullptr);  // the list frees it, not the tab widget
}

void TTabStrip::ShowCaption(eSyntaxMemo* memo) {
    const int index = tabs_.indexOf(memo);
    if (index < 0) return;
    QString caption = memo->Title();
    // A single ampersand in a tab text marks a shortcut letter, so a file name such as a&b.txt is
    // doubled to a&&b.txt to show it as it is.
    caption.replace('&', QLatin1String("&&"));
    // A modified document is marked, as editors on the desktop do.
    if (memo->Modified()) caption.prepend(u'*');
    tabs_.setTabText(index, caption);
    // A gone file's picture takes precedence over the read-only one; neither mark leaves no icon.
    tabs_.setTabIcon(index, memo->FileGone   ? ui::Picture(kFileGonePicture)
                            : memo->ReadOnly ? ui::Picture(33)
                                             : QIcon());
}

void TTabStrip::ShowCurrent(eSyntaxMemo* memo) {
    Following following(following_);
    // A null current document leaves the selected tab as it is.
    if (memo) tabs_.setCurrentWidget(memo);
}

}  // namespace documents
