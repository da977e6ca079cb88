#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace options {

// The shell's name of Scrivlet's document type and the caption of its extra verb.
inline const QString kDocumentType = QStringLiteral("Scrivlet.Document");
inline const QString kVerbCaption = QStringLiteral("Edit with Scrivlet");
// The desktop entry that registers Scrivlet with the desktop at every start.
inline const QString kDesktopId = QStringLiteral("scrivlet.desktop");
// The shortcuts' file name: the application title.
inline const QString kShortcutName = QStringLiteral("Scrivlet.desktop");

// The program's full path in double quotes, a blank and "%1" in double quotes.
QString OpenCommand();

// A program as the first word of a desktop entry's Exec line.
QString ExecWord(const QString& path);

// Writes "Scrivlet.Document" with its open command and icon into the classes root, and
// the desktop entry into $XDG_DATA_HOME/applications. What cannot be written is skipped
// and logged.
void RegisterDocumentType();

// An extension whose text holds ".htm" (case-sensitive): it keeps the browser and gets
// the extra verb instead.
bool IsHtmlType(const QString& ext);

// The MIME type the system's MIME database gives files with this extension; empty when
// it knows none.
QString MimeTypeOfExtension(const QString& ext);

// The extension's file type: the default value of its key under the machine hive's
// "Software\Classes" when there is one, else its MIME type.
QString FileTypeOf(const QString& ext);

// The extensions the machine hive and the MIME database know, each with its file type.
struct KnownType {
    QString extension;  // with its dot
    QString fileType;
};
QList<KnownType> KnownFileTypes();

// The association list's ticks. An extension is Scrivlet's when its type is Scrivlet's
// document type, or, for a web-page type (which keeps its browser), when Scrivlet's extra
// verb lists it.
bool AssociationTaken(const QString& ext);
struct AssociationTick {
    QString extension;
    QString description;  // for the type of its own an unknown extension gets
    bool ticked = false;
};
// Takes each ticked extension for Scrivlet and gives back each unticked one that was
// Scrivlet's, in the hive and on the desktop. Throws settings::ERegistryException when a
// value cannot be written; the extensions after it are then left as they were.
void ApplyAssociationTicks(const QList<AssociationTick>& ticks);
// Gives an extension back when it is Scrivlet's (its association was deleted).
void GiveBackExtension(const QString& ext);

// The desktop's list of preferred applications ($XDG_CONFIG_HOME/mimeapps.list). Each
// change is written at once, atomically, with every other line kept as it was. A failure
// is logged: the hive holds the registration, the desktop side follows it.
namespace desktop {
// Scrivlet becomes the default application for the type; the previous defaults stay
// listed after it, so that withdrawing it restores them.
void TakeDefault(const QString& mimeType);
void ReleaseDefault(const QString& mimeType);
// Scrivlet is offered under "Open With" for the type; the default application stays.
void AddOpenWith(const QString& mimeType);
void RemoveOpenWith(const QString& mimeType);
// Scrivlet becomes the default application for the extension's MIME type. An extension
// the MIME database does not know gets a type of its own first (a definition in
// $XDG_DATA_HOME/mime/packages, described by `description`), so that the desktop, too,
// opens it in Scrivlet.
void TakeExtension(const QString& ext, const QString& description);
// Withdraws that again, the type of its own included.
void ReleaseExtension(const QString& ext);
// The type of its own an unknown extension gets; empty when its name is not one a MIME
// type can carry.
QString OwnMimeType(const QString& ext);
// Refreshes the desktop's databases of applications and of MIME types when their tools
// are installed.
void NotifyAssociationsChanged();
// A launcher that starts Scrivlet without a file; false with the reason when it cannot be
// written.
bool WriteLauncher(const QString& path, QString* reason);
// Where the shortcuts go: the user's desktop folder and the applications menu.
QString DesktopShortcutPath();
QString MenuShortcutPath();
// The installed entry (a package's) that shows this program in the applications menu
// already; empty when there is none.
QString InstalledMenuEntry();
// Removes the menu shortcut when this program wrote it, never a file of the user's: true
// when nothing is left to remove, false with the reason on failure.
bool RemoveMenuShortcut(QString* reason);
}  // namespace desktop

// One edit of a desktop "mimeapps.list": its lines, a group's list of applications
// for a type read and replaced, the rest kept byte for byte.
class MimeAppsList {
public:
    explicit MimeAppsList(const QByteArray& content = {});
    QStringList Applications(const QString& group, const QString& mimeType) const;
    // An empty list removes the type's line, and the group when nothing else is left in it.
    void SetApplications(const QString& group, const QString& mimeType,
                         const QStringList& applications);
    QByteArray Content() const;

private:
    int GroupLine(const QString& group) const;
    int EntryLine(int groupLine, const QString& mimeType) const;
    void DropIfEmpty(int groupLine);
    QList<QByteArray> lines_;
    bool finalNewline_ = true;
};

}  // namespace options
