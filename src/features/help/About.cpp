/*
 * An about box built in two layers. TAbout holds the product, version, year and an optional
 * picture. ShowAboutBox builds a TFormAbout on the stack, fills its labels from those values and
 * runs it modally through ui::Dialogs. The form's two link labels call member handlers, which pass
 * the maker's web address, or a mailto address, to the platform shell while a wait cursor shows.
 */
#include "features/help/About.h"

#include "documents/DocumentsLog.h"
#include "platform/Shell.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace help {

// Both values come from macros defined at build time rather than from this source.
const QString kMakerWeb = QStringLiteral(SCRIVLET_HOMEPAGE);
const QString kMakerEmail = QStringLiteral(SCRIVLET_EMAIL);

namespace {

// The anchor's href is only "#", so the label carries no address; activating it calls the given
// member handler on form. The text is HTML-escaped so that characters such as & or < show
// literally instead of being read as markup.
QLabel* Link(const QString& text, QWidget* parent, void (TFormAbout::*handler)(),
             TFormAbout* form) {
    auto* label = new QLabel(
        QStringLiteral("<a href=\"#\" style=\"color:#0000ff\">%1</a>").arg(text.toHtmlEscaped()),
        parent);
    label->setCursor(Qt::PointingHandCursor);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // form is the connection's context, so the connection is dropped when the form is destroyed.
    QObject::connect(label, &QLabel::linkActivated, form, [form, handler] { (form->*handler)(); });
    return label;
}

// The hourglass for a second while the desktop starts the browser or mail program.
void OpenWithHourglass(const QUrl& url) {
    // The cursor is pushed once, and the timer below pops it after 1000 ms whether or not the open
    // succeeded.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!platform::Shell::instance().openUrl(url))
        qCWarning(lcFeatures) << "the desktop did not open" << url.toString();
    // qApp is the context rather than the form, because the stack-owned form may already be gone
    // after a second and the cursor would then stay stuck.
    QTimer::singleShot(1000, qApp, [] { QApplication::restoreOverrideCursor(); });
}

}  // namespace

TFormAbout::TFormAbout(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A fixed size together with the fixed-size hint keeps the box from being resized.
    setFixedSize(422, 241);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(64, 128, 128));
    panel->setPalette(palette);
    panel->setFixedWidth(140);
    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // With scaling off, the pixmap keeps its own size and is centred in the 140-wide panel instead
    // of being stretched.
    Image1->setScaledContents(false);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(Image1);

    lblProduct = new QLabel(this);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    QFont productFont(QStringLiteral("Arial"));
    productFont.setBold(true);
    productFont.setPointSize(12);
    lblProduct->setFont(productFont);
    lblYears = new QLabel(this);
    lblYears->setObjectName(QStringLiteral("lblYears"));
    auto* separator = new QFrame(this);
    separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    auto* contact = new QLabel(QStringLiteral("For information contact:"), this);
    QFont bold = contact->font();
    bold.setBold(true);
    contact->setFont(bold);
    // The street lines are fixed text; only the maker's name is inserted through arg.
    auto* maker = new QLabel(QStringLiteral("%1 Software\nPO Box 214, Springfield\n"
                                            "Telephone: +1 555 0100")
                                 .arg(kMakerName),
                             this);
    lblAboutInternet = Link(kMakerWeb, this, &TFormAbout::lblAboutInternetClick, this);
    lblAboutInternet->setObjectName(QStringLiteral("lblAboutInternet"));
    lblAboutEmail = Link(kMakerEmail, this, &TFormAbout::lblAboutEmailClick, this);
    lblAboutEmail->setObjectName(QStringLiteral("lblAboutEmail"));
    auto* links = new QGridLayout;
    links->addWidget(new QLabel(QStringLiteral("internet:"), this), 0, 0);
    links->addWidget(lblAboutInternet, 0, 1);
    links->addWidget(new QLabel(QStringLiteral("e-mail:"), this), 1, 0);
    links->addWidget(lblAboutEmail, 1, 1);
    links->setColumnStretch(1, 1);

    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    // The default and the cancel button alike: Enter and Esc both close the box.
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* ok = new QHBoxLayout;
    ok->addStretch(1);
    ok->addWidget(ButtonOK);

    auto* right = new QVBoxLayout;
    right->addWidget(lblProduct);
    right->addWidget(lblYears);
    right->addWidget(separator);
    right->addWidget(contact);
    right->addWidget(maker);
    right->addLayout(links);
    right->addStretch(1);
    right->addLayout(ok);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(right, 1);
}

void TFormAbout::lblAboutInternetClick() { OpenWithHourglass(QUrl(kMakerWeb)); }

void TFormAbout::lblAboutEmailClick() {
    // The mailto scheme makes the desktop hand the address to its mail program rather than a
    // browser.
    OpenWithHourglass(QUrl(QStringLiteral("mailto:") + kMakerEmail));
}

TAbout::TAbout(QObject* owner) : QObject(owner) {}

void TAbout::ShowAboutBox() {
    // qobject_cast gives null when the owner is not a widget, and the form then has no owner
    // window.
    TFormAbout form(qobject_cast<QWidget*>(parent()));
    form.setWindowTitle(Product);
    // With no Bitmap, the picture label stays empty.
    if (Bitmap) form.Image1->setPixmap(*Bitmap);
    // The label reads: Product, one sign character, " version ", then Version.
    form.lblProduct->setText(Product + QChar(0x2122) + QStringLiteral(" version ") + Version);
    // arg puts Year into %1 and the maker's name into %2.
    form.lblYears->setText(QStringLiteral("Copyright \u00A9 %1 %2").arg(Year, kMakerName));
    // exec blocks until the box closes; the form and its children are destroyed when this method
    // returns.
    ui::Dialogs::instance().exec(form);
}

}  // namespace help
