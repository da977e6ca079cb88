#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QTextBrowser;
class QWidget;

namespace documents {
class IMainWindow;
struct TFeatureContext;
}  // namespace documents
namespace settings {
class TSettings;
}

namespace help {

class TTips;

// The Help menu: the help book with its contents and topics, the tips (also at start),
// the maker's web page and the about box. Every help request of the program comes
// through HelpHook.
class THelpCommands : public QObject {
    Q_OBJECT
public:
    // The parent is the main window: the tips come up after it first appears.
    THelpCommands(const documents::TFeatureContext& context, QObject* parent);
    ~THelpCommands() override;

    // The help book's contents page; the topics are pages beside it.
    static QString DefaultHelpFile();
    void SetHelpFile(const QString& path) { helpFile_ = path; }

    void Contents1Click();
    // Says so when the book cannot be found, then shows the topic (0: the contents).
    void HelpHook(int topic);
    void TipsmnuClick();
    void Tips1ShowAgainCheckBoxClick(bool checked);
    void TavrixontheWeb1Click();
    void About1Click();

    TTips& Tips1() { return *tips_; }
    // The help window once it was shown.
    QWidget* HelpWindow() const;
    QTextBrowser* HelpBrowser() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTopic(int topic);
    void TipsAtStart();
    void JoinModalDialog(QWidget* window);

    settings::TSettings& settings_;
    documents::IMainWindow& window_;
    QString helpFile_;
    std::unique_ptr<TTips> tips_;
    QPointer<QTextBrowser> browser_;
    bool windowShown_ = false;
};

}  // namespace help
