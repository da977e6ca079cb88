#pragma once

#include "app/Session.h"
#include "app/TForm1.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTabWidget>

// The session and the window of one test, started as the program starts them.
struct TestApp {
    // The tips would come up when the window first appears; tests that want them ask.
    explicit TestApp(const QStringList& files = {}, bool tipsAtStart = false) : form(session) {
        form.FormCreate(files);
        session.Settings().ShowTipsAtStart = tipsAtStart;
    }

    app::TSession session;
    app::TForm1 form;
};

// A widget of the window by its object name, as a user's tools find it; the test fails on a
// missing one when it is used.
template <class T>
T* part(const QObject& form, const char* name) {
    return form.findChild<T*>(QString::fromLatin1(name));
}

// The program started as a process of its own says on its standard error which documents it
// opened, so that a test waits for that instead of sleeping.
inline void logOpenedDocuments(QProcess& process) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("scrivlet.documents.debug=true"));
    process.setProcessEnvironment(env);
}

// Waits until such a process has opened every file (paths as it names them); what it said
// so far goes to *said.
inline bool waitUntilOpened(QProcess& process, const QStringList& files, QByteArray* said,
                            int ms = 30000) {
    auto all = [&] {
        for (const QString& file : files)
            if (!said->contains("opened \"" + file.toUtf8() + '"')) return false;
        return true;
    };
    QElapsedTimer waited;
    waited.start();
    while (!all() && process.state() == QProcess::Running && waited.elapsed() < ms) {
        process.waitForReadyRead(100);
        *said += process.readAllStandardError();
    }
    return all();
}

// The captions of the document tabs.
inline QStringList documentTabs(const QObject& form) {
    return testsupport::tabCaptions(part<QTabWidget>(form, "pcMemo"));
}

// An action of the window by its name; the test fails on a missing one when it is used.
inline QAction* action(const app::TForm1& form, const char* name) {
    return form.findChild<QAction*>(QString::fromLatin1(name));
}
