#pragma once

#include <QStringList>

#include <functional>

namespace app {

class TForm1;
class TSession;

// The program after QApplication: one running Scrivlet per user (a second start hands
// its files over and ends), then the session, the window and the start-up steps.
// arguments are the command line's files, its options already taken off (CommandLine).
// beforeStart runs once the window exists and the hand-over is connected.
int RunProgram(const QStringList& arguments,
               const std::function<void(TSession&, TForm1&)>& beforeStart = {});

}  // namespace app
