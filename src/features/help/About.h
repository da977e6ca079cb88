#pragma once

#include <QDialog>
#include <QObject>
#include <QString>

class QLabel;
class QPixmap;
class QPushButton;

namespace help {

// The maker's addresses shown and opened by the about box and the Help menu: the build's
// own, the same the package and its metainfo give.
inline const QString kMakerName = QStringLiteral("Tavrix");
extern const QString kMakerWeb;
extern const QString kMakerEmail;

// The about box's form: the picture on the left, the product, the years and the maker's
// addresses on the right.
class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* owner);

    QLabel* Image1 = nullptr;
    QLabel* lblProduct = nullptr;
    QLabel* lblYears = nullptr;
    QLabel* lblAboutInternet = nullptr;
    QLabel* lblAboutEmail = nullptr;
    QPushButton* ButtonOK = nullptr;

    void lblAboutInternetClick();
    void lblAboutEmailClick();
};

// The about component: its properties and the box it shows.
class TAbout : public QObject {
    Q_OBJECT
public:
    explicit TAbout(QObject* owner);

    QString Product;
    QString Version;
    QString Year;
    // Not owned: the caller keeps and frees it.
    const QPixmap* Bitmap = nullptr;
    // Stored, not used by the box.
    Qt::CursorShape Cursor = Qt::ArrowCursor;
    int Top = 0;
    int Left = 0;
    int Height = 0;
    int Width = 0;

    // Shows the box modally through the dialog seam.
    void ShowAboutBox();
};

}  // namespace help
