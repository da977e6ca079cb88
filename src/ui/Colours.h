#pragma once

#include <QColor>

class QPalette;

namespace ui {

// What text needs against its background to be read by everyone (WCAG AA).
inline constexpr double kReadableContrast = 4.5;

// WCAG relative luminance and contrast ratio (1 to 21).
double Luminance(const QColor& colour);
double ContrastRatio(const QColor& a, const QColor& b);

// Whether the desktop's palette is a dark one: its window colour is darker than the text
// drawn on it. Without an argument, the application's palette.
bool IsDarkPalette(const QPalette& palette);
bool IsDarkPalette();

// The dark counterpart of a colour made for a light background: the same hue, its lightness
// mirrored (navy becomes light blue, black becomes light grey).
QColor DarkInk(const QColor& ink);
// The dark counterpart of a background: white becomes the dark paper, pale tints become
// dark tints; colours already dark stay.
QColor DarkPaper(const QColor& paper);
// The ink with its lightness moved away from the paper's until the two reach the contrast.
QColor ReadableInk(const QColor& ink, const QColor& paper, double contrast = kReadableContrast);

}  // namespace ui
