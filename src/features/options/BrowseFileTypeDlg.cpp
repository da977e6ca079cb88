/*
 * Lists the known extensions, each with its file type, so one can be chosen, and passes the chosen
 * row's text to OnItemSelected. The list is filled once, in the constructor, and its rows read
 * "extension<TAB>(file type)". OK starts disabled and is enabled once a row is clicked or becomes
 * current. OK or a double click hands on the selected row's text and then accepts.
 */
#include "features/options/BrowseFileTypeDlg.h"

#include "features/options/ShellRegistration.h"
#include "ui/AccessibleNames.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace options {

TBrowseFileTypeDlg::TBrowseFileTypeDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BrowseFileTypeDlg"));
    setWindowTitle(QStringLiteral("File Types"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ui::NameControl(ListBox1, windowTitle());
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);
    resize(340, 320);

    // A click on the row that is already current fires no currentRowChanged, so this handler is
    // what enables OK again in that case.
    connect(ListBox1, &QListWidget::itemClicked, OKBtn, [this] { OKBtn->setEnabled(true); });
    connect(ListBox1, &QListWidget::currentRowChanged, OKBtn,
            [this](int row) { OKBtn->setEnabled(row >= 0); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TBrowseFileTypeDlg::OKBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TBrowseFileTypeDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TBrowseFileTypeDlg::FormCreate() {
    QStringList items;
    for (const KnownType& known : KnownFileTypes())
        items << QStringLiteral("%1\t(%2)").arg(known.extension, known.fileType);
    // Comparing without case puts ".doc" before ".TXT". A plain compare would put ".TXT" first,
    // because capital letters sort before small ones.
    std::sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    ListBox1->addItems(items);
    // Starting at row -1 leaves nothing current, so OK stays disabled until a row is picked.
    ListBox1->setCurrentRow(-1);
    OKBtn->setEnabled(false);
}

void TBrowseFileTypeDlg::OKBtnClick() {
    QListWidgetItem* item = ListBox1->currentItem();
    // The callback runs only when a row is both current and selected, but accept() runs in every
    // case, so OK with no row chosen still closes the dialog as Accepted.
    if (item && item->isSelected() && OnItemSelected) OnItemSelected(item->text());
    accept();
}

}  // namespace options
