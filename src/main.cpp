/*
 * Opens each command-line file in its own editor tab. Files with a C or C++ suffix share one C++
 * lexer that the window owns. A load error is shown in the status bar, and the file still gets its
 * tab.
 */
#include "editor/TSyntaxMemo.h"
#include "platform/Error.h"

#include <Qsci/qscilexercpp.h>

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>

// Opens each file named on the command line in the editor control, on its own tab.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scrivlet"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Scrivlet"));
    window.resize(839, 659);
    auto* tabs = new QTabWidget(&window);
    tabs->setTabPosition(QTabWidget::South);
    window.setCentralWidget(tabs);
    auto* cpp = new QsciLexerCPP(&window);

    for (const QString& arg : QApplication::arguments().mid(1)) {
        auto* memo = new editor::TSyntaxMemo(tabs);
        // The suffix is lowercased first, so "MAIN.CPP" gives "cpp" and gets colouring. Only the
        // part after the last dot counts, so "x.tar.h" gives "h".
        const QString suffix = QFileInfo(arg).suffix().toLower();
        if (QStringList{"c", "cc", "cpp", "cxx", "h", "hpp"}.contains(suffix))
            memo->SetHighlighter(cpp);
        try {
            memo->LoadFromFile(arg);
        } catch (const platform::Error& e) {
            // Each failure replaces the previous message, so after several failed loads only the
            // last one stays visible.
            window.statusBar()->showMessage(e.message());
        }
        memo->SetTitle(QFileInfo(arg).fileName());
        tabs->addTab(memo, memo->Title());
    }
    window.show();
    return QApplication::exec();
}
