/*
 * Draws the program's pictures in code. Picture gives the padlock for index 33 and an empty icon
 * for any other index; ActionPicture always gives an empty icon.
 */
#include "app/Pictures.h"

#include <QPainter>
#include <QPixmap>

namespace app {
namespace {

// A closed padlock: the tab of a document whose file cannot be written.
QIcon Padlock() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.6));
    p.setBrush(Qt::NoBrush);
    // The shackle is an unfilled outline; the body drawn next covers its lower part.
    p.drawRoundedRect(QRectF(4.5, 1.5, 7, 8), 3.5, 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0x96, 0x1E));
    p.drawRoundedRect(QRectF(2.5, 6.5, 11, 8.5), 1.5, 1.5);
    p.setBrush(QColor(0x55, 0x3C, 0x0A));
    // The keyhole is a small circle with a bar below it.
    p.drawEllipse(QRectF(7, 9, 2, 2));
    p.drawRect(QRectF(7.5, 10, 1, 3));
    return QIcon(pixmap);
}

}  // namespace

QIcon Picture(int index) {
    switch (index) {
    case 33: return Padlock();
    default: return {};
    }
}

QIcon ActionPicture(const QString&) { return {}; }

}  // namespace app
