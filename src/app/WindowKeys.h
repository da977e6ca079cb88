#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace app {

class TForm1;

// Keys that move around the window: F6 and Shift+F6 step the focus through the editor,
// the search box, the organizer pane and the todo list; Ctrl+PgDn and Ctrl+PgUp step
// through the documents, or through the organizer's pages while the focus is in that pane.
class TWindowKeys : public QObject {
    Q_OBJECT
public:
    explicit TWindowKeys(TForm1& form);

    void StepPane(int step);
    void StepTab(int step);

private:
    // The panes that can take the focus now, in their order; the place of the focus
    // among them in *current (-1 when elsewhere).
    QList<QWidget*> Panes(int* current) const;

    TForm1& form_;
};

}  // namespace app
