#include "features/bookmarks/GotoLineDlg.h"

#include <limits>

#include "platform/Error.h"
#include "ui/Dialogs.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace bookmarks {

TGotoLineNoDlg::TGotoLineNoDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GotoLineNoDlg"));
    setWindowTitle(tr("Goto Line Number"));
    setFixedSize(316, 123);

    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(8, 8, 212, 107);
    auto* label = new QLabel(tr("Line number:"), this);
    label->setObjectName(QStringLiteral("staticLineNumber"));
    label->setGeometry(24, 28, 180, 20);
    spinEdit_ = new QSpinBox(this);
    spinEdit_->setObjectName(QStringLiteral("SpinEdit1"));
    spinEdit_->setGeometry(24, 52, 180, 26);
    label->setBuddy(spinEdit_);
    ok_ = new QPushButton(tr("OK"), this);
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setGeometry(228, 8, 80, 28);
    ok_->setDefault(true);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    cancel_->setGeometry(228, 40, 80, 28);
    setTabOrder(spinEdit_, ok_);
    setTabOrder(ok_, cancel_);

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Enter takes the number as typed, before the field puts back its last valid one.
    spinEdit_->installEventFilter(this);
    spinEdit_->findChild<QLineEdit*>()->installEventFilter(this);
}

bool TGotoLineNoDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Read before the field loses the focus, which puts back its last valid number.
void TGotoLineNoDlg::done(int result) {
    typed_ = spinEdit_->text();
    QDialog::done(result);
}

int TGotoLineNoDlg::ShowModal() {
    // Any number may be typed: one past the last line goes to the last line, so a field
    // that refused the third digit of "100" in a 33-line file would move the caret to 10.
    spinEdit_->setRange(0, std::numeric_limits<int>::max());
    spinEdit_->setValue(LineNo);
    spinEdit_->selectAll();
    spinEdit_->setFocus();
    typed_ = QString();
    const int result = ui::Dialogs::instance().exec(*this);
    const QString text = (typed_.isNull() ? spinEdit_->text() : typed_).trimmed();
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok)
        LineNo = number;
    else if (result == QDialog::Accepted)  // a cancelled dialog has nothing to complain about
        throw platform::Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return result;
}

}  // namespace bookmarks
