#include "features/help/HelpCommands.h"

#include "documents/DocumentsLog.h"
#include "documents/FeatureContext.h"
#include "documents/MainWindow.h"
#include "features/help/About.h"
#include "features/help/Tips.h"
#include "platform/Shell.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/Help.h"
#include "ui/MessageBoxes.h"
#include "ui/Pictures.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <mutex>

// The help book lives in this static library; without this reference the linker would drop
// it from programs that do not mention it.
static void InitHelpResources() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(help); });
}

namespace help {
namespace {

// The pages and anchors of the topics the dialogs ask for.
QString TopicPage(int topic) {
    switch (topic) {
        case 400:
            return QStringLiteral("spelling.html#topic400");
        case ui::kWorkspacesHelpTopic:
            return QStringLiteral("organizer.html#topic410");
        case 591:
            return QStringLiteral("options.html#topic591");
        case 592:
            return QStringLiteral("options.html#topic592");
        case 593:
            return QStringLiteral("options.html#topic593");
        default:
            return {};
    }
}

QUrl BookUrl(const QString& path) {
    if (path.startsWith(u':')) return QUrl(QStringLiteral("qrc") + path);
    return QUrl::fromLocalFile(path);
}

}  // namespace

THelpCommands::THelpCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent),
      settings_(context.settings),
      window_(context.window),
      helpFile_(DefaultHelpFile()),
      tips_(std::make_unique<TTips>()) {
    ui::TActionRegistry& actions = context.actions;
    QAction* Contents1 = actions.Create("Contents1", tr("&Contents..."), QKeySequence(Qt::Key_F1));
    QAction* Tipsmnu = actions.Create("Tipsmnu", tr("&Tips"));
    QAction* Web = actions.Create("TavrixontheWeb1", tr("Tavrix on the &Web..."));
    QAction* About1 = actions.Create("About1", tr("&About..."));
    actions.Place(Contents1, ui::Place::HelpMenu, 10);
    actions.Place(Tipsmnu, ui::Place::HelpMenu, 20);
    actions.Place(Web, ui::Place::HelpMenu, 30, true);
    actions.Place(About1, ui::Place::HelpMenu, 40, true);
    connect(Contents1, &QAction::triggered, this, &THelpCommands::Contents1Click);
    connect(Tipsmnu, &QAction::triggered, this, &THelpCommands::TipsmnuClick);
    connect(Web, &QAction::triggered, this, &THelpCommands::TavrixontheWeb1Click);
    connect(About1, &QAction::triggered, this, &THelpCommands::About1Click);

    tips_->TipsPicture = ui::ActionPicture(QStringLiteral("Tipsmnu"));
    tips_->Owner = qobject_cast<QWidget*>(parent);
    tips_->OnShowAgainCheckBoxClick = [this](bool checked) {
        Tips1ShowAgainCheckBoxClick(checked);
    };
    ui::SetHelpHook([this](int topic) { HelpHook(topic); });
    if (parent) parent->installEventFilter(this);
}

THelpCommands::~THelpCommands() { ui::SetHelpHook({}); }

QString THelpCommands::DefaultHelpFile() {
    InitHelpResources();
    return QStringLiteral(":/help/contents.html");
}

// Tips at start come up once the main window has appeared, as a posted request.
bool THelpCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parent()) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Show && !windowShown_) {
        windowShown_ = true;
        // A window up before its start-up ended (for a file's progress) has them after it.
        if (window_.StartingUp())
            connect(&window_.Events(), &documents::TWindowEvents::StartUpEnded, this,
                    &THelpCommands::TipsAtStart, Qt::SingleShotConnection);
        else
            TipsAtStart();
    } else if (event->type() == QEvent::Hide) {
        // A window that closed (a request to end, say) takes its tips with it, so that
        // the program can end.
        if (auto* tips =
                parent()->findChild<QDialog*>(QStringLiteral("Tips1"), Qt::FindDirectChildrenOnly))
            tips->reject();
    }
    return QObject::eventFilter(watched, event);
}

void THelpCommands::TipsAtStart() {
    // The setting is read when the box would come: it may change before the queue runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (settings_.ShowTipsAtStart) tips_->Execute();
        },
        Qt::QueuedConnection);
}

void THelpCommands::Contents1Click() {
    // Errors while opening the contents are not shown.
    if (!QFile::exists(helpFile_)) {
        qCWarning(lcFeatures) << "help contents not found:" << helpFile_;
        return;
    }
    ShowTopic(0);
}

void THelpCommands::HelpHook(int topic) {
    if (!QFile::exists(helpFile_)) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"),
                        QStringLiteral("Help file cannot be located."), QMessageBox::Ok,
                        qobject_cast<QWidget*>(parent()));
        ui::Dialogs::instance().exec(box);
    }
    // The help window is asked in every case and says itself what it cannot show.
    ShowTopic(topic);
}

void THelpCommands::ShowTopic(int topic) {
    if (!browser_) {
        auto* window = new QWidget(qobject_cast<QWidget*>(parent()), Qt::Window);
        window->setObjectName(QStringLiteral("HelpWindow"));
        window->setWindowTitle(QStringLiteral("Scrivlet Help"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(640, 520);
        browser_ = new QTextBrowser(window);
        browser_->setObjectName(QStringLiteral("HelpBrowser"));
        browser_->setOpenExternalLinks(true);
        auto* back = new QPushButton(QStringLiteral("&Back"), window);
        auto* contents = new QPushButton(QStringLiteral("C&ontents"), window);
        auto* close = new QPushButton(QStringLiteral("&Close"), window);
        back->setEnabled(false);
        connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
        connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
        connect(contents, &QPushButton::clicked, this, [this] { ShowTopic(0); });
        connect(close, &QPushButton::clicked, window, &QWidget::close);
        // Escape closes it, like every other window the program opens over its own.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, window, &QWidget::close);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(back);
        buttons->addWidget(contents);
        buttons->addStretch(1);
        buttons->addWidget(close);
        auto* layout = new QVBoxLayout(window);
        layout->addLayout(buttons);
        layout->addWidget(browser_, 1);
    }
    if (QFile::exists(helpFile_)) {
        const QUrl book = BookUrl(helpFile_);
        const QString page = TopicPage(topic);
        browser_->setSource(page.isEmpty() ? book : book.resolved(QUrl(page)));
    } else {
        browser_->setHtml(QStringLiteral("<h2>Help is not available</h2><p>The help book %1 "
                                         "cannot be found.</p>")
                              .arg(helpFile_.toHtmlEscaped()));
    }
    QWidget* window = browser_->window();
    JoinModalDialog(window);
    window->show();
    window->raise();
    window->activateWindow();
}

// A modal dialog blocks every window but its own: help asked from inside one joins that
// dialog while it is open, then goes back to the main window.
void THelpCommands::JoinModalDialog(QWidget* window) {
    auto* main = qobject_cast<QWidget*>(parent());
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* owner = modal ? modal : main;
    if (window->parentWidget() == owner) return;
    const QRect place = window->geometry();
    window->setParent(owner, Qt::Window);
    window->setGeometry(place);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        connect(dialog, &QDialog::finished, window, [window, main] {
            const bool shown = window->isVisible();
            const QRect place = window->geometry();
            window->setParent(main, Qt::Window);
            window->setGeometry(place);
            if (shown) window->show();
        });
    }
}

QTextBrowser* THelpCommands::HelpBrowser() const { return browser_; }

QWidget* THelpCommands::HelpWindow() const { return browser_ ? browser_->window() : nullptr; }

void THelpCommands::TipsmnuClick() {
    tips_->ShowAtStartUp = settings_.ShowTipsAtStart;
    tips_->Execute();
}

void THelpCommands::Tips1ShowAgainCheckBoxClick(bool checked) {
    settings_.ShowTipsAtStart = checked;
}

void THelpCommands::TavrixontheWeb1Click() {
    // Failures of the desktop to open the page are not reported.
    if (!platform::Shell::instance().openUrl(QUrl(kMakerWeb)))
        qCWarning(lcFeatures) << "the desktop did not open" << kMakerWeb;
}

void THelpCommands::About1Click() {
    TAbout about(parent());
    const QPixmap bitmap = QIcon(QStringLiteral(":/help/about.svg")).pixmap(128, 200);
    about.Product = QStringLiteral("Scrivlet");
    about.Version = QStringLiteral("v2.1.4");
    about.Year = QStringLiteral("1999-2001");
    about.Bitmap = &bitmap;
    about.ShowAboutBox();
}

}  // namespace help
