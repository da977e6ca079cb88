#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QUrl;

namespace platform {

// Qt takes file names as text: a name that is not valid UTF-8 does not survive the way
// there and back, and would name another file (or none).
bool NameIsCarried(const QByteArray& native);
// Why the file with that (absolute) name cannot be opened, as the user is told.
QString NameNotCarried(const QByteArray& native);
// The local files that URLs (of a drop) name, in order. A name that cannot be carried is
// left out and its reason goes to refused.
QStringList LocalFilesOf(const QList<QUrl>& urls, QStringList* refused);

}  // namespace platform
