#include "common/FakeMainWindow.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/MRUFileList.h"
#include "documents/eSyntaxMemo.h"
#include "settings/Settings.h"
#include "ui/Progress.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using documents::TDocumentTabs;
using editor::TSyntaxMemo;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

class BigFiles : public testing::Test {
protected:
    void SetUp() override {
        settings.SetDefaultFolder(home() + "docs");
        QDir().mkpath(home() + "docs");
        tabs = std::make_unique<TDocumentTabs>(&window, &settings);
        QObject::connect(tabs.get(), &TDocumentTabs::Opened, [this] { ++opened; });
        // An unsaved document that nothing here may touch.
        ASSERT_TRUE(tabs->OpenDocument(writeFile(home() + "notes.txt", "notes\n")));
        tabs->CurrentMemo()->InsertTextAtCaret("unsaved ");
        opened = 0;
        tabs->RecentFiles()->Clear();
    }
    void TearDown() override {
        ui::TProgress::Watcher = nullptr;
        ui::TProgress::SetHost(nullptr);
        tabs->FreeAll();
    }
    // Nothing of the file came in: no tab, no signal, no recent entry, no todo file, and
    // the unsaved document is current as it was.
    void expectNothingOpened() {
        EXPECT_EQ(tabs->Count(), 1);
        EXPECT_EQ(opened, 0);
        EXPECT_TRUE(tabs->RecentFiles()->Items().isEmpty());
        EXPECT_FALSE(QFile::exists(home() + "todo.ini"));
        ASSERT_TRUE(tabs->CurrentMemo());
        EXPECT_EQ(tabs->CurrentMemo()->Bytes(), "unsaved notes\n");
        EXPECT_TRUE(tabs->CurrentMemo()->Modified());
    }
    // A sparse file: cheap at any size, and one line of zeros.
    QString sparse(const QString& name, qint64 size) {
        const QString path = home() + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return path;
    }
    // Short lines, `size` bytes in all.
    QString lines(const QString& name, qint64 size) {
        QByteArray line(99, 'a');
        line += '\n';
        QByteArray bytes;
        while (bytes.size() < size) bytes += line;
        return writeFile(home() + name, bytes);
    }

    FakeMainWindow window;
    settings::TSettings settings;
    std::unique_ptr<TDocumentTabs> tabs;
    int opened = 0;
};

}  // namespace

// What the editor cannot hold is refused before anything is made, with the limit named.
TEST_F(BigFiles, WhatTheEditorCannotHoldIsRefused) {
    const struct {
        QString file;
        QString text;
    } cases[] = {
        {sparse("line.txt", TSyntaxMemo::MaxLineLength + 1),
         "cannot be opened: it has a line longer than 1024 MiB, the longest the editor can "
         "hold"},
        {sparse("size.txt", TSyntaxMemo::MaxFileSize + 1),
         "is too large to open (2048 MiB): the editor holds files smaller than 2048 MiB"},
    };
    for (const auto& c : cases) {
        QString why;
        EXPECT_FALSE(tabs->OpenDocument(c.file, &why));
        EXPECT_EQ(why, "File '" + c.file + "' " + c.text);
        expectNothingOpened();
        // Without a place for the reason it comes up in the error box.
        expectMessage("Scrivlet Error", "File '" + c.file + "' " + c.text);
        EXPECT_FALSE(tabs->OpenDocument(c.file));
        expectNothingOpened();
    }
}

// A line long enough to stall the window is opened only when the user says so, and then
// without colouring and word wrap, its bytes intact.
TEST_F(BigFiles, ALineThatStallsTheWindowIsOpenedPlainOnlyWhenWanted) {
    const QByteArray bytes = "int a;\n" + QByteArray(TSyntaxMemo::SlowLineLength + 1, 'x') + "\n";
    const QString file = writeFile(home() + "long.cpp", bytes);
    const QString question = "File '" + file +
                             "' has a line of 2.0 MiB. Lines over 2.0 MiB make the window slow "
                             "to respond each time they are shown or edited.\n\n"
                             "Open it without colouring and word wrap?";
    expectMessage("Confirm", question, QMessageBox::No);
    QString why;
    EXPECT_FALSE(tabs->OpenDocument(file, &why));
    EXPECT_EQ(why, "");
    EXPECT_EQ(window.statusMessage, "long.cpp was not opened");
    expectNothingOpened();

    expectMessage("Confirm", question, QMessageBox::Yes);
    ASSERT_TRUE(tabs->OpenDocument(file));
    const documents::eSyntaxMemo* memo = tabs->CurrentMemo();
    EXPECT_EQ(memo->FileName, file);
    EXPECT_EQ(memo->Bytes(), bytes);
    EXPECT_TRUE(memo->LongLineMode());
    EXPECT_EQ(memo->wrapMode(), QsciScintilla::WrapNone);
    EXPECT_EQ(memo->lexer(), nullptr);
    EXPECT_EQ(window.statusMessage, "Long lines: colouring and word wrap are off");
}

// Opening shows its progress in the status bar; the user's keys do not reach the
// documents meanwhile, and Escape cancels with nothing half-opened. A second try opens.
TEST_F(BigFiles, OpeningShowsProgressAndCancelsCleanly) {
    QLabel bar;  // the status bar's message panel
    ui::TProgress::SetHost(&bar);
    ui::TProgress::ShowDelay = 0;
    ui::TProgress::PumpInterval = 0;  // a fast machine loads it between two pumps
    const QString file = lines("big.txt", 6 << 20);
    QStringList seen;
    QWidget* notes = tabs->CurrentMemo();
    ui::TProgress::Watcher = [&](ui::TProgress& progress) {
        auto* label = bar.findChild<QLabel*>("ProgressText");
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->isVisibleTo(&bar));
        if (!seen.contains(label->text())) seen << label->text();
        if (progress.Text().startsWith("Opening") && progress.Done() > 0) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
            QApplication::sendEvent(notes, &key);
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(notes, &escape);
        }
    };
    QString why;
    EXPECT_FALSE(tabs->OpenDocument(file, &why));
    EXPECT_EQ(why, "");
    EXPECT_EQ(seen, QStringList({"Checking big.txt", "Opening big.txt"}));
    EXPECT_EQ(window.statusMessage, "Opening big.txt cancelled");
    expectNothingOpened();
    EXPECT_FALSE(bar.findChild<QWidget*>("ProgressPanel")->isVisibleTo(&bar));
    EXPECT_EQ(ui::TProgress::Current(), nullptr);

    ui::TProgress::Watcher = nullptr;
    ASSERT_TRUE(tabs->OpenDocument(file));
    EXPECT_EQ(tabs->CurrentMemo()->Bytes(), readFile(file));
    EXPECT_EQ(opened, 1);
}

// A file handed over while it still loads (the load lets events in) opens once.
TEST_F(BigFiles, AFileHandedOverWhileItLoadsOpensOnce) {
    QLabel bar;
    ui::TProgress::SetHost(&bar);
    ui::TProgress::ShowDelay = 0;
    ui::TProgress::PumpInterval = 0;
    const QString file = lines("big.txt", 6 << 20);
    bool handedOver = false;
    ui::TProgress::Watcher = [&](ui::TProgress& progress) {
        if (handedOver || !progress.Text().startsWith("Opening") || progress.Done() == 0) return;
        handedOver = true;
        tabs->OpenDocuments({file});  // as a hand-over served by the load's event pump
    };
    ASSERT_TRUE(tabs->OpenDocument(file));
    ui::TProgress::Watcher = nullptr;
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(tabs->Count(), 2) << "the notes and the file, once";
    EXPECT_EQ(tabs->CurrentMemo()->Bytes(), readFile(file));
    ASSERT_TRUE(tabs->OpenDocument(file));  // once loaded, a hand-over activates it
    EXPECT_EQ(tabs->Count(), 2);
}

// A long save writes on a thread of its own while the window paints and shows it in the
// status bar; the text stays as it is meanwhile (keys held back, edits refused), every
// byte arrives, and the text can be edited again after. A pipe makes the write as slow
// as the test reads it.
TEST_F(BigFiles, ASaveKeepsTheWindowPaintingAndTheTextAsItIs) {
    QLabel bar;
    ui::TProgress::SetHost(&bar);
    ui::TProgress::ShowDelay = 0;
    ui::TProgress::PumpInterval = 1;
    TSyntaxMemo* memo = tabs->CurrentMemo();
    QByteArray text;
    for (int i = 0; text.size() < (2 << 20); ++i) text += "line " + QByteArray::number(i) + '\n';
    memo->setText(QString::fromLatin1(text));
    const QByteArray pipe = QFile::encodeName(home() + "pipe");
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    QByteArray got;
    // One pipeful a pump, so that the write outlasts many pumps.
    auto drain = [&] {
        char buffer[1 << 16];
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        if (n > 0) got.append(buffer, n);
        return n > 0;
    };
    int pumps = 0;
    ui::TProgress::Watcher = [&](ui::TProgress& progress) {
        EXPECT_EQ(progress.Text(), "Saving pipe");
        auto* label = bar.findChild<QLabel*>("ProgressText");
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->isVisibleTo(&bar));
        if (pumps++ == 2) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
            QApplication::sendEvent(memo, &key);
            memo->InsertTextAtCaret("edit");
            memo->selectAll();
            memo->removeSelectedText();
            EXPECT_EQ(memo->Bytes(), text);
        }
        drain();
    };
    // Were the write on the window's thread, nothing would read the pipe: after a while it
    // is emptied here, so that the test fails instead of hanging.
    std::atomic<bool> saved = false;
    std::thread watchdog([&] {
        for (int i = 0; i < 600 && !saved; ++i) std::this_thread::sleep_for(100ms);
        char buffer[1 << 16];
        while (!saved)
            if (::read(reader, buffer, sizeof buffer) <= 0) std::this_thread::sleep_for(1ms);
    });
    EXPECT_NO_THROW(memo->SaveToFile(QFile::decodeName(pipe)));
    saved = true;
    watchdog.join();
    ui::TProgress::Watcher = nullptr;
    while (drain()) continue;
    ::close(reader);
    EXPECT_GT(pumps, 10);
    EXPECT_EQ(got.size(), text.size());
    EXPECT_TRUE(got == text);
    EXPECT_EQ(memo->Bytes(), text);
    EXPECT_FALSE(bar.findChild<QWidget*>("ProgressPanel")->isVisibleTo(&bar));
    memo->InsertTextAtCaret("edit");
    EXPECT_EQ(memo->Bytes().size(), text.size() + 4) << "editable again";
}
