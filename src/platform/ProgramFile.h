#pragma once

#include <QString>

namespace platform {

// The file that starts the program, for desktop entries that start it again: the front door
// `scrivlet` when the program was started through it (which says so in
// SCRIVLET_FRONT_DOOR), else the program's own file.
QString ProgramFile();

// Takes SCRIVLET_FRONT_DOOR out of the environment (the program's own children must not see
// it) and remembers it. Called once, at the start of main.
void TakeFrontDoorFromEnvironment();

}  // namespace platform
