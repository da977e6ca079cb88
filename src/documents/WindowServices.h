#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace documents {

// What one subsystem lends the others without their naming each other. The lender sets
// its entry when it joins the window; a window without that subsystem leaves it empty.
struct TWindowServices {
    // The explorer's folder picker, opened on `folder` with it selected: gives the folder
    // chosen, or `folder` itself when the user cancels.
    std::function<QString(QWidget* owner, const QString& folder)> PickFolder;
};

}  // namespace documents
