#pragma once

#include "app/Session.h"
#include "app/TForm1.h"

#include <QAction>
#include <QStringList>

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

// An action of the window by its name; the test fails on a missing one when it is used.
inline QAction* action(const app::TForm1& form, const char* name) {
    return form.findChild<QAction*>(QString::fromLatin1(name));
}
