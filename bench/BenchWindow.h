#pragma once

#include "app/Session.h"
#include "app/TForm1.h"

#include <QApplication>
#include <QStringList>

// The whole program's window as a user first sees it, without the tips of the day (a
// modal box at the first show would hold the benchmark).
struct TBenchWindow {
    explicit TBenchWindow(const QStringList& files = {}) : form(session) {
        form.resize(1000, 700);
        form.FormCreate(files);
        session.Settings().ShowTipsAtStart = false;
        form.show();
        QApplication::processEvents();
    }

    app::TSession session;
    app::TForm1 form;
};
