/*
 * Computes WCAG relative luminance and contrast ratios from sRGB colours, tells dark palettes from
 * light ones, and derives dark-theme versions of ink and paper colours by reshaping their HSL
 * lightness. ReadableInk links the two halves: it moves a colour's lightness in steps until
 * ContrastRatio against the paper reaches the target.
 */
#include "ui/Colours.h"

#include <QGuiApplication>
#include <QPalette>

#include <cmath>

namespace ui {
namespace {

double Linear(double channel) {
    // The sRGB transfer curve: a channel up to 0.04045 is scaled linearly, and a brighter one
    // follows the 2.4 power.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The 0.05 added to both sides keeps the ratio finite. White on black gives 1.05 / 0.05 = 21,
    // and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
}

bool IsDarkPalette() { return IsDarkPalette(QGuiApplication::palette()); }

QColor DarkInk(const QColor& ink) {
    float h = 0, s = 0, l = 0, a = 0;
    // Lightness is mirrored as 0.88 - 0.78 * l, so black (l 0) becomes 0.88 and white (l 1)
    // becomes 0.10.
    ink.toHsl().getHslF(&h, &s, &l, &a);
    // Black text becomes a soft light grey rather than glaring white; full saturation
    // glows on a dark ground.
    return QColor::fromHslF(h, s * 0.8f, 0.88f - 0.78f * l, a).toRgb();
}

QColor DarkPaper(const QColor& paper) {
    float h = 0, s = 0, l = 0, a = 0;
    paper.toHsl().getHslF(&h, &s, &l, &a);
    // Paper below mid lightness is returned unchanged. Lighter paper maps l 1 to 0.12 and l 0.6 to
    // 0.32.
    if (l < 0.5f) return paper;
    return QColor::fromHslF(h, s * 0.5f, 0.12f + (1.0f - l) * 0.5f, a).toRgb();
}

QColor ReadableInk(const QColor& ink, const QColor& paper, double contrast) {
    float h = 0, s = 0, l = 0, a = 0;
    ink.toHsl().getHslF(&h, &s, &l, &a);
    // The direction is fixed once: toward white when white contrasts more with the paper than
    // black does, otherwise toward black.
    const bool lighten = ContrastRatio(Qt::white, paper) > ContrastRatio(Qt::black, paper);
    QColor result = ink;
    // Each round moves lightness by 0.01, so there are at most 100 rounds. The loop also stops at
    // 0 or 1, so the result can fall short of the contrast asked for.
    while (ContrastRatio(result, paper) < contrast && (lighten ? l < 1.0f : l > 0.0f)) {
        l = lighten ? std::min(1.0f, l + 0.01f) : std::max(0.0f, l - 0.01f);
        result = QColor::fromHslF(h, s, l, a).toRgb();
    }
    return result;
}

}  // namespace ui
