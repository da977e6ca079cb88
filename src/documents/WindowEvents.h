#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace documents {

// The moments of the main window's life that subsystems take part in.
class TWindowEvents : public QObject {
    Q_OBJECT
signals:
    // The settings are loaded and the command-line files open: the panels take their
    // settings.
    void PanelsReady();
    // After the panels: the start options apply.
    void Started();
    // Every start-up step has run, the files handed over meanwhile are open too.
    void StartUpEnded();
    // The program ends: every document was closed (openFiles: their names before closing,
    // in tab order), or a signal ends it with them open; the settings are written next, so
    // the panels bring theirs up to date.
    void Closing(const QStringList& openFiles);
    // Someone asked the explorer to show a folder (or a file's folder).
    void ExplorerFolderRequested(const QString& path);
    // Someone asked for every document of a workspace to be opened.
    void OpenWorkSpaceRequested(const QString& name);
};

}  // namespace documents
