#pragma once

#include <QString>

#include <optional>

class QMimeData;

namespace documents {

// The in-program drag objects, carried as private formats of a drag's data: a file from
// the explorer list, and a document or a whole workspace from the workspace tree.
struct DocDragObject {
    QString FileName;  // the full path of the dragged file

    static const QString kFormat;
    void Store(QMimeData& data) const;
    static std::optional<DocDragObject> From(const QMimeData* data);
};

struct WSDragObject {
    QString Document;   // a document's file name, or "*" for the whole workspace
    QString Workspace;  // the workspace the drag started from

    static const QString kFormat;
    void Store(QMimeData& data) const;
    static std::optional<WSDragObject> From(const QMimeData* data);
};

}  // namespace documents
