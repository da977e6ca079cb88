#pragma once

#include "platform/SingleInstance.h"

#include <QStringList>

#include <functional>

namespace app {

struct CommandLine;
class TForm1;
class TSession;

// The program after QApplication: one running Scrivlet per user (a second start hands
// its files over and ends), then the session, the window and the start-up steps.
// line is the command line, its options already taken off; the names in line.refused are
// reported. beforeStart runs once the window exists and the hand-over is connected.
int RunProgram(const CommandLine& line,
               const std::function<void(TSession&, TForm1&)>& beforeStart = {});
// The same once the running instance was asked (SingleInstance::Ask, before QApplication).
int RunProgram(const CommandLine& line, platform::SingleInstance& instance,
               platform::SingleInstance::Outcome asked,
               const std::function<void(TSession&, TForm1&)>& beforeStart = {});

}  // namespace app
