#pragma once

#include <QIcon>

namespace app {

// The program's pictures by their index in the image list.
QIcon Picture(int index);

}  // namespace app
