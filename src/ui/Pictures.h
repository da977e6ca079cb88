#pragma once

#include <QIcon>
#include <QString>

namespace ui {

// The program's pictures by their index in the image list; an index without a picture gives
// a null icon.
QIcon Picture(int index);
// The picture of an action (or tool button) by its object name; a null icon for names that
// have none.
QIcon ActionPicture(const QString& actionName);
// The program's own icon, for its windows (the same picture the desktop installs).
QIcon ApplicationIcon();

}  // namespace ui
