/*
 * Keeps the front-door path handed over in SCRIVLET_FRONT_DOOR and gives it out as the program
 * file while it is an executable file. Otherwise the running binary's path is given.
 */
#include "platform/ProgramFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace platform {
namespace {

QString& frontDoor() {
    static QString door;
    return door;
}

}  // namespace

QString ProgramFile() {
    const QString& door = frontDoor();
    if (!door.isEmpty() && QFileInfo(door).isExecutable()) return door;
    return QCoreApplication::applicationFilePath();
}

void TakeFrontDoorFromEnvironment() {
    frontDoor() = qEnvironmentVariable("SCRIVLET_FRONT_DOOR");
    qunsetenv("SCRIVLET_FRONT_DOOR");
}

}  // namespace platform
