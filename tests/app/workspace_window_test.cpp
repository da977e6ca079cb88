#include "app/TForm1.h"
#include "app/TestApp.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "features/workspaces/WorkSpaceCommands.h"
#include "features/workspaces/WorkSpaceView.h"

#include <Qsci/qscilexercpp.h>

#include <QApplication>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace testsupport;

// A workspace opens showing its last document; those before it (but the first, which an
// empty window shows as it comes) are laid out when first shown, and then look as if they
// had been laid out at the open: wrapped, coloured, their encoding found, the caret at the
// start.
TEST(WorkspaceWindow, DocumentsNotShownAreLaidOutWhenFirstShown) {
    const QByteArray longComment = "// " + QByteArray(600, 'w').replace(50, 1, " ") + "\n";
    const QStringList files = {
        writeFile(home() + "first.txt", "shown as it opens\n"),
        writeFile(home() + "code.cpp", longComment + "#if 0\nint off;\n#endif\nint on;\n"),
        writeFile(home() + "notes.txt", "caf\xe9 au lait\n" + longComment),
        writeFile(home() + "last.cpp", "int last;\n")};
    TestApp app;
    app.form.resize(800, 600);
    app.form.show();
    QApplication::processEvents();
    auto* commands = app.form.findChild<workspaces::TWorkSpaceCommands*>();
    ASSERT_TRUE(commands);
    commands->View().SaveWorkSpace(QStringLiteral("Four"), files);

    commands->OpenWorkSpace(QStringLiteral("Four"));
    QApplication::processEvents();
    documents::TDocumentTabs& tabs = *app.form.Documents();
    ASSERT_EQ(tabs.Count(), 4);
    EXPECT_EQ(tabs.CurrentIndex(), 3);
    auto* pages = part<QTabWidget>(app.form, "pcMemo");
    EXPECT_EQ(pages->currentIndex(), 3);
    for (int i : {1, 2})
        EXPECT_EQ(tabs.MemoAt(i)->wrapMode(), QsciScintilla::WrapNone)
            << "document " << i << " was laid out before it was shown";

    using B = QsciScintillaBase;
    pages->setCurrentIndex(1);  // as a click on its tab
    QApplication::processEvents();
    documents::eSyntaxMemo& code = *tabs.MemoAt(1);
    EXPECT_EQ(tabs.CurrentMemo(), &code);
    EXPECT_EQ(code.wrapMode(), QsciScintilla::WrapWord);
    EXPECT_GT(code.SendScintilla(B::SCI_WRAPCOUNT, 0ul), 1) << "the long line wraps";
    ASSERT_TRUE(code.lexer());
    const auto styleOf = [&](const char* word) {
        return code.SendScintilla(B::SCI_GETSTYLEAT, (unsigned long)code.Bytes().indexOf(word));
    };
    EXPECT_EQ(styleOf("int on"), QsciLexerCPP::Keyword);
    EXPECT_EQ(styleOf("int off"), QsciLexerCPP::InactiveKeyword);
    EXPECT_EQ(code.CaretLine(), 1);
    EXPECT_EQ(code.CaretColumn(), 1);

    pages->setCurrentIndex(2);
    QApplication::processEvents();
    documents::eSyntaxMemo& notes = *tabs.MemoAt(2);
    EXPECT_EQ(notes.wrapMode(), QsciScintilla::WrapWord);
    EXPECT_TRUE(notes.text(0).startsWith(QString::fromUtf8("caf\u00e9 au lait")));
    EXPECT_EQ(notes.Bytes().left(12), QByteArray("caf\xe9 au lait")) << "saved as it came";
}
