#include "settings/WindowPlacement.h"

#include "platform/Error.h"
#include "settings/NextToken.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace settings {
namespace {

constexpr int kRestoreToMaximized = 2;  // the placement flag of a window minimised from maximised
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
constexpr int kMinimize = 6;
constexpr int kShowMinNoActive = 7;

constexpr int kSmallestWidth = 100;
constexpr int kSmallestHeight = 50;

constexpr Qt::WindowStates kSizing =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// Integer spans, wide enough for any difference of two stored numbers.
struct Span {
    qint64 start;
    qint64 length;
};

qint64 Overlap(Span a, int start, int length) {
    const qint64 from = std::max<qint64>(a.start, start);
    const qint64 to = std::min<qint64>(a.start + a.length, qint64(start) + length);
    return std::max<qint64>(to - from, 0);
}

qint64 OverlapArea(const QRect& area, Span x, Span y) {
    return Overlap(x, area.x(), area.width()) * Overlap(y, area.y(), area.height());
}

bool Inside(const QRect& area, Span x, Span y) {
    return x.start >= area.x() && x.start + x.length <= qint64(area.x()) + area.width() &&
           y.start >= area.y() && y.start + y.length <= qint64(area.y()) + area.height();
}

// A start that puts length inside [areaStart, areaStart + areaLength), as close to
// start as possible; the area's start when the length does not fit.
qint64 Fit(qint64 start, qint64 length, int areaStart, int areaLength) {
    const qint64 last = std::max<qint64>(areaStart, qint64(areaStart) + areaLength - length);
    return std::clamp<qint64>(start, areaStart, last);
}

// Keeps a stored rectangle usable when the screens cannot show it as it is (a hand-edited
// hive, a monitor since unplugged):
// - the screen is the one whose available area the rectangle overlaps most, else the one
//   holding its top left corner, else the primary screen;
// - width and height are cut to that screen's available area and raised to the window's
//   minimum size, and never below 100 x 50 (a negative size included);
// - a rectangle that then lies wholly inside some screen's available area stays where it
//   is; any other is moved into the chosen screen's available area by as little as needed.
QRect OnScreen(const QWidget& window, qint64 left, qint64 top, qint64 right, qint64 bottom) {
    Span x{left, right - left};
    Span y{top, bottom - top};
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* chosen = QGuiApplication::primaryScreen();
    if (!chosen) return QRect(int(left), int(top), int(x.length), int(y.length));
    qint64 best = 0;
    for (QScreen* screen : screens) {
        const qint64 area = OverlapArea(screen->availableGeometry(), x, y);
        if (area > best) {
            best = area;
            chosen = screen;
        }
    }
    if (best == 0) {
        for (QScreen* screen : screens) {
            if (Inside(screen->availableGeometry(), {left, 1}, {top, 1})) chosen = screen;
        }
    }
    const QRect available = chosen->availableGeometry();
    const int minWidth = std::max(window.minimumWidth(), kSmallestWidth);
    const int minHeight = std::max(window.minimumHeight(), kSmallestHeight);
    x.length = std::clamp<qint64>(x.length, minWidth, std::max(available.width(), minWidth));
    y.length = std::clamp<qint64>(y.length, minHeight, std::max(available.height(), minHeight));
    const bool shown = std::any_of(screens.cbegin(), screens.cend(), [&](QScreen* screen) {
        return Inside(screen->availableGeometry(), x, y);
    });
    if (!shown) {
        x.start = Fit(x.start, x.length, available.x(), available.width());
        y.start = Fit(y.start, y.length, available.y(), available.height());
    }
    return QRect(int(x.start), int(y.start), int(x.length), int(y.length));
}

int ToInteger(const QString& token) {
    bool ok = false;
    const int value = token.toInt(&ok);
    if (!ok) throw platform::Error(QStringLiteral("'%1' is not a valid integer value").arg(token));
    return value;
}

}  // namespace

QString FormatWindowPosition(const QWidget& window) {
    const Qt::WindowStates state = window.windowState();
    int flags = 0;
    int showCmd = 1;
    if (state & Qt::WindowMinimized) {
        showCmd = kShowMinimized;
        if (state & Qt::WindowMaximized) flags = kRestoreToMaximized;
    } else if (state & Qt::WindowMaximized) {
        showCmd = kShowMaximized;
    }
    const QRect r = window.normalGeometry();
    const char* const format = "%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i";
    return QString::asprintf(format, 44, flags, showCmd, -1, -1, -1, -1, r.x(), r.y(),
                             r.x() + r.width(), r.y() + r.height());
}

void ApplyWindowPosition(QWidget& window, const QString& text) {
    if (text.isEmpty()) return;
    QString rest = text;
    QString token;
    // The record length comes first; it is always 44, so whatever is stored is ignored.
    NextToken(rest, u',', token);
    int fields[10];
    for (int& field : fields) {
        NextToken(rest, u',', token);
        field = ToInteger(token);
    }
    const int flags = fields[0];
    const int showCmd = fields[1];
    const QRect normal = OnScreen(window, fields[6], fields[7], fields[8], fields[9]);

    Qt::WindowStates target = window.windowState();
    if (showCmd == kShowMinimized || showCmd == kMinimize || showCmd == kShowMinNoActive) {
        target = (target & ~kSizing) | Qt::WindowMinimized;
        if (flags & kRestoreToMaximized) target |= Qt::WindowMaximized;
    } else if (showCmd == kShowMaximized) {
        target = (target & ~kSizing) | Qt::WindowMaximized;
    }
    // The rectangle goes on a normal window, so that it becomes the size a minimised or
    // maximised window restores to.
    window.setWindowState(window.windowState() & ~kSizing);
    window.setGeometry(normal);
    window.setWindowState(target);
}

void PlaceFirstWindow(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize size(qMax(window.minimumWidth(), area.width() * 2 / 3),
                     qMax(window.minimumHeight(), area.height() * 2 / 3));
    window.setGeometry(QRect(QPoint(area.x() + (area.width() - size.width()) / 2,
                                    area.y() + (area.height() - size.height()) / 2),
                             size));
}

}  // namespace settings
