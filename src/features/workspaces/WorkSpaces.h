#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace platform {
class IniFile;
}

namespace workspaces {

// The workspaces in their INI file: one section per workspace, one empty-valued key per
// document, "EMPTY=EMPTY" for a workspace without documents. Workspace names compare
// without regard to case, as the INI layer does; documents compare exactly, and a path
// that a key cannot hold as it is (an "=" in it, blanks at its end, a second path that
// differs only in case) is stored encoded (platform::IniKeys). Writes throw
// platform::IniWriteError, and a rewrite that fails leaves the file as it was.
class TWorkSpaces {
public:
    TWorkSpaces();
    ~TWorkSpaces();

    // The program's workspaces: "workspaces.ini" in the program folder.
    static QString ProgramFile();

    void OpenFile(const QString& fileName);
    // Replaces the workspace's documents (untitled ones, with no name, are left out).
    bool WriteWorkSpace(const QString& name, const QStringList& documents);
    void EraseWorkSpace(const QString& name);
    void RemoveDocument(const QString& name, const QString& document);
    // Every section name in file order; a failure leaves the list as far as it got.
    void GetWorkSpaceNames(QStringList& list) const;
    // The documents in file order, without the empty marker; empty when the workspace
    // does not exist.
    void GetDocuments(const QString& name, QStringList& list) const;
    // Its section holds at least one key.
    bool WorkSpaceExists(const QString& name) const;
    // Writes the empty marker into a workspace that does not exist yet.
    bool CreateWorkSpace(const QString& name);
    // False when the workspace already holds the document.
    bool AddDocument(const QString& name, const QString& document);

private:
    // The key of the document in the workspace; empty when it holds none.
    QString KeyOf(const QString& name, const QString& document) const;

    std::unique_ptr<platform::IniFile> ini_;
};

}  // namespace workspaces
