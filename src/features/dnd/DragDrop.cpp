/*
 * Handles drags that end on the document area and the drag of the current document out as a file.
 * An event filter on the area accepts or refuses drags through Accepts and opens what lands
 * through Drop: document drags, workspace drags and local files each take their own path to
 * TDocumentTabs or the window. Memos report files dropped on their text through FilesDropped, and
 * Follow connects each memo, both those open at construction and later ones. A press on the drag
 * picture writes the document's present text to a temporary copy and runs a copy drag with its
 * URL; the last copy is removed when the next one is made or on destruction.
 */
#include "features/dnd/DragDrop.h"

#include "documents/DocumentTabs.h"
#include "documents/DocumentsLog.h"
#include "documents/DragObjects.h"
#include "documents/FeatureContext.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "platform/Error.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "ui/MessageBoxes.h"

#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QSaveFile>
#include <QUrl>

namespace dnd {

using documents::DocDragObject;
using documents::TDocumentTabs;
using documents::WSDragObject;

namespace {

// The local files dropped; refused gets why those whose names cannot be taken do not open.
QStringList LocalFiles(const QMimeData* data, QStringList* refused) {
    // Missing data or data without URLs gives no files and leaves refused untouched.
    if (!data || !data->hasUrls()) return {};
    return platform::LocalFilesOf(data->urls(), refused);
}

}  // namespace

TDragDrop::TDragDrop(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent), documents_(context.documents), window_(context.window) {
    // Either widget may be missing; each is wired only when the window supplies it.
    area_ = window_.DocumentArea();
    if (area_) {
        // Drags that no widget inside takes come up to the area.
        area_->setAcceptDrops(true);
        area_->installEventFilter(this);
    }
    if ((dragImage_ = window_.DragHandle())) {
        dragImage_->setCursor(Qt::PointingHandCursor);
        dragImage_->installEventFilter(this);
    }
    for (documents::eSyntaxMemo* memo : documents_.Documents()) Follow(memo);
    connect(&documents_, &TDocumentTabs::Opened, this, &TDragDrop::Follow);
}

TDragDrop::~TDragDrop() { ForgetDragFile(); }

// Files dropped on a document's text open as documents too.
void TDragDrop::Follow(documents::eSyntaxMemo* memo) {
    connect(memo, &editor::TSyntaxMemo::FilesDropped, this, &TDragDrop::FilesDropped);
}

bool TDragDrop::Accepts(const QMimeData* data) {
    // A document drag is accepted only when its file is one TDocumentTabs can edit.
    if (const auto doc = DocDragObject::From(data))
        return TDocumentTabs::IsEditableFile(doc->FileName);
    if (WSDragObject::From(data)) return true;
    QStringList refused;
    // Accepted even when every file was refused, so the drop can still show why.
    return !LocalFiles(data, &refused).isEmpty() || !refused.isEmpty();
}

bool TDragDrop::Drop(const QMimeData* data) {
    if (const auto doc = DocDragObject::From(data)) {
        documents_.OpenDocument(doc->FileName);
        return true;
    }
    if (const auto ws = WSDragObject::From(data)) {
        // A document of "*" asks the window to open the workspace itself instead of a single
        // document.
        if (ws->Document == QLatin1String("*"))
            window_.Events().OpenWorkSpaceRequested(ws->Workspace);
        else
            documents_.OpenDocument(ws->Document);
        return true;
    }
    QStringList refused;
    const QStringList files = LocalFiles(data, &refused);
    if (files.isEmpty() && refused.isEmpty()) return false;
    // The refusals are shown first, then the accepted files open.
    for (const QString& why : refused) ui::ShowError(why);
    FilesDropped(files);
    return true;
}

// One box for each path that cannot be opened; the others still open.
void TDragDrop::FilesDropped(const QStringList& files) {
    for (const QString& file : files) documents_.OpenDocument(file);
}

bool TDragDrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_) {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (Accepts(drag->mimeData())) {
                    drag->setDropAction(Qt::CopyAction);
                    drag->accept();
                } else {
                    drag->ignore();
                }
                // Returning true keeps the area from acting on the drag itself.
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                // Accepts is checked again at the drop, since the drag data may differ from what
                // was checked on enter.
                if (!Accepts(drop->mimeData())) {
                    drop->ignore();
                    return true;
                }
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
                Drop(drop->mimeData());
                return true;
            }
            default:
                break;
        }
    } else if (watched == dragImage_ && event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) DragImageMouseDown();
        // Every press on the picture is consumed, but only the left button starts a drag.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TDragDrop::ForgetDragFile() {
    if (dragFile_.isEmpty()) return;
    // A copy already gone is not an error; one that will not go is only logged, and the name is
    // cleared either way.
    if (QFile::exists(dragFile_) && !QFile::remove(dragFile_))
        qCWarning(lcFeatures) << "drag copy" << dragFile_ << "not removed";
    dragFile_.clear();
}

// The copy carries the document's present text under its name, in the private temporary
// folder; the document, its revert copy and its modified state stay as they are.
QString TDragDrop::PrepareDragFile() {
    // Only one copy exists at a time: the previous drag's copy is removed before any check.
    ForgetDragFile();
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return {};
    if (memo->FileName.isEmpty()) {
        ui::Inform(QStringLiteral("This file has not been saved.  Please save it and try again."));
        return {};
    }
    // The copy keeps the document's own file name inside the drag subfolder, so the drop target
    // receives that name.
    const QString folder = platform::Paths::TempFolder() + QStringLiteral("drag/");
    const QString name = folder + platform::Paths::ExtractFileName(memo->FileName);
    QSaveFile file(name);
    // QSaveFile writes to a temporary file and only replaces the target on commit, so a failed
    // write leaves no half-written copy.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
        file.write(memo->Bytes()) < 0 || !file.commit()) {
        window_.ShowError(platform::EFCreateError::ForFile(name, file.errorString()).message());
        return {};
    }
    // Remembered so ForgetDragFile can remove it on the next drag or on destruction.
    dragFile_ = name;
    return name;
}

bool TDragDrop::DragImageMouseDown() {
    const QString name = PrepareDragFile();
    if (name.isEmpty()) return false;
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(name)});
    // Parented to the picture when there is one, else to this object.
    auto* drag = new QDrag(dragImage_ ? static_cast<QObject*>(dragImage_) : this);
    drag->setMimeData(data);
    if (dragImage_) drag->setPixmap(dragImage_->pixmap());
    // Runs the drag as a copy; the copy on disk stays after it returns, until the next drag or
    // destruction.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    return true;
}

}  // namespace dnd
