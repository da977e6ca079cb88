/*
 * Looks up synonyms in a MyThes index and data pair and offers them in a dialog placed next to the
 * word at the caret. Load takes the first readable thesaurus among the configured file and
 * SystemFiles and records whether it is UTF-8. Lookup tries the lowercased word, then its Hunspell
 * stems from StemDictionary, which is opened once. LookupParser reads one word from the parser,
 * runs the dialog, and writes back the chosen text with any trailing parenthesised note removed
 * and the word's leading capital kept. In the dialog, Look Up repeats the lookup on whatever the
 * replace box holds.
 */
#include "features/spelling/Thesaurus.h"

#include "documents/DocumentsLog.h"
#include "features/spelling/Parser.h"
#include "ui/AccessibleNames.h"
#include "ui/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

#include <hunspell/hunspell.hxx>
#include <mythes.hxx>

namespace spelling {

TThesaurus::TThesaurus(QObject* parent) : QObject(parent) {}
TThesaurus::~TThesaurus() = default;

bool TThesaurus::Load() {
    // Only success is remembered. After a failure, every call scans the candidates again.
    if (thesaurus_) return true;
    QStringList candidates;
    // The configured name is itself the data file, with its index at the same name plus ".idx".
    // System bases need both ".idx" and ".dat".
    if (!FileName.isEmpty() && QFile::exists(FileName) && QFile::exists(FileName + ".idx"))
        candidates << FileName;
    for (const QString& base : SystemFiles)
        if (QFile::exists(base + ".idx") && QFile::exists(base + ".dat")) candidates << base;
    for (const QString& data : candidates) {
        const bool system = data != FileName;
        const QByteArray idx = QFile::encodeName(data + ".idx");
        const QByteArray dat = QFile::encodeName(system ? data + ".dat" : data);
        auto thesaurus = std::make_unique<MyThes>(idx.constData(), dat.constData());
        const char* encoding = thesaurus->get_th_encoding();
        // A thesaurus without a readable encoding line is skipped, and the next candidate is
        // tried.
        if (!encoding) {
            qCWarning(lcFeatures) << "thesaurus: cannot read" << data;
            continue;
        }
        // Any encoding other than UTF-8 is read and written as Latin-1.
        utf8_ = qstricmp(encoding, "UTF-8") == 0;
        thesaurus_ = std::move(thesaurus);
        return true;
    }
    return false;
}

QList<TThesaurus::Meaning> TThesaurus::Lookup(const QString& word) {
    if (!Load() || word.isEmpty()) return {};
    QList<Meaning> meanings = LookupExactly(word);
    // The thesaurus lists base forms only: "cars" is found as "car".
    for (const QString& stem : meanings.isEmpty() ? Stems(word) : QStringList()) {
        // A stem equal to the word, ignoring case, is skipped because the exact lookup already
        // found nothing for it. The first stem with meanings wins.
        if (stem.compare(word, Qt::CaseInsensitive) == 0) continue;
        meanings = LookupExactly(stem);
        if (!meanings.isEmpty()) break;
    }
    return meanings;
}

QStringList TThesaurus::Stems(const QString& word) {
    // Opening is tried once, so a missing dictionary is logged once and stems stay empty
    // afterwards.
    if (!stemmerTried_) {
        stemmerTried_ = true;
        const QString aff = StemDictionary + QStringLiteral(".aff");
        const QString dic = StemDictionary + QStringLiteral(".dic");
        if (QFileInfo(aff).isFile() && QFileInfo(dic).isFile())
            stemmer_ = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                  QFile::encodeName(dic).constData());
        else
            qCWarning(lcFeatures) << "thesaurus: no dictionary for word stems at" << StemDictionary;
    }
    if (!stemmer_) return {};
    const bool utf8 = stemmer_->get_dict_encoding() == "UTF-8";
    const QByteArray text = utf8 ? word.toLower().toUtf8() : word.toLower().toLatin1();
    QStringList stems;
    for (const std::string& stem : stemmer_->stem(text.toStdString()))
        stems << (utf8 ? QString::fromStdString(stem) : QString::fromLatin1(stem));
    return stems;
}

QList<TThesaurus::Meaning> TThesaurus::LookupExactly(const QString& word) {
    QList<Meaning> meanings;
    // The thesaurus is searched in lower case, in its own encoding.
    const QByteArray text = utf8_ ? word.toLower().toUtf8() : word.toLower().toLatin1();
    mentry* entries = nullptr;
    const int count = thesaurus_->Lookup(text.constData(), int(text.size()), &entries);
    auto decode = [this](const char* s) {
        return utf8_ ? QString::fromUtf8(s) : QString::fromLatin1(s);
    };
    for (int i = 0; i < count; ++i) {
        Meaning meaning;
        meaning.Definition = decode(entries[i].defn);
        for (int j = 0; j < entries[i].count; ++j) meaning.Synonyms << decode(entries[i].psyns[j]);
        meanings << meaning;
    }
    // Every definition and synonym has been copied into QStrings before the library frees its
    // entries.
    if (count > 0) thesaurus_->CleanUpAfterLookup(&entries, count);
    return meanings;
}

QString TThesaurus::Replacement(const QString& synonym, const QString& lookedUp) {
    // The pattern strips a trailing note with its spaces, so "motorcar (similar term)" becomes
    // "motorcar".
    static const QRegularExpression note(QStringLiteral("\\s*\\([^)]*\\)\\s*$"));
    QString text = synonym;
    text.remove(note);
    const QChar first = lookedUp.isEmpty() ? QChar() : lookedUp[0];
    // Only an ASCII capital counts. Looking up "Car" turns "automobile" into "Automobile". The
    // dialog passes an empty word, so it never capitalises.
    if (first >= QLatin1Char('A') && first <= QLatin1Char('Z') && !text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

bool TThesaurus::LookupParser(std::unique_ptr<TParser> parser) {
    // When the parser's control is not a widget, the message box and dialog get no parent window.
    auto* control = qobject_cast<QWidget*>(parser->Control);
    QWidget* window = control ? control->window() : nullptr;
    if (!Load()) {
        QMessageBox box(QMessageBox::Critical, DialogCaption, tr("Unable to load thesaurus file."),
                        QMessageBox::Ok, window);
        ui::Dialogs::instance().exec(box);
        return false;
    }
    // With address recognition off, text such as "http:" comes back as an ordinary word.
    parser->SkipInternet = false;
    parser->StartAtCaret();
    QString word;
    parser->GetNextWord(word);
    if (!word.isEmpty()) parser->SelectWord();

    TThesaurusDialog dialog(*this, word, window);
    dialog.setWindowTitle(DialogCaption);
    if (StayOnTop) dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    QRect at;
    parser->GetSelectionRect(at);
    // The dialog goes 4 px below the word, or 4 px above it when it would pass the screen's
    // bottom. For example, in an area ending at 1079, a word ending at 1000 with a 300 px dialog
    // gives 1304, so it goes above. The left edge is clamped to the screen.
    if (at.isValid()) {
        dialog.adjustSize();
        const QScreen* screen = dialog.screen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const QSize size = dialog.frameGeometry().size();
        int top = at.bottom() + 4;
        if (top + size.height() > area.bottom())
            top = qMax(area.top(), at.top() - 4 - size.height());
        const int left =
            qBound(area.left(), at.left(), qMax(area.left(), area.right() - size.width()));
        dialog.move(left, top);
    }
    if (ui::Dialogs::instance().exec(dialog) != QDialog::Accepted) return false;
    // The original word is passed, so the replacement follows the document word's capital.
    const QString text = Replacement(dialog.ReplaceEdit->text(), word);
    // When there was no word at the caret, or the replace text is empty, nothing is changed.
    if (text.isEmpty() || word.isEmpty()) return false;
    // The word is selected again just before the replace, so ReplaceWord acts on exactly its
    // range.
    parser->SelectWord();
    parser->ReplaceWord(text);
    return true;
}

TThesaurusDialog::TThesaurusDialog(TThesaurus& thesaurus, const QString& word, QWidget* parent)
    : QDialog(parent), thesaurus_(thesaurus) {
    setObjectName("ThesaurusDialog");
    auto* grid = new QGridLayout(this);
    WordEdit = new QLineEdit(this);
    MeaningList = new QListWidget(this);
    SynonymList = new QListWidget(this);
    ReplaceEdit = new QLineEdit(this);
    NotFound = new QLabel(tr("No meanings found."), this);
    ReplaceButton = new QPushButton(tr("&Replace"), this);
    LookUpButton = new QPushButton(tr("&Look Up"), this);
    CancelButton = new QPushButton(tr("Cancel"), this);
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        ui::NameByLabel(l, buddy);
        return l;
    };
    grid->addWidget(label(tr("Looked &Up:"), WordEdit), 0, 0);
    grid->addWidget(WordEdit, 1, 0);
    grid->addWidget(label(tr("Replace &With:"), ReplaceEdit), 0, 1);
    grid->addWidget(ReplaceEdit, 1, 1);
    grid->addWidget(label(tr("&Meanings:"), MeaningList), 2, 0);
    grid->addWidget(MeaningList, 3, 0);
    grid->addWidget(label(tr("&Synonyms:"), SynonymList), 2, 1);
    grid->addWidget(SynonymList, 3, 1);
    grid->addWidget(NotFound, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {ReplaceButton, LookUpButton, CancelButton}) buttons->addWidget(b);
    grid->addLayout(buttons, 5, 0, 1, 2);
    ReplaceButton->setDefault(true);

    connect(ReplaceButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(LookUpButton, &QPushButton::clicked, this, [this] { LookUp(ReplaceEdit->text()); });
    // Choosing a meaning lists its synonyms and fills the replace box with the first one, or with
    // an empty text when it has none.
    connect(MeaningList, &QListWidget::currentRowChanged, this, [this](int row) {
        SynonymList->clear();
        if (row < 0 || row >= meanings_.size()) return;
        SynonymList->addItems(meanings_[row].Synonyms);
        ReplaceEdit->setText(TThesaurus::Replacement(meanings_[row].Synonyms.value(0), {}));
    });
    connect(SynonymList, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) ReplaceEdit->setText(TThesaurus::Replacement(text, {}));
    });
    LookUp(word);
}

void TThesaurusDialog::LookUp(const QString& word) {
    // The lookup always uses lower case, and the "Looked Up" box shows the lowercased form.
    const QString lower = word.toLower();
    WordEdit->setText(lower);
    meanings_ = thesaurus_.Lookup(lower);
    MeaningList->clear();
    SynonymList->clear();
    for (const TThesaurus::Meaning& meaning : meanings_) MeaningList->addItem(meaning.Definition);
    // The "not found" note shows only when a non-empty word found nothing.
    NotFound->setVisible(meanings_.isEmpty() && !lower.isEmpty());
    ReplaceButton->setEnabled(!meanings_.isEmpty());
    // Selecting row 0 fires the row handler, which fills the synonyms and the replace box. With no
    // meanings, the box gets the word itself and Replace stays disabled.
    if (!meanings_.isEmpty())
        MeaningList->setCurrentRow(0);
    else
        ReplaceEdit->setText(lower);
}

}  // namespace spelling
