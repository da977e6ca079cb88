#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QPushButton;

namespace workspaces {

// "Save Workspace": a name picked from the list or typed; an empty one is refused and
// the dialog stays open. TOpenWSDlg dresses it as "Open Workspace".
class TSaveWSDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSaveWSDlg(QWidget* parent = nullptr);

    QString WorkSpace;
    QComboBox* cbWorkSpace;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    void OKBtnClick();
    void HelpBtnClick();

private:
    friend class TOpenWSDlg;
    bool requireName_ = true;
};

class TOpenWSDlg {
public:
    explicit TOpenWSDlg(QWidget* owner);
    ~TOpenWSDlg();
    TOpenWSDlg(const TOpenWSDlg&) = delete;
    TOpenWSDlg& operator=(const TOpenWSDlg&) = delete;

    // Sorted alphabetically, the first selected.
    void SetWorkSpaces(const QStringList& list);
    int Execute();
    QString GetWorkSpace() const;
    TSaveWSDlg& Dialog() const { return *dialog_; }

private:
    TSaveWSDlg* dialog_;
};

}  // namespace workspaces
