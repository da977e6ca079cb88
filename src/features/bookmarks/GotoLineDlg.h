#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;

namespace bookmarks {

// Asks for a line number between 0 and Limit; the field always opens at LineNo.
class TGotoLineNoDlg : public QDialog {
    Q_OBJECT
public:
    explicit TGotoLineNoDlg(QWidget* parent);

    int LineNo = 0;
    int Limit = 0;

    // Runs the dialog through the dialog seam. Afterwards LineNo holds the field's number,
    // whatever the result; confirming a field that holds no whole number throws
    // platform::Error.
    int ShowModal();

    QSpinBox* SpinEdit1() const { return spinEdit_; }
    QPushButton* OKBtn() const { return ok_; }
    QPushButton* CancelBtn() const { return cancel_; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString typed_;  // the field as it stood when the dialog closed
    QSpinBox* spinEdit_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace bookmarks
