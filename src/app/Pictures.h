#pragma once

#include <QIcon>
#include <QString>

namespace app {

// The program's pictures by their index in the image list.
QIcon Picture(int index);
// The picture of an action, by the action's name; empty when it has none.
QIcon ActionPicture(const QString& actionName);

}  // namespace app
