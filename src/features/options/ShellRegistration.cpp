#include "features/options/ShellRegistration.h"

#include "documents/DocumentsLog.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/ProgramFile.h"
#include "platform/StoredFile.h"
#include "settings/eRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamWriter>

#include <algorithm>

namespace options {

using settings::eRegistry;

namespace {

const QString kClasses = QStringLiteral("Software\\Classes\\");
const QString kDefaultGroup = QStringLiteral("Default Applications");
const QString kAddedGroup = QStringLiteral("Added Associations");
const QString kRemovedGroup = QStringLiteral("Removed Associations");

QString ProgramPath() { return platform::ProgramFile(); }

QString ApplicationsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/applications/");
}

QString MimeFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/mime");
}

QString MimePackagesFolder() { return MimeFolder() + QStringLiteral("/packages/"); }

QString MimeAppsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/mimeapps.list");
}

// Quoted only where it holds
// a character the Exec rules reserve (tools that read the line simply take its first word):
// then with the characters the quoting reserves escaped. "%" is doubled, and the
// backslashes of both escapings doubled once more for the key file.
}  // namespace

QString ExecWord(const QString& path) {
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    const bool quote =
        std::any_of(path.begin(), path.end(), [](QChar c) { return reserved.contains(c); });
    QString word;
    for (const QChar c : path) {
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\')) word += u'\\';
        word += c;
    }
    word.replace(u'%', QStringLiteral("%%"));
    word.replace(u'\\', QStringLiteral("\\\\"));
    return quote ? u'"' + word + u'"' : word;
}

namespace {

// Desktop entries and the list of default applications are small text files.
constexpr qint64 kMaxDesktopFileBytes = 4 * platform::kMiB;

platform::StoredFile ReadDesktopFile(const QString& path) {
    return platform::ReadStoredFile(path, kMaxDesktopFileBytes);
}

// Writes a file only when its content differs; false with the reason on failure.
bool WriteIfChanged(const QString& path, const QByteArray& content, QString* reason) {
    const platform::StoredFile existing = ReadDesktopFile(path);
    if (existing.ok() && existing.bytes == content) return true;
    if (!QDir().mkpath(QFileInfo(path).path())) {
        *reason = QStringLiteral("cannot create the folder");
        return false;
    }
    return platform::WriteFileAtomically(path, content, reason);
}

// Marks the entries this program writes at run time, so that it removes only its own.
const QString kRunTimeKey = QStringLiteral("X-Scrivlet-Run-Time=true");

// A string value of a desktop entry, escaped as key files want.
QString KeyFileString(QString value) {
    value.replace(u'\\', QStringLiteral("\\\\"));
    return value;
}

QByteArray DesktopEntry(bool noDisplay, bool takesFiles) {
    // TryExec hides the entry once the program is gone, as after its package is removed.
    QString text = QStringLiteral(
                       "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Scrivlet\n"
                       "GenericName=Text Editor\n"
                       "Comment=Edit text files and source code, many at once in tabs\n"
                       "TryExec=%1\n"
                       "Exec=%2%3\n"
                       "Icon=scrivlet\n"
                       "Terminal=false\n"
                       "Categories=Utility;TextEditor;\n"
                       "StartupNotify=true\n"
                       "StartupWMClass=Scrivlet\n")
                       .arg(KeyFileString(ProgramPath()), ExecWord(ProgramPath()),
                            takesFiles ? QStringLiteral(" %F") : QString());
    if (noDisplay) text += QStringLiteral("NoDisplay=true\n");
    return (text + kRunTimeKey + u'\n').toUtf8();
}

bool IsRunTimeEntry(const QString& path) {
    return ReadDesktopFile(path).bytes.contains(kRunTimeKey.toUtf8());
}

// The program an installed entry starts: its Exec line's first word, found on the PATH.
QString InstalledProgram(const QString& entryPath) {
    const platform::StoredFile file = ReadDesktopFile(entryPath);
    for (const QByteArray& line : file.bytes.split('\n')) {
        if (!line.startsWith("Exec=")) continue;
        const QString word = QString::fromUtf8(line.mid(5)).section(u' ', 0, 0);
        const QString found = QStandardPaths::findExecutable(word);
        return found.isEmpty() ? QString() : QFileInfo(found).canonicalFilePath();
    }
    return {};
}

// The entry under the program's own name that an installation of this very program put
// in a system folder (a package's); empty when there is none.
QString InstalledEntry() {
    const QString own = QFileInfo(ApplicationsFolder() + kDesktopId).absoluteFilePath();
    const QString program = QFileInfo(ProgramPath()).canonicalFilePath();
    for (const QString& found :
         QStandardPaths::locateAll(QStandardPaths::ApplicationsLocation, kDesktopId)) {
        if (QFileInfo(found).absoluteFilePath() != own && InstalledProgram(found) == program)
            return found;
    }
    return {};
}

bool RemoveRunTimeEntry(const QString& path, QString* reason) {
    if (!QFileInfo::exists(path) || !IsRunTimeEntry(path)) return true;
    QFile file(path);
    if (file.remove()) return true;
    *reason = file.errorString();
    return false;
}

// The program's own installed entry registers it already: the run-time ones are then only
// in the way (the menu would list the program twice). Otherwise ours is written; it stays
// out of the menu unless an installed entry of the same name (for another copy of the
// program) would be hidden by it.
void RegisterDesktopEntry() {
    const QString path = ApplicationsFolder() + kDesktopId;
    const QString own = QFileInfo(path).absoluteFilePath();
    QString reason;
    if (!InstalledEntry().isEmpty()) {
        for (const QString& entry : {path, desktop::MenuShortcutPath()}) {
            if (!RemoveRunTimeEntry(entry, &reason))
                qCWarning(lcFeatures) << "stale desktop entry" << entry << "not removed:" << reason;
        }
        return;
    }
    bool installedElsewhere = false;
    for (const QString& found :
         QStandardPaths::locateAll(QStandardPaths::ApplicationsLocation, kDesktopId))
        installedElsewhere |= QFileInfo(found).absoluteFilePath() != own;
    if (ProgramPath().contains(u'\n')) {
        qCWarning(lcFeatures) << "desktop entry not written: the program's path holds a "
                                 "line break";
        return;
    }
    if (!WriteIfChanged(path, DesktopEntry(!installedElsewhere, true), &reason))
        qCWarning(lcFeatures) << "desktop entry" << path << "not written:" << reason;
}

void WriteHiveDefault(eRegistry& reg, const QString& key, const QString& value) {
    if (!reg.OpenKey(key, true)) {
        qCWarning(lcFeatures) << "shell registration: cannot open" << key;
        return;
    }
    reg.WriteString(QString(), value);
    reg.CloseKey();
}

// Reads, changes and writes back the desktop's mimeapps.list.
template <typename Change>
void EditMimeApps(const char* what, const QString& mimeType, Change change) {
    if (mimeType.isEmpty()) return;
    const QString path = MimeAppsPath();
    const platform::StoredFile file = ReadDesktopFile(path);
    if (file.status == platform::StoredFile::Refused) {
        // Never rewritten from a part, nor in place of a pipe.
        qCWarning(lcFeatures) << what << mimeType << "not changed";
        platform::ReportUnreadable(path, file.reason);
        return;
    }
    const QByteArray& before = file.bytes;
    MimeAppsList list(before);
    change(list);
    QString reason;
    if (list.Content() == before) return;
    if (list.Content().isEmpty()) {
        // Nothing but ours was in it: the desktop is back to having no list.
        QFile emptied(path);
        if (!emptied.remove())
            qCWarning(lcFeatures) << what << mimeType << ": cannot remove" << path << ":"
                                  << emptied.errorString();
        return;
    }
    if (!WriteIfChanged(path, list.Content(), &reason))
        qCWarning(lcFeatures) << what << mimeType << ": cannot write" << path << ":" << reason;
}

// The defaults this program named in the desktop's list only to keep them (see
// AddOpenWith), by MIME type, so that withdrawing Scrivlet takes them out again.
QString PinnedKey() { return kClasses + kDocumentType + QStringLiteral("\\PinnedDefaults"); }

QString TakePinned(const QString& mimeType) {
    try {
        eRegistry reg;
        reg.SetRootKey(platform::RootKey::LocalMachine);
        if (!reg.OpenKey(PinnedKey(), false) || !reg.ValueExists(mimeType)) return {};
        const QString pinned = reg.ReadString(mimeType);
        reg.DeleteValue(mimeType);
        QStringList left;
        reg.GetValueNames(left);
        reg.CloseKey();
        if (left.isEmpty()) reg.DeleteKey(PinnedKey());
        return pinned;
    } catch (const platform::Error& e) {
        qCWarning(lcFeatures) << "pinned default of" << mimeType << "not read:" << e.message();
        return {};
    }
}

void RecordPinned(const QString& mimeType, const QString& application) {
    try {
        eRegistry reg;
        reg.SetRootKey(platform::RootKey::LocalMachine);
        if (reg.OpenKey(PinnedKey(), true)) reg.WriteString(mimeType, application);
    } catch (const platform::Error& e) {
        qCWarning(lcFeatures) << "pinned default of" << mimeType << "not stored:" << e.message();
    }
}

QStringList Without(QStringList list, const QString& id) {
    list.removeAll(id);
    return list;
}

// What the desktop now opens files of this type with, asked of its own tool.
QString CurrentDefault(const QString& mimeType) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty()) return {};
    QProcess query;
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        qCWarning(lcFeatures) << "xdg-mime gave no default for" << mimeType;
        return {};
    }
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

}  // namespace

QString OpenCommand() {
    return u'"' + QDir::toNativeSeparators(ProgramPath()) + QStringLiteral("\" \"%1\"");
}

void RegisterDocumentType() {
    try {
        eRegistry reg;
        reg.SetRootKey(platform::RootKey::ClassesRoot);
        WriteHiveDefault(reg, kDocumentType + QStringLiteral("\\Shell\\open\\command"),
                         OpenCommand());
        WriteHiveDefault(reg, kDocumentType + QStringLiteral("\\DefaultIcon"),
                         ProgramPath() + QStringLiteral(",0"));
    } catch (const platform::Error& e) {
        qCWarning(lcFeatures) << "shell registration not stored:" << e.message();
    }
    RegisterDesktopEntry();
}

bool IsHtmlType(const QString& ext) { return ext.contains(QStringLiteral(".htm")); }

QString MimeTypeOfExtension(const QString& ext) {
    if (!ext.startsWith(u'.') || ext.size() < 2) return {};
    static const QMimeDatabase db;
    const QMimeType type =
        db.mimeTypeForFile(QStringLiteral("x") + ext, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : QString();
}

QString FileTypeOf(const QString& ext) {
    QString type;
    {
        eRegistry reg;
        reg.SetRootKey(platform::RootKey::LocalMachine);
        if (reg.OpenKeyReadOnly(kClasses + ext)) type = reg.ReadString(QString());
    }
    return type.isEmpty() ? MimeTypeOfExtension(ext) : type;
}

// The keys under the machine hive's "Software\\Classes".
static QStringList ClassKeyNames(eRegistry& reg) {
    QStringList names;
    if (reg.OpenKeyReadOnly(QStringLiteral("Software\\Classes"))) {
        reg.GetKeyNames(names);
        reg.CloseKey();
    }
    return names;
}

QList<KnownType> KnownFileTypes() {
    QList<KnownType> known;
    QSet<QString> seen;
    eRegistry reg;
    reg.SetRootKey(platform::RootKey::LocalMachine);
    const QStringList names = ClassKeyNames(reg);
    for (const QString& name : names) {
        if (!name.startsWith(u'.')) continue;
        QString type;
        if (reg.OpenKeyReadOnly(kClasses + name)) {
            type = reg.ReadString(QString());
            reg.CloseKey();
        }
        if (type.isEmpty()) type = MimeTypeOfExtension(name);
        known.append({name, type});
        seen.insert(name);
    }
    const QMimeDatabase db;
    for (const QMimeType& mime : db.allMimeTypes()) {
        for (const QString& suffix : mime.suffixes()) {
            // Patterns such as "[1-9]" name no one extension.
            if (suffix.contains(QRegularExpression(QStringLiteral("[][*?]")))) continue;
            const QString ext = u'.' + suffix;
            if (seen.contains(ext)) continue;
            seen.insert(ext);
            known.append({ext, mime.name()});
        }
    }
    return known;
}

// ---- the association list's ticks --------------------------------------------------------

namespace {

const QString kOldAssociation = QStringLiteral("oldassociation");

QString VerbKey(const QString& type) {
    return kClasses + type + QStringLiteral("\\Shell\\EditScrivlet\\");
}

// An HTML-type extension is ours through the verb unless its type is empty or already
// ours: then it follows its tick like any other, so a web page is never taken over
// silently.
bool UsesVerb(const QString& ext, const QString& type) {
    return IsHtmlType(ext) && !type.isEmpty() && type != kDocumentType;
}

// The hive side of taking an ordinary extension and of giving it back.
void TakeOver(eRegistry& reg, const QString& currentType) {
    reg.WriteString(kOldAssociation, currentType);
    reg.WriteString(QString(), kDocumentType);
}

void GiveBack(eRegistry& reg) {
    if (reg.ValueExists(kOldAssociation)) {
        reg.WriteString(QString(), reg.ReadString(kOldAssociation));
        reg.DeleteValue(kOldAssociation);
    } else {
        reg.WriteString(QString(), QString());
    }
}

}  // namespace

bool AssociationTaken(const QString& ext) {
    const QString type = FileTypeOf(ext);
    if (!UsesVerb(ext, type)) return type == kDocumentType;
    eRegistry reg;
    reg.SetRootKey(platform::RootKey::LocalMachine);
    if (!reg.OpenKeyReadOnly(VerbKey(type))) return false;
    QStringList names;
    reg.GetValueNames(names);
    reg.CloseKey();
    return names.contains(ext, Qt::CaseInsensitive);
}

void ApplyAssociationTicks(const QList<AssociationTick>& ticks) {
    eRegistry reg;
    reg.SetRootKey(platform::RootKey::LocalMachine);
    // Web-page types that keep an "Open With" entry after this run.
    QSet<QString> openWith;
    QStringList released;
    for (const AssociationTick& tick : ticks) {
        const QString& ext = tick.extension;
        const QString mime = MimeTypeOfExtension(ext);
        if (!reg.OpenKey(kClasses + ext, true)) {
            qCWarning(lcFeatures) << "cannot open the shell key of" << ext;
            continue;
        }
        const QString stored = reg.ReadString(QString());
        const QString type = stored.isEmpty() ? mime : stored;
        if (!UsesVerb(ext, type)) {
            if (tick.ticked && type != kDocumentType) {
                TakeOver(reg, type);
                desktop::TakeExtension(ext, tick.description);
            } else if (!tick.ticked && type == kDocumentType) {
                GiveBack(reg);
                desktop::ReleaseExtension(ext);
            }
            reg.CloseKey();
            continue;
        }
        reg.CloseKey();
        const QString verb = VerbKey(type);
        if (tick.ticked) {
            if (!reg.KeyExists(verb)) {
                reg.OpenKey(verb, true);
                reg.WriteString(QString(), kVerbCaption);
                reg.CloseKey();
                reg.OpenKey(verb + QStringLiteral("command"), true);
                reg.WriteString(QString(), OpenCommand());
                reg.CloseKey();
            }
            reg.OpenKey(verb, true);
            reg.WriteString(ext, QString());
            reg.CloseKey();
            openWith.insert(mime);
        } else {
            if (reg.OpenKey(verb, false)) {
                reg.DeleteValue(ext);
                QStringList names;
                reg.GetValueNames(names);
                names.removeAll(QString());
                reg.CloseKey();
                if (names.isEmpty()) reg.DeleteKey(verb);
            }
            released << mime;
        }
    }
    for (const QString& mime : openWith) desktop::AddOpenWith(mime);
    for (const QString& mime : released)
        if (!openWith.contains(mime)) desktop::RemoveOpenWith(mime);
}

void GiveBackExtension(const QString& ext) {
    eRegistry reg;
    reg.SetRootKey(platform::RootKey::LocalMachine);
    if (!reg.OpenKey(kClasses + ext, false)) return;
    if (reg.ReadString(QString()) == kDocumentType) {
        GiveBack(reg);
        desktop::ReleaseExtension(ext);
    }
    reg.CloseKey();
}

namespace desktop {

void TakeDefault(const QString& mimeType) {
    EditMimeApps("default application for", mimeType, [&](MimeAppsList& list) {
        QStringList apps = Without(list.Applications(kDefaultGroup, mimeType), kDesktopId);
        apps.prepend(kDesktopId);
        list.SetApplications(kDefaultGroup, mimeType, apps);
    });
}

void ReleaseDefault(const QString& mimeType) {
    EditMimeApps("default application for", mimeType, [&](MimeAppsList& list) {
        list.SetApplications(kDefaultGroup, mimeType,
                             Without(list.Applications(kDefaultGroup, mimeType), kDesktopId));
    });
}

void AddOpenWith(const QString& mimeType) {
    // An added application may become the default where none is named: name the one in
    // use now, so that the browser stays the default.
    QString pinned;
    {
        const MimeAppsList current(ReadDesktopFile(MimeAppsPath()).bytes);
        if (current.Applications(kDefaultGroup, mimeType).isEmpty())
            pinned = CurrentDefault(mimeType);
        if (pinned == kDesktopId) pinned.clear();
    }
    EditMimeApps("open-with entry for", mimeType, [&](MimeAppsList& list) {
        if (!pinned.isEmpty() && list.Applications(kDefaultGroup, mimeType).isEmpty()) {
            list.SetApplications(kDefaultGroup, mimeType, {pinned});
            RecordPinned(mimeType, pinned);
        }
        QStringList added = list.Applications(kAddedGroup, mimeType);
        if (!added.contains(kDesktopId))
            list.SetApplications(kAddedGroup, mimeType, added << kDesktopId);
        list.SetApplications(kRemovedGroup, mimeType,
                             Without(list.Applications(kRemovedGroup, mimeType), kDesktopId));
    });
}

void RemoveOpenWith(const QString& mimeType) {
    const QString pinned = TakePinned(mimeType);
    EditMimeApps("open-with entry for", mimeType, [&](MimeAppsList& list) {
        // The default we named goes again, unless the user has chosen another since.
        if (!pinned.isEmpty() && list.Applications(kDefaultGroup, mimeType) == QStringList{pinned})
            list.SetApplications(kDefaultGroup, mimeType, {});
        list.SetApplications(kAddedGroup, mimeType,
                             Without(list.Applications(kAddedGroup, mimeType), kDesktopId));
    });
}

namespace {

// The suffix of the extension, as our own type's name and file name carry it.
QString OwnSuffix(const QString& ext) {
    static const QRegularExpression plain(QStringLiteral("^\\.[a-z0-9][a-z0-9_.-]*$"));
    const QString lower = ext.toLower();
    return plain.match(lower).hasMatch() ? lower.mid(1) : QString();
}

QString OwnPackagePath(const QString& suffix) {
    return MimePackagesFolder() + QStringLiteral("scrivlet-") + suffix + QStringLiteral(".xml");
}

// A text type of our own for files with the extension; empty when it cannot be written.
QString DefineOwnType(const QString& ext, const QString& description) {
    const QString suffix = OwnSuffix(ext);
    if (suffix.isEmpty()) {
        qCWarning(lcFeatures) << "no MIME type can be defined for" << ext
                              << ": the desktop keeps its default for it";
        return {};
    }
    const QString type = OwnMimeType(ext);
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("mime-info"));
    writer.writeDefaultNamespace(
        QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    writer.writeStartElement(QStringLiteral("mime-type"));
    writer.writeAttribute(QStringLiteral("type"), type);
    writer.writeTextElement(QStringLiteral("comment"),
                            description.isEmpty() ? ext + QStringLiteral(" file") : description);
    writer.writeEmptyElement(QStringLiteral("sub-class-of"));
    writer.writeAttribute(QStringLiteral("type"), QStringLiteral("text/plain"));
    writer.writeEmptyElement(QStringLiteral("glob"));
    writer.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + suffix);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    QString reason;
    if (!WriteIfChanged(OwnPackagePath(suffix), xml, &reason)) {
        qCWarning(lcFeatures) << "MIME type" << type << "not written:" << reason;
        return {};
    }
    return type;
}

}  // namespace

QString OwnMimeType(const QString& ext) {
    const QString suffix = OwnSuffix(ext);
    return suffix.isEmpty() ? QString() : QStringLiteral("text/x-scrivlet-") + suffix;
}

void TakeExtension(const QString& ext, const QString& description) {
    QString type = MimeTypeOfExtension(ext);
    if (type.isEmpty() || type == OwnMimeType(ext)) type = DefineOwnType(ext, description);
    TakeDefault(type);
}

// Whether another extension that stays Scrivlet's shares this MIME type (.cpp and .cc).
static bool TypeStaysTaken(const QString& mimeType, const QString& releasedExt) {
    eRegistry reg;
    reg.SetRootKey(platform::RootKey::LocalMachine);
    const QStringList names = ClassKeyNames(reg);
    for (const QString& name : names) {
        if (!name.startsWith(u'.') || name == releasedExt) continue;
        if (MimeTypeOfExtension(name) != mimeType || !reg.OpenKeyReadOnly(kClasses + name))
            continue;
        const bool ours = reg.ReadString(QString()) == kDocumentType;
        reg.CloseKey();
        if (ours) return true;
    }
    return false;
}

void ReleaseExtension(const QString& ext) {
    const QString own = OwnMimeType(ext);
    const QString type = MimeTypeOfExtension(ext);
    if (type != own && !TypeStaysTaken(type, ext)) ReleaseDefault(type);
    if (own.isEmpty() || !QFile::exists(OwnPackagePath(OwnSuffix(ext)))) return;
    ReleaseDefault(own);
    if (!QFile::remove(OwnPackagePath(OwnSuffix(ext))))
        qCWarning(lcFeatures) << "MIME type" << own << "not removed";
}

// Runs a desktop database tool in the background; what it prints goes to the log only
// when it fails, with its own words, never onto the terminal the program was started from.
static void RunDatabaseTool(const char* name, const QString& folder) {
    const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (tool.isEmpty() || !QFileInfo(folder).isDir()) return;
    auto* process = new QProcess(QCoreApplication::instance());
    QObject::connect(
        process, &QProcess::finished, process,
        [process, name](int code, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || code != 0)
                qCWarning(lcFeatures).noquote()
                    << name << "failed:"
                    << QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
            process->deleteLater();
        });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, name](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         qCWarning(lcFeatures) << name << "could not be started";
                         process->deleteLater();
                     });
    process->start(tool, {folder});
}

void NotifyAssociationsChanged() {
    RunDatabaseTool("update-desktop-database", ApplicationsFolder());
    // Our own types live in the user's MIME folder: its database learns of them here.
    if (QFileInfo::exists(MimePackagesFolder()))
        RunDatabaseTool("update-mime-database", MimeFolder());
}

bool WriteLauncher(const QString& path, QString* reason) {
    if (ProgramPath().contains(u'\n')) {
        *reason = QStringLiteral("the program's path holds a line break");
        return false;
    }
    if (!WriteIfChanged(path, DesktopEntry(false, false), reason)) return false;
    // Desktops start only launchers marked executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner |
                                    QFileDevice::ExeGroup | QFileDevice::ExeOther);
    return true;
}

QString DesktopShortcutPath() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + u'/' + kShortcutName;
}

QString MenuShortcutPath() { return ApplicationsFolder() + kShortcutName; }

QString InstalledMenuEntry() {
    const QString found = InstalledEntry();
    if (found.isEmpty()) return {};
    for (const QByteArray& line : ReadDesktopFile(found).bytes.split('\n')) {
        const QByteArray key = line.trimmed();
        if (key == "NoDisplay=true" || key == "Hidden=true") return {};
    }
    return found;
}

bool RemoveMenuShortcut(QString* reason) { return RemoveRunTimeEntry(MenuShortcutPath(), reason); }

}  // namespace desktop

// ---- mimeapps.list ---------------------------------------------------------------------

MimeAppsList::MimeAppsList(const QByteArray& content) {
    if (content.isEmpty()) return;
    lines_ = content.split('\n');
    finalNewline_ = content.endsWith('\n');
    if (finalNewline_) lines_.removeLast();
}

int MimeAppsList::GroupLine(const QString& group) const {
    const QByteArray header = '[' + group.toUtf8() + ']';
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].trimmed() == header) return i;
    return -1;
}

int MimeAppsList::EntryLine(int groupLine, const QString& mimeType) const {
    if (groupLine < 0) return -1;
    const QByteArray key = mimeType.toUtf8();
    for (int i = groupLine + 1; i < lines_.size(); ++i) {
        const QByteArray line = lines_[i].trimmed();
        if (line.startsWith('[')) break;
        const int eq = line.indexOf('=');
        if (eq > 0 && line.left(eq).trimmed() == key) return i;
    }
    return -1;
}

QStringList MimeAppsList::Applications(const QString& group, const QString& mimeType) const {
    const int line = EntryLine(GroupLine(group), mimeType);
    if (line < 0) return {};
    const QByteArray& text = lines_[line];
    QStringList apps;
    for (const QByteArray& app : text.mid(text.indexOf('=') + 1).split(';'))
        if (!app.trimmed().isEmpty()) apps << QString::fromUtf8(app.trimmed());
    return apps;
}

void MimeAppsList::SetApplications(const QString& group, const QString& mimeType,
                                   const QStringList& applications) {
    int groupLine = GroupLine(group);
    const int line = EntryLine(groupLine, mimeType);
    if (applications.isEmpty()) {
        if (line < 0) return;
        lines_.removeAt(line);
        DropIfEmpty(groupLine);
        return;
    }
    const QByteArray entry = mimeType.toUtf8() + '=' + applications.join(u';').toUtf8() + ';';
    if (line >= 0) {
        lines_[line] = entry;
        return;
    }
    if (groupLine < 0) {
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty()) lines_.append(QByteArray());
        lines_.append('[' + group.toUtf8() + ']');
        lines_.append(entry);
        return;
    }
    // After the group's last entry, before the blank lines that end it.
    int end = groupLine + 1;
    while (end < lines_.size() && !lines_[end].trimmed().startsWith('[')) ++end;
    while (end > groupLine + 1 && lines_[end - 1].trimmed().isEmpty()) --end;
    lines_.insert(end, entry);
}

// A group left with nothing in it goes, with the blank line written before it when it
// was added at the end: the list reads as it did before the group's first entry.
void MimeAppsList::DropIfEmpty(int groupLine) {
    int end = groupLine + 1;
    while (end < lines_.size() && lines_[end].trimmed().isEmpty()) ++end;
    if (end < lines_.size() && !lines_[end].trimmed().startsWith('[')) return;
    int begin = groupLine;
    if (end == lines_.size())
        while (begin > 0 && lines_[begin - 1].trimmed().isEmpty()) --begin;
    lines_.remove(begin, end - begin);
}

QByteArray MimeAppsList::Content() const {
    if (lines_.isEmpty()) return {};
    QByteArray out = lines_.join('\n');
    if (finalNewline_) out += '\n';
    return out;
}

}  // namespace options
