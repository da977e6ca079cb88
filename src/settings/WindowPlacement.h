#pragma once

#include <QString>

class QWidget;

namespace settings {

// The placement of a new or reset main window: 700 x 500 at the top left, shown normally.
inline const QString kDefaultWindowPosition = QStringLiteral("44,0,1,-1,-1,-1,-1,0,0,700,500");

// The window's placement as "WindowPosition" keeps it: "44,flags,showCmd,-1,-1,-1,-1,left,
// top,right,bottom" with the normal (restored) rectangle, right and bottom exclusive;
// show command 1 normal, 2 minimised, 3 maximised; flag 2 when a minimised window
// restores maximised.
QString FormatWindowPosition(const QWidget& window);

// Applies a stored "WindowPosition". Empty text does nothing. A text with fewer than
// eleven numbers repeats its last one; a field other than the first that is not an
// integer throws platform::Error. The rectangle is kept on screen (see the .cpp).
void ApplyWindowPosition(QWidget& window, const QString& text);

// The first window of a new profile: two thirds of its screen's free area, centred.
void PlaceFirstWindow(QWidget& window);

}  // namespace settings
