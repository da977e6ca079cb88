/*
 * Parses a "+LINE" or "+LINE:COLUMN" argument into a TLinePlace. It gives nothing unless every
 * part is present and valid, and a missing column stays 1.
 */
#include "platform/LinePlace.h"

namespace platform {
namespace {

bool ReadNumber(QStringView digits, int* number) {
    // Only plain decimal digits are accepted, at most nine so the value fits an int. It must also
    // be at least 1, so "+0" and "+5:" give nothing.
    if (digits.isEmpty() || digits.size() > 9) return false;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9') return false;
    *number = digits.toInt();
    return *number >= 1;
}

}  // namespace

std::optional<TLinePlace> ParseLinePlace(const QString& argument) {
    if (!argument.startsWith(u'+')) return std::nullopt;
    const QStringView rest = QStringView(argument).mid(1);
    const qsizetype colon = rest.indexOf(u':');
    TLinePlace place;
    if (!ReadNumber(colon < 0 ? rest : rest.left(colon), &place.line)) return std::nullopt;
    if (colon >= 0 && !ReadNumber(rest.mid(colon + 1), &place.column)) return std::nullopt;
    return place;
}

}  // namespace platform
