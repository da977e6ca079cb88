#include "editor/TSyntaxMemo.h"

#include "editor/CustomizeDialog.h"
#include "editor/EditorLog.h"
#include "editor/FindDialog.h"
#include "editor/MemoAccessible.h"
#include "editor/MemoInternal.h"
#include "editor/SchemeSettings.h"
#include "editor/SyntaxMemoParser.h"
#include "editor/TextCodec.h"
#include "platform/Error.h"
#include "platform/FileNames.h"
#include "ui/Colours.h"
#include "ui/Dialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/Progress.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace editor {
namespace {

using memo::kInsertBlock;
using memo::kTemplateListId;

constexpr int kLineNumberMargin = 0;
constexpr int kBookmarkMargin = 1;
constexpr int kBookmarkMask = (1 << TSyntaxMemo::kBookmarkCount) - 1;
constexpr int kBookmarkMarginWidth = 16;

// Whether a drag carries local files (their names taken or not).
bool carriesFiles(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return false;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) return true;
    return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the text has more than limit lines that start "#define" (blanks allowed before
// and after the "#", as the colouring allows them).
bool MoreDefinesThan(std::string_view text, int limit) {
    int count = 0;
    for (size_t at = text.find("define"); at != text.npos; at = text.find("define", at + 6)) {
        size_t i = at;
        while (i > 0 && IsBlank(text[i - 1])) --i;
        if (i == 0 || text[--i] != '#') continue;
        while (i > 0 && IsBlank(text[i - 1])) --i;
        if (i > 0 && text[i - 1] != '\n' && text[i - 1] != '\r') continue;
        if (++count > limit) return true;
    }
    return false;
}

// Whether the memo's text is coloured as C or C++ and has more than limit #define lines.
bool MoreDefinesThan(const TSyntaxMemo& memo, const QsciLexer* lexer, int limit) {
    if (!lexer || qstrcmp(lexer->lexer(), "cpp") != 0) return false;
    const auto length = size_t(memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    return MoreDefinesThan(std::string_view(memo.CharacterPointer(), length), limit);
}

// Text that may need what an open of a large file or of a long line gets: it goes in through
// InsertBytes, which decides.
bool IsLargeText(const QString& text) {
    return text.size() > std::min<qint64>(kInsertBlock, TSyntaxMemo::SlowLineLength);
}

// Large text from the clipboard, the X11 selection or a drop goes in at the caret through
// InsertBytes; a failure is shown. False for text that the control's own way takes (small
// text, a rectangular one included), and in a read-only document.
bool InsertLargeText(TSyntaxMemo& memo, QString text) {
    if (memo.isReadOnly() || !IsLargeText(text)) return false;
    if (memo.SendScintilla(QsciScintillaBase::SCI_GETPASTECONVERTENDINGS)) {
        // Line breaks take the document's own, as the control's paste makes them.
        const long mode = memo.SendScintilla(QsciScintillaBase::SCI_GETEOLMODE);
        const QString lineBreak = mode == QsciScintillaBase::SC_EOL_CRLF ? QStringLiteral("\r\n")
                                  : mode == QsciScintillaBase::SC_EOL_CR ? QStringLiteral("\r")
                                                                         : QStringLiteral("\n");
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        if (lineBreak != QLatin1String("\n")) text.replace(u'\n', lineBreak);
    }
    const QByteArray bytes = memo.IsUtf8() ? text.toUtf8() : EncodeCp1252(text);
    text = QString();
    try {
        memo.InsertBytes(bytes, QStringLiteral("Pasting"));
    } catch (const ui::ECancelled&) {
        // The user's own choice: the text is as it was.
        qCInfo(lcEditor) << "paste cancelled";
    } catch (const platform::Error& e) {
        ui::ShowError(e.message());
    }
    return true;
}

// The caret to where the mouse points, as the control's middle click and drop place it.
void PlaceCaretAt(TSyntaxMemo& memo, QPoint point) {
    const long position =
        memo.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, point.x(), point.y());
    memo.SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, position);
}

// A middle click pastes the X11 selection: large text takes the way of a large paste.
class MiddleClickPaste : public QObject {
public:
    explicit MiddleClickPaste(TSyntaxMemo* memo) : QObject(memo), memo_(*memo) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QClipboard* clipboard = QApplication::clipboard();
        if (mouse->button() != Qt::MiddleButton || !clipboard->supportsSelection()) return false;
        const QString text = clipboard->text(QClipboard::Selection);
        if (memo_.isReadOnly() || !IsLargeText(text)) return false;
        memo_.setFocus();
        PlaceCaretAt(memo_, mouse->position().toPoint());
        InsertLargeText(memo_, text);
        return true;
    }

private:
    TSyntaxMemo& memo_;
};

// The caret stops blinking once the user has left the keys and mouse alone for a while, as
// the desktop's own text fields do, so that an idle window does no work; the next key or
// click lets it blink again. A long line's view never blinks (ApplyLongLineView).
class CaretBlinkRest : public QObject {
public:
    static constexpr int kRestAfterMs = 10000;

    explicit CaretBlinkRest(TSyntaxMemo* memo)
        : QObject(memo), memo_(*memo), period_(int(Send(QsciScintillaBase::SCI_GETCARETPERIOD))) {
        rest_.setObjectName(QStringLiteral("caretBlinkRest"));
        rest_.setSingleShot(true);
        rest_.setInterval(kRestAfterMs);
        connect(&rest_, &QTimer::timeout, this, [this] {
            if (!memo_.LongLineMode()) Send(QsciScintillaBase::SCI_SETCARETPERIOD, 0);
        });
        memo->installEventFilter(this);
        memo->viewport()->installEventFilter(this);
        rest_.start();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
            case QEvent::Wheel:
            case QEvent::FocusIn:
            case QEvent::InputMethod:
                if (!rest_.isActive() && !memo_.LongLineMode())
                    Send(QsciScintillaBase::SCI_SETCARETPERIOD, period_);
                rest_.start();
                break;
            default:
                break;
        }
        return false;
    }

private:
    long Send(unsigned int message, long value = 0) {
        return memo_.SendScintilla(message, static_cast<unsigned long>(value), 0L);
    }

    TSyntaxMemo& memo_;
    const int period_;
    QTimer rest_{this};
};

}  // namespace

TSyntaxMemo::TSyntaxMemo(QWidget* parent)
    : QsciScintilla(parent),
      codeTemplates_(std::make_shared<TCodeStore>()),
      autoReplace_(std::make_shared<TCodeStore>()) {
    TMemoAccessible::Install();
    options_ = smoWordWrap | smoShowGutter | smoSyntaxHighlight;
    // Columns (the right margin, "Pos:") mean something only in a fixed-pitch font.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(fixed);
    setMarginsFont(fixed);
    setUtf8(true);
    setEolMode(EolUnix);
    setTabWidth(8);
    setCaretLineVisible(false);
    setMarginType(kLineNumberMargin, NumberMargin);
    setMarginLineNumbers(kLineNumberMargin, true);
    setMarginSensitivity(kLineNumberMargin, true);
    setMarginMarkerMask(kLineNumberMargin, 0);
    setMarginType(kBookmarkMargin, SymbolMargin);
    setMarginSensitivity(kBookmarkMargin, true);
    setMarginMarkerMask(kBookmarkMargin, kBookmarkMask);
    ConfigureBookmarkMargin();
    ApplyOptions();
    for (QsciCommand* command : standardCommands()->commands()) {
        for (int key : kWindowKeys) {
            if (command->key() == key) command->setKey(0);
            if (command->alternateKey() == key) command->setAlternateKey(0);
        }
    }

    connect(this, &QsciScintilla::marginClicked, this,
            [this](int, int line, Qt::KeyboardModifiers) { emit GutterClicked(line + 1); });
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &TSyntaxMemo::OnCharAdded);
    // The library answers every insertion and deletion notification by counting the
    // characters from the start of the text (for its accessibility support), so that a
    // key typed at the end of a big file took a walk over the whole file. The view
    // reports only the moment before a change; the state follows once the change is
    // complete, and TMemoAccessible serves assistive technology in the library's place.
    Send(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE | SC_MOD_CHANGEFOLD);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                OnTextChanging(position, type, length);
            });
    // Leaving and reaching the unmodified text come at once, in the middle of the change.
    connect(this, &QsciScintilla::modificationChanged, this, &TSyntaxMemo::NotifyState);
    // These two come with the next paint; the moves made here notify at once. A move that
    // comes with a change of the text is announced after the change.
    connect(this, &QsciScintilla::cursorPositionChanged, this, [this] {
        NotifyState();
        if (!changePending_) AnnounceCaret();
    });
    // Stands in for QScintilla's handler while a long line is shown (see ApplyLongLineView).
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (!longLineView_ || !(updated & SC_UPDATE_SELECTION)) return;
        NotifyState();
        if (!changePending_) AnnounceCaret();
    });
    viewport()->installEventFilter(new MiddleClickPaste(this));
    new CaretBlinkRest(this);
    caretPeriod_ = int(Send(SCI_GETCARETPERIOD));
    connect(this, &QsciScintilla::selectionChanged, this, [this] {
        NotifyState();
        if (!changePending_) AnnounceCaret();
    });
    connect(this, &QsciScintilla::userListActivated, this, [this](int id, const QString& name) {
        if (id != kTemplateListId) return;
        if (const TCodeEntry* entry = codeTemplates_->Find(name, Qt::CaseSensitive))
            InsertTemplate(*entry, int(Send(SCI_WORDSTARTPOSITION, CaretPosition(), 1)));
    });
}

void TSyntaxMemo::NotifyState() {
    const bool modified = Modified();
    if (modified != notifiedModified_) {
        notifiedModified_ = modified;
        emit ModifiedChanged(modified);
    }
    emit StateChanged();
}

// Called before each insertion and deletion; the state is sent once the text has changed,
// at the end of the key or click that changed it, else from the event loop.
void TSyntaxMemo::OnTextChanging(int position, int type, int length) {
    if (!(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE))) return;
    emit TextChanging();
    if (AccessibleListening()) {
        TAccessibleChange change;
        change.inserted = type & SC_MOD_BEFOREINSERT;
        change.position = position;
        change.length = length;
        change.offset = TextOffset(position);
        if (!change.inserted) change.removed = TextRange(position, position + length);
        accessibleChanges_.push_back(std::move(change));
    }
    if (changePending_) return;
    changePending_ = true;
    QMetaObject::invokeMethod(this, &TSyntaxMemo::ReportTextChange, Qt::QueuedConnection);
}

void TSyntaxMemo::ReportTextChange() {
    if (!changePending_) return;
    FlushTextChange();
    NotifyState();
}

// Tells assistive technology of the changes made since the last report.
void TSyntaxMemo::FlushTextChange() {
    if (!changePending_) return;
    changePending_ = false;
    const std::vector<TAccessibleChange> changes = std::exchange(accessibleChanges_, {});
    if (AccessibleListening()) {
        for (const TAccessibleChange& change : changes) {
            if (change.inserted) {
                const long end = qMin(change.position + change.length, Send(SCI_GETLENGTH));
                QAccessibleTextInsertEvent event(this, change.offset,
                                                 TextRange(change.position, end));
                Announce(event);
            } else {
                QAccessibleTextRemoveEvent event(this, change.offset, change.removed);
                Announce(event);
            }
        }
        AnnounceCaret();
    }
}

void TSyntaxMemo::AnnounceCaret() {
    if (!AccessibleListening()) return;
    // The library signals a move of the caret and a change of the selection apart, both
    // for one key: each is told once.
    const int caret = TextOffset(CaretPosition());
    const long from = SelectionStart();
    const long to = SelectionEnd();
    const int selection[2] = {from == to ? -1 : TextOffset(from), from == to ? -1 : TextOffset(to)};
    if (selection[0] != announcedSelection_[0] || selection[1] != announcedSelection_[1]) {
        announcedSelection_[0] = selection[0];
        announcedSelection_[1] = selection[1];
        QAccessibleTextSelectionEvent event(this, selection[0], selection[1]);
        event.setCursorPosition(caret);
        Announce(event);
    }
    if (caret == announcedCaret_) return;
    announcedCaret_ = caret;
    QAccessibleTextCursorEvent event(this, caret);
    Announce(event);
}

void TSyntaxMemo::SetTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    if (!AccessibleListening() || !accessibleName().isEmpty()) return;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    Announce(event);
}

TSyntaxMemo::~TSyntaxMemo() {
    if (parser_) parser_->Detach(this);
}

long TSyntaxMemo::Send(unsigned int msg, unsigned long w, long l) const {
    return SendScintilla(msg, w, l);
}

void TSyntaxMemo::paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!InsertLargeText(*this, mime ? mime->text() : QString())) QsciScintilla::paste();
    ReviewDefineTracking();
}

// ---- undo model -------------------------------------------------------------

void TSyntaxMemo::EmptyUndoHistory() {
    Send(SCI_EMPTYUNDOBUFFER);
    Send(SCI_SETSAVEPOINT);
    forcedModified_ = false;
    NotifyState();
}

bool TSyntaxMemo::Modified() const { return forcedModified_ || Send(SCI_GETMODIFY) != 0; }

void TSyntaxMemo::MarkSaved() {
    Send(SCI_SETSAVEPOINT);
    forcedModified_ = false;
    NotifyState();
}

void TSyntaxMemo::SetModified(bool modified) {
    if (modified) {
        forcedModified_ = true;
        NotifyState();
    } else {
        EmptyUndoHistory();
    }
}

bool TSyntaxMemo::CanUndo() const { return Send(SCI_CANUNDO) != 0; }
bool TSyntaxMemo::CanRedo() const { return Send(SCI_CANREDO) != 0; }
void TSyntaxMemo::Undo() {
    Send(SCI_UNDO);
    FlushTextChange();
    NotifyState();
}

void TSyntaxMemo::Redo() {
    Send(SCI_REDO);
    FlushTextChange();
    NotifyState();
}

// ---- options ----------------------------------------------------------------

void TSyntaxMemo::SetOptions(TSyntaxMemoOptions options) {
    options_ = options;
    ApplyOptions();
    emit StateChanged();
}

void TSyntaxMemo::SetOption(TSyntaxMemoOption option, bool on) {
    options_.setFlag(option, on);
    ApplyOptions();
    emit StateChanged();
}

void TSyntaxMemo::SetRightMargin(int column) {
    rightMargin_ = column;
    ApplyOptions();
}

void TSyntaxMemo::SetHighlighter(QsciLexer* lexer) {
    highlighter_ = lexer;
    ApplyOptions();
}

void TSyntaxMemo::SetParser(TSyntaxMemoParser* parser) {
    if (parser_ == parser) return;
    if (parser_) parser_->Detach(this);
    parser_ = parser;
    if (parser) {
        parser->Attach(this);
        parser->ApplyKeys(*this);
    }
    SetHighlighter(parser ? parser->Lexer() : nullptr);
}

void TSyntaxMemo::ShareStores(std::shared_ptr<TCodeStore> codeTemplates,
                              std::shared_ptr<TCodeStore> autoReplace) {
    if (codeTemplates) codeTemplates_ = std::move(codeTemplates);
    if (autoReplace) autoReplace_ = std::move(autoReplace);
}

bool TSyntaxMemo::ShowCustomizeDialog() {
    if (!parser_) {
        ui::Inform(QStringLiteral("No active parser"));
        return false;
    }
    TCustomizeDialog dialog(
        {parser_->SchemeName(), parser_->Styles(), parser_->Keys(),
         std::as_const(*codeTemplates_).Entries(), std::as_const(*autoReplace_).Entries()},
        this);
    if (ui::Dialogs::instance().exec(dialog) != QDialog::Accepted) return false;
    const TCustomizeData result = dialog.Result();
    parser_->SetStyles(result.Styles);
    parser_->SetKeys(result.Keys);
    codeTemplates_->Entries() = result.CodeTemplates;
    autoReplace_->Entries() = result.AutoReplace;
    parser_->SaveSettings();
    return true;
}

void TSyntaxMemo::ApplyOptions() {
    const bool gutter = options_ & smoShowGutter;
    const int digits = QString::number(qMax(LineCount(), 999)).size() + 1;
    setMarginWidth(kLineNumberMargin, gutter ? QString(digits, '9') : QString());
    if (!gutter) setMarginWidth(kLineNumberMargin, 0);
    setMarginWidth(kBookmarkMargin, gutter ? kBookmarkMarginWidth : 0);
    // Each of these lays out every line shown again, even when it changes nothing.
    const EdgeMode edge = options_ & smoShowRMargin ? EdgeLine : EdgeNone;
    if (edge != edgeMode()) setEdgeMode(edge);
    if (rightMargin_ != edgeColumn()) setEdgeColumn(rightMargin_);
    QsciLexer* wanted = (options_ & smoSyntaxHighlight) && !large_ ? highlighter_.data() : nullptr;
    // Scintilla keeps the lexer per document, so a load attaches it again.
    if (wanted != lexerAttached_ || !lexerKnown_) {
        QsciScintilla::setLexer(nullptr);
        if (wanted) {
            // The library switches folding on for every lexer it attaches. There is no
            // fold margin to use the levels, and a level set near the end of the text
            // makes Scintilla give up a partial paint and repaint the whole view: each
            // key typed there cost a full repaint. The lexer announces its properties
            // after the library's setting and before the first colouring, so folding
            // goes off there, without colouring the text twice.
            trackDefines_ = !MoreDefinesThan(*this, wanted, TrackedDefinesLimit);
            connect(wanted, &QsciLexer::propertyChanged, this, &TSyntaxMemo::ApplyLexerProperties,
                    Qt::UniqueConnection);
            QsciScintilla::setLexer(wanted);
            // A scheme's colouring is shared by all its documents and announces its
            // properties to every one of them whenever one attaches it: opening n documents
            // made n * n announcements. Nothing changes them afterwards, so each document
            // takes them once, here, and hears no more of them (its colours it still hears).
            disconnect(wanted, SIGNAL(propertyChanged(const char*, const char*)), this, nullptr);
        } else {
            // The detach puts every style back to the proportional default; the text keeps
            // its old style numbers, so all of them take the fixed-pitch font again.
            setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            // The default style is what the clearing copies to every style.
            const bool dark = ui::IsDarkPalette();
            const QColor paper = dark ? ui::DarkPaper(Qt::white) : QColor(Qt::white);
            const QColor ink =
                ui::ReadableInk(dark ? ui::DarkInk(Qt::black) : QColor(Qt::black), paper);
            setPaper(paper);
            setColor(ink);
            SendScintilla(SCI_STYLESETBACK, STYLE_DEFAULT, paper);
            SendScintilla(SCI_STYLESETFORE, STYLE_DEFAULT, ink);
            Send(SCI_STYLECLEARALL);
        }
        lexerAttached_ = wanted;
        lexerKnown_ = true;
        ConfigureBookmarkMargin();
        ApplyViewColours();
    }
    // Last: with wrapping on, every style change above would lay out the text again.
    ApplyWrap();
}

// Word wrap goes on when the document is first shown: wrapping lays out every line, in
// the background once the view is up, which a document never shown (one of a workspace
// of many) should not pay for in time or memory.
void TSyntaxMemo::ApplyWrap() {
    const WrapMode wrap = options_ & smoWordWrap ? WrapWord : WrapNone;
    if (wrap != wrapMode() && (wrap == WrapNone || isVisible())) setWrapMode(wrap);
    // QScintilla's setWrapMode also chooses which line layouts the control keeps: without
    // wrap, one line's, which each other line shown takes over. A long line is kept while
    // it is on screen.
    if (longLineView_ && wrap == WrapNone) Send(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
}

void TSyntaxMemo::ApplyLexerProperties() {
    SendScintilla(SCI_SETPROPERTY, "fold", "0");
    SendScintilla(SCI_SETPROPERTY, "lexer.cpp.track.preprocessor", trackDefines_ ? "1" : "0");
}

void TSyntaxMemo::ReviewDefineTracking() {
    if (!trackDefines_ || !MoreDefinesThan(*this, lexerAttached_, TrackedDefinesLimit)) return;
    trackDefines_ = false;
    ApplyLexerProperties();
}

void TSyntaxMemo::ConfigureBookmarkMargin() {
    // The control clips a character marker to a width measured in another font, leaving
    // a sliver of the digit: each bookmark is drawn here as a box the height of a line.
    const int height = qMax(8, int(Send(SCI_TEXTHEIGHT, 0)));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(true);
    font.setPixelSize(qMax(7, height - 4));
    for (int n = 0; n < kBookmarkCount; ++n) {
        QImage image(kBookmarkMarginWidth - 2, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x1F, 0x5F, 0xAF));
        painter.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter.setPen(Qt::white);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
        painter.end();
        markerDefine(image, n);
        // With the gutter hidden the control would paint a bookmarked line in the
        // marker's colour, as if it were selected: a transparent marker leaves it alone.
        Send(SCI_MARKERSETALPHA, n, 0);
    }
}

void TSyntaxMemo::ApplyViewColours() {
    const bool dark = ui::IsDarkPalette();
    const QColor paper = dark ? ui::DarkPaper(Qt::white) : QColor(Qt::white);
    const QColor gutter = dark ? paper.lighter(135) : QColor(0xF0, 0xF0, 0xF0);
    setMarginsBackgroundColor(gutter);
    setMarginsForegroundColor(ui::ReadableInk(QColor(0x80, 0x80, 0x80), gutter));
    setCaretForegroundColor(dark ? ui::DarkInk(Qt::black) : QColor(Qt::black));
    setCaretLineBackgroundColor(dark ? paper.lighter(125) : QColor(0xF4, 0xF4, 0xF4));
    setEdgeColor(dark ? QColor(0x50, 0x50, 0x50) : QColor(0xC0, 0xC0, 0xC0));
    const QPalette palette = QApplication::palette();
    setSelectionBackgroundColor(palette.color(QPalette::Active, QPalette::Highlight));
    setSelectionForegroundColor(palette.color(QPalette::Active, QPalette::HighlightedText));
}

void TSyntaxMemo::changeEvent(QEvent* event) {
    QsciScintilla::changeEvent(event);
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::ApplicationPaletteChange)
        return;
    // The scheme is shared: the first of its documents to hear of the change moves it.
    if (parser_) parser_->FollowPalette();
    lexerKnown_ = false;
    ApplyOptions();
}

int TSyntaxMemo::CaretLine() const { return int(Send(SCI_LINEFROMPOSITION, CaretPosition())) + 1; }

int TSyntaxMemo::CaretColumn() const {
    const long pos = CaretPosition();
    const long start = Send(SCI_POSITIONFROMLINE, Send(SCI_LINEFROMPOSITION, pos));
    if (longLineView_) return int(CountText(start, pos, false)) + 1;
    return int(Send(SCI_COUNTCHARACTERS, start, pos)) + 1;
}

int TSyntaxMemo::LineCount() const { return int(Send(SCI_GETLINECOUNT)); }

int TSyntaxMemo::TextOffset(long position) const {
    if (!IsUtf8()) return int(position);
    // Scintilla keeps the index per document, from the first request on.
    if (!(Send(SCI_GETLINECHARACTERINDEX) & SC_LINECHARACTERINDEX_UTF16))
        Send(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    const long line = Send(SCI_LINEFROMPOSITION, position);
    const long lineStart = Send(SCI_POSITIONFROMLINE, line);
    return int(Send(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16) +
               (longLineView_ ? CountText(lineStart, position, true)
                              : Send(SCI_COUNTCODEUNITS, lineStart, position)));
}

long TSyntaxMemo::PositionAtOffset(int offset) const {
    const long length = Send(SCI_GETLENGTH);
    if (offset <= 0) return 0;
    if (!IsUtf8()) return qMin<long>(offset, length);
    if (offset >= TextOffset(length)) return length;  // also allocates the index
    const long line = Send(SCI_LINEFROMINDEXPOSITION, offset, SC_LINECHARACTERINDEX_UTF16);
    const long lineStart = Send(SCI_POSITIONFROMLINE, line);
    long within = offset - Send(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16);
    // Scintilla answers 0 for an offset inside a surrogate pair: that is its character.
    for (; within > 0; --within) {
        const long position = Send(SCI_POSITIONRELATIVECODEUNITS, lineStart, within);
        if (position > 0) return position;
    }
    return lineStart;
}

QString TSyntaxMemo::TextRange(long start, long end) const {
    QByteArray bytes(qMax(0l, end - start), Qt::Uninitialized);
    if (!bytes.isEmpty()) SendScintilla(SCI_GETTEXTRANGE, start, end, bytes.data());
    return Decode(bytes);
}

// ---- bookmarks --------------------------------------------------------------

void TSyntaxMemo::CheckIndex(int index) const {
    if (index < 0 || index >= kBookmarkCount) throw platform::Error("Bookmark index range error");
}

void TSyntaxMemo::SetBookmark(int index, int line, int column) {
    CheckIndex(index);
    if (line < 1 || line > LineCount()) return;
    const unsigned long l = line - 1;
    if (Send(SCI_MARKERGET, l) & (1 << index)) {
        Send(SCI_MARKERDELETE, l, index);
        return;
    }
    Send(SCI_MARKERDELETEALL, index);
    for (int n = 0; n < kBookmarkCount; ++n)
        if (Send(SCI_MARKERGET, l) & (1 << n)) Send(SCI_MARKERDELETE, l, n);
    Send(SCI_MARKERADD, l, index);
    bookmarkColumn_[index] = qMax(column, 1);
}

void TSyntaxMemo::GotoBookmark(int index) {
    CheckIndex(index);
    const long line = Send(SCI_MARKERNEXT, 0, 1 << index);
    if (line < 0) return;
    const long pos = Send(SCI_FINDCOLUMN, line, bookmarkColumn_[index] - 1);
    Send(SCI_GOTOPOS, pos);
    setFocus();
    NotifyState();
}

bool TSyntaxMemo::IsBookmarkSet(int index) const {
    CheckIndex(index);
    return Send(SCI_MARKERNEXT, 0, 1 << index) >= 0;
}

int TSyntaxMemo::BookmarkLine(int index) const {
    CheckIndex(index);
    return int(Send(SCI_MARKERNEXT, 0, 1 << index)) + 1;
}

quint16 TSyntaxMemo::LineMarks(int line) const {
    if (line == 0) line = 1;
    if (line < 1 || line > LineCount()) return 0;
    return quint16(Send(SCI_MARKERGET, line - 1) & kBookmarkMask);
}

void TSyntaxMemo::ClearLineMarks(int line) {
    if (line == 0) line = 1;
    if (line < 1 || line > LineCount()) return;
    for (int n = 0; n < kBookmarkCount; ++n) Send(SCI_MARKERDELETE, line - 1, n);
}

// ---- search and caret -------------------------------------------------------

const char* TSyntaxMemo::CharacterPointer() const {
    const char* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return text ? text : "";
}

bool TSyntaxMemo::SearchSilent(const QString& text, bool matchCase, bool wholeWord,
                               int* matchStart) {
    return SearchRange(text, matchCase, wholeWord, SelectionStart(), int(Send(SCI_GETLENGTH)),
                       matchStart, nullptr);
}

bool TSyntaxMemo::SearchRange(const QString& text, const TSearchOptions& options, int from, int to,
                              int* matchStart, int* matchEnd, bool notEmptyAtFrom) {
    lastSearchText_ = text;
    lastSearchOptions_ = options;
    emit Searched();
    const auto matcher = TTextMatcher::Cached(text, options, IsUtf8());
    if (!matcher->IsValid()) return false;
    const std::size_t length = std::size_t(Send(SCI_GETLENGTH));
    const char* subject = CharacterPointer();
    TMatch match;
    if (to < from) {
        if (!matcher->FindLast(subject, length, std::size_t(qMax(0, to)), std::size_t(from),
                               &match))
            return false;
    } else if (!matcher->Find(subject, length, std::size_t(from), &match, notEmptyAtFrom) ||
               match.end > std::size_t(to)) {
        return false;
    }
    if (matchStart) *matchStart = int(match.start);
    if (matchEnd) *matchEnd = int(match.end);
    return true;
}

int TSyntaxMemo::ReplaceAll(const QString& text, const QString& replacement,
                            const TSearchOptions& options, int from, int to) {
    lastSearchText_ = text;
    lastSearchOptions_ = options;
    emit Searched();
    const auto matcher = TTextMatcher::Cached(text, options, IsUtf8());
    if (!matcher->IsValid()) return 0;
    const QByteArray with = Encode(replacement);
    const QByteArray lineBreak = LineBreak();
    // The matches are found here and the new text between the first and the last is built
    // in one pass and put in as one change. A change per match costs the control time in
    // proportion to the whole text, each time.
    struct TPiece {
        long at;
        long end;
        long shift;  // how far what follows this match moves
        long replacedLength;
    };
    std::vector<TPiece> matches;
    QByteArray replaced;
    const char* old = CharacterPointer();
    {
        ui::TProgress progress(QStringLiteral("Replacing"), to - from);
        long copied = from;
        long shift = 0;
        matcher->ForEach(old, std::size_t(to), std::size_t(from), [&](const TMatch& m) {
            progress.Step(long(m.start) - from);
            const long at = long(m.start);
            const long end = long(m.end);
            if (matches.empty()) copied = at;
            replaced.append(old + copied, at - copied);
            const QByteArray piece = matcher->Expand(with, old, m, lineBreak);
            replaced.append(piece);
            shift += qsizetype(piece.size()) - (end - at);
            matches.push_back({at, end, shift, long(piece.size())});
            copied = end;
            return true;
        });
    }
    if (matches.empty()) {
        Send(SCI_SETEMPTYSELECTION, CaretPosition());
        NotifyState();
        return 0;
    }
    const long first = matches.front().at;
    const long last = matches.back().end;
    // Where a place in the old text stands afterwards; inside a match, after its
    // replacement.
    auto moved = [&](long p) {
        const auto after = std::upper_bound(matches.begin(), matches.end(), p,
                                            [](long q, const TPiece& m) { return q < m.end; });
        const long before = after == matches.begin() ? 0 : std::prev(after)->shift;
        if (after != matches.end() && p > after->at)
            return after->at + before + after->replacedLength;
        return p + before;
    };
    const long caret = moved(CaretPosition());
    // The change would gather the bookmarks in its range on its first line.
    long bookmarkAt[kBookmarkCount];
    for (int n = 0; n < kBookmarkCount; ++n) {
        const long line = Send(SCI_MARKERNEXT, 0, 1 << n);
        bookmarkAt[n] = line < 0 ? -1 : Send(SCI_POSITIONFROMLINE, line);
    }
    Send(SCI_BEGINUNDOACTION);
    Send(SCI_SETTARGETRANGE, first, last);
    SendScintilla(SCI_REPLACETARGET, uintptr_t(replaced.size()), replaced.constData());
    Send(SCI_ENDUNDOACTION);
    for (int n = 0; n < kBookmarkCount; ++n) {
        if (bookmarkAt[n] < 0) continue;
        Send(SCI_MARKERDELETEALL, n);
        Send(SCI_MARKERADD, Send(SCI_LINEFROMPOSITION, moved(bookmarkAt[n])), n);
    }
    Send(SCI_SETEMPTYSELECTION, caret);
    NotifyState();
    return int(matches.size());
}

void TSyntaxMemo::ShowFindDialog(const QString& text) {
    if (!findDialog_) {
        findDialog_ = new TFindDialog(this);
        connect(findDialog_, &TFindDialog::FindNext, this,
                [this](const QString& what, const TSearchOptions& options, bool down) {
                    int start = 0;
                    int end = 0;
                    // An empty match where the caret stands is the one found last.
                    const bool found =
                        down ? SearchRange(what, options, SelectionEnd(), int(Send(SCI_GETLENGTH)),
                                           &start, &end, true)
                             : SearchRange(what, options, SelectionStart(), 0, &start, &end);
                    if (!found) {
                        emit SearchFailed(down);
                        return;
                    }
                    SelectRange(start, end - start);
                });
    }
    findDialog_->SetFindText(text);
    findDialog_->show();
    findDialog_->raise();
    findDialog_->activateWindow();
}

TFindDialog* TSyntaxMemo::FindDialog() const { return findDialog_.data(); }

int TSyntaxMemo::CaretPosition() const { return int(Send(SCI_GETCURRENTPOS)); }
int TSyntaxMemo::SelectionStart() const { return int(Send(SCI_GETSELECTIONSTART)); }
int TSyntaxMemo::SelectionEnd() const { return int(Send(SCI_GETSELECTIONEND)); }

void TSyntaxMemo::CaretCharRight() {
    Send(SCI_GOTOPOS, Send(SCI_POSITIONAFTER, CaretPosition()));
    NotifyState();
}

void TSyntaxMemo::CaretWordRight() {
    Send(SCI_SETEMPTYSELECTION, CaretPosition());
    Send(SCI_WORDRIGHT);
    NotifyState();
}

void TSyntaxMemo::CaretWordLeft() {
    Send(SCI_SETEMPTYSELECTION, CaretPosition());
    Send(SCI_WORDLEFT);
    NotifyState();
}

void TSyntaxMemo::CaretDocumentStart() {
    Send(SCI_DOCUMENTSTART);
    NotifyState();
}

void TSyntaxMemo::CaretToLine(int line) {
    Send(SCI_GOTOLINE, qBound(1, line, LineCount()) - 1);
    NotifyState();
}

void TSyntaxMemo::selectAll(bool select) {
    QsciScintilla::selectAll(select);
    NotifyState();
}

void TSyntaxMemo::SelectRange(int start, int length) {
    Send(SCI_SETSEL, start, start + length);
    NotifyState();
}

QString TSyntaxMemo::SelectedText() const { return TextRange(SelectionStart(), SelectionEnd()); }

void TSyntaxMemo::ReplaceSelection(const QString& text) {
    const QByteArray bytes = Encode(text);
    Send(SCI_TARGETFROMSELECTION);
    SendScintilla(SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
    Send(SCI_GOTOPOS, Send(SCI_GETTARGETEND));
}

void TSyntaxMemo::InsertTextAtCaret(const QString& text) {
    const QByteArray bytes = Encode(text);
    Send(SCI_SETEMPTYSELECTION, CaretPosition());
    SendScintilla(SCI_ADDTEXT, uintptr_t(bytes.size()), bytes.constData());
}

// Ctrl+A selects all inside the editor, though the window gives it to Save As elsewhere;
// the code template key, too, comes before the window's shortcuts.
bool TSyntaxMemo::event(QEvent* event) {
    // The running application tells every widget of a new palette this way.
    if (event->type() == QEvent::ApplicationPaletteChange) {
        const bool done = QsciScintilla::event(event);
        changeEvent(event);
        return done;
    }
    if (event->type() == QEvent::Show) {
        const bool done = QsciScintilla::event(event);
        ApplyWrap();  // before the first paint
        return done;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_A) ||
            IsCodeTemplateKey(*key)) {
            event->accept();
            return true;
        }
    }
    return QsciScintilla::event(event);
}

void TSyntaxMemo::keyPressEvent(QKeyEvent* event) {
    // The control's own key would paste past the rules for large text.
    if (event->matches(QKeySequence::Paste)) {
        paste();
        FlushTextChange();
        event->accept();
        return;
    }
    if (IsCodeTemplateKey(*event)) {
        ExpandCodeTemplate();
        FlushTextChange();
        event->accept();
        return;
    }
    // The library would type a character Latin-1 cannot hold into 8-bit text as "?".
    const QString typed = event->text();
    if (!IsUtf8() && !typed.isEmpty() && typed.front().unicode() >= 0x80 &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->accept();
        const QByteArray bytes = EncodeCp1252(typed);
        if (DecodeCp1252(bytes) != typed) {
            QApplication::beep();
            qCWarning(lcEditor) << "8-bit text cannot hold" << typed;
            emit Refused(QStringLiteral("\"%1\" cannot be typed here: the text is kept as bytes "
                                        "(Save with Encoding... makes it characters)")
                             .arg(typed));
            return;
        }
        ReplaceSelection(typed);
        FlushTextChange();
        NotifyState();
        return;
    }
    QsciScintilla::keyPressEvent(event);
    FlushTextChange();
    AnnounceCaret();
    NotifyState();  // Insert switches the mode without a notification of its own
}

void TSyntaxMemo::inputMethodEvent(QInputMethodEvent* event) {
    QsciScintilla::inputMethodEvent(event);
    ReportTextChange();
}

void TSyntaxMemo::mouseReleaseEvent(QMouseEvent* event) {
    QsciScintilla::mouseReleaseEvent(event);
    FlushTextChange();
    NotifyState();
}

// ---- drops -----------------------------------------------------

void TSyntaxMemo::dragEnterEvent(QDragEnterEvent* event) {
    if (carriesFiles(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QsciScintilla::dragEnterEvent(event);
}

void TSyntaxMemo::dragMoveEvent(QDragMoveEvent* event) {
    if (carriesFiles(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QsciScintilla::dragMoveEvent(event);
}

void TSyntaxMemo::dropEvent(QDropEvent* event) {
    // Large text from elsewhere goes in as a large paste at the drop point (a move within
    // this view is the control's own: it takes nothing in).
    const QMimeData* mime = event->mimeData();
    if (!carriesFiles(mime) && mime && mime->hasText() && !isReadOnly() &&
        event->source() != this && event->source() != viewport() && IsLargeText(mime->text())) {
        event->acceptProposedAction();
        PlaceCaretAt(*this, event->position().toPoint());
        InsertLargeText(*this, mime->text());
        ReportTextChange();
        return;
    }
    if (!carriesFiles(mime)) {
        QsciScintilla::dropEvent(event);
        ReportTextChange();
        return;
    }
    event->acceptProposedAction();
    QStringList refused;
    const QStringList files = platform::LocalFilesOf(event->mimeData()->urls(), &refused);
    for (const QString& why : refused) ui::ShowError(why);
    if (options_ & smoProcessDroppedFiles) {
        for (const QString& f : files) {
            try {
                InsertFromFile(f);
            } catch (const ui::ECancelled&) {
                return;
            } catch (const platform::Error& e) {
                ui::ShowError(e.message());
            }
        }
    } else {
        emit FilesDropped(files);
    }
}
}  // namespace editor
