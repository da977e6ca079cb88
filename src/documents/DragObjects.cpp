/*
 * Packs the two drag objects into a drag's MIME data, each under its own format, and reads them
 * back. A document path goes as plain UTF-8 bytes, and a workspace pair goes through a
 * QDataStream.
 */
#include "documents/DragObjects.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace documents {

const QString DocDragObject::kFormat = QStringLiteral("application/x-scrivlet-document");
const QString WSDragObject::kFormat = QStringLiteral("application/x-scrivlet-workspace");

void DocDragObject::Store(QMimeData& data) const { data.setData(kFormat, FileName.toUtf8()); }

std::optional<DocDragObject> DocDragObject::From(const QMimeData* data) {
    // A drop without this format gives nullopt, so a drop handler can try each kind in turn.
    if (!data || !data->hasFormat(kFormat)) return std::nullopt;
    return DocDragObject{QString::fromUtf8(data->data(kFormat))};
}

void WSDragObject::Store(QMimeData& data) const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << Document << Workspace;
    data.setData(kFormat, bytes);
}

std::optional<WSDragObject> WSDragObject::From(const QMimeData* data) {
    if (!data || !data->hasFormat(kFormat)) return std::nullopt;
    WSDragObject object;
    QDataStream in(data->data(kFormat));
    in >> object.Document >> object.Workspace;
    // A short or malformed payload leaves the stream's status not Ok, and the half-read object is
    // dropped instead of returned.
    if (in.status() != QDataStream::Ok) return std::nullopt;
    return object;
}

}  // namespace documents
