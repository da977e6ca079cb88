/*
 * Drives TCustomizeDialog the way a user would, through child widgets found by object name, and
 * then compares dialog.Result() with the sample it was built from. The sample's current and
 * default values are equal, so any change that browsing causes shows as a difference from
 * sample(). Colour dialogs and the dialog's own exec go through the dialogs() seam, where each
 * expect() queues a handler that plays the shown dialog and returns its result code. Entries the
 * code store could not read back disable OK and show a problem text, and the tests check that text
 * and that OK comes back after a mend.
 */
#include "common/TestSupport.h"
#include "editor/CustomizeDialog.h"

#include <Qsci/qscicommand.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using editor::TCodeEntry;
using editor::TCodeStore;
using editor::TCustomizeData;
using editor::TCustomizeDialog;
using editor::TStyleLook;
using namespace testsupport;

namespace editor {
// Lets gtest print a code entry in failure messages instead of raw bytes.
void PrintTo(const TCodeEntry& e, std::ostream* os) {
    *os << '{' << e.Name.toStdString() << " | " << e.Description.toStdString() << "] "
        << e.Text.toStdString() << '}';
}
}  // namespace editor

namespace {

// Keys are kept as combined ints, and 0 stands for no key, as the taken-key checks show.
constexpr int kCtrlL = (Qt::CTRL | Qt::Key_L).toCombined();
constexpr int kCtrlShiftL = (Qt::CTRL | Qt::SHIFT | Qt::Key_L).toCombined();
constexpr int kCtrlZ = (Qt::CTRL | Qt::Key_Z).toCombined();
constexpr int kAltBack = (Qt::ALT | Qt::Key_Backspace).toCombined();
constexpr int kCtrlJ = (Qt::CTRL | Qt::Key_J).toCombined();

// Three styles, four commands, two templates and two auto-replace entries, each with its default
// equal to its current value. Key rows hold command, name, key, alternate key, then the two
// default keys.
TCustomizeData sample() {
    const TStyleLook plain{Qt::black, Qt::white};
    const TStyleLook comment{QColor(0, 128, 0), Qt::white, false, true};
    const TStyleLook keyword{Qt::blue, Qt::white, true};
    TCustomizeData data;
    data.SchemeName = "C++";
    data.Styles = {{0, "Default", plain, plain},
                   {1, "Comment", comment, comment},
                   {2, "Keyword", keyword, keyword}};
    data.Keys = {{QsciCommand::LineCut, "Cut line", kCtrlL, 0, kCtrlL, 0},
                 {QsciCommand::LineDelete, "Delete line", kCtrlShiftL, 0, kCtrlShiftL, 0},
                 {QsciCommand::Undo, "Undo", kCtrlZ, kAltBack, kCtrlZ, kAltBack},
                 {editor::kCodeTemplateCommand, "Insert code template", kCtrlJ, 0, kCtrlJ, 0}};
    // Texts a careless round trip through the text field would change.
    data.CodeTemplates = {{"for", "for loop", "for (|; ; ) {\n\t\n}"},
                          {"nb", "", QString("a\u00a0b\u2028c")}};
    data.AutoReplace = {{"teh", "", "the"}, {"(c)", "copyright", "\u00a9"}};
    return data;
}

// Looks a widget up by object name. A missing widget records a failure naming it, and the test
// goes on.
template <class T>
T* part(QWidget* page, const char* name) {
    T* widget = page->findChild<T*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

QPushButton* okButton(TCustomizeDialog& dialog) {
    return part<QDialogButtonBox>(&dialog, "buttons")->button(QDialogButtonBox::Ok);
}

void typeInto(QLineEdit* edit, const QString& text) {
    // Selecting all first makes the insert replace the whole text.
    edit->selectAll();
    edit->insert(text);  // counts as the user's edit
}

void selectCommand(TCustomizeDialog& dialog, int row) {
    auto* tree = part<QTreeWidget>(dialog.KeysPage(), "commands");
    // Tree rows follow the order of data.Keys, so row 1 is Delete line and row 3 is the template
    // command.
    tree->setCurrentItem(tree->topLevelItem(row));
}

void pressKeys(TCustomizeDialog& dialog, const char* edit, const QKeySequence& keys) {
    // The edit is either "key" or "alternateKey".
    part<QKeySequenceEdit>(dialog.KeysPage(), edit)->setKeySequence(keys);
}

QString note(TCustomizeDialog& dialog) {
    // The label where taken and refused keys are reported.
    return part<QLabel>(dialog.KeysPage(), "keyNote")->text();
}

}  // namespace

TEST(CustomizeDialog, BrowsingEveryPageChangesNothing) {
    TCustomizeDialog dialog(sample());
    EXPECT_EQ(dialog.windowTitle(), "Customize - C++");
    QStringList tabs;
    for (int i = 0; i < dialog.Tabs()->count(); ++i) tabs << dialog.Tabs()->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Colours", "Keys", "Code Templates", "Auto-Replace"}));

    for (QWidget* page : {static_cast<QWidget*>(dialog.TemplatesPage()),
                          static_cast<QWidget*>(dialog.AutoReplacePage())}) {
        auto* list = part<QListWidget>(page, "entries");
        // Moving the selection off every row would expose any write-back on leaving a row as a
        // change in Result.
        for (int row = list->count() - 1; row >= 0; --row) list->setCurrentRow(row);
    }
    auto* styles = part<QListWidget>(dialog.ColoursPage(), "styles");
    for (int row = 0; row < styles->count(); ++row) styles->setCurrentRow(row);
    for (int row = 3; row >= 0; --row) selectCommand(dialog, row);

    EXPECT_TRUE(dialog.Problem().isEmpty());
    EXPECT_TRUE(okButton(dialog)->isEnabled());
    EXPECT_EQ(dialog.Result(), sample());
    // List items read "name - description".
    EXPECT_EQ(part<QListWidget>(dialog.TemplatesPage(), "entries")->item(0)->text(),
              "for - for loop");
    auto* tree = part<QTreeWidget>(dialog.KeysPage(), "commands");
    // Column 1 shows the key in native text.
    EXPECT_EQ(tree->topLevelItem(2)->text(1),
              QKeySequence(kCtrlZ).toString(QKeySequence::NativeText));
    EXPECT_EQ(tree->topLevelItem(3)->text(0), "Insert code template");
}

TEST(CustomizeDialog, ColoursComeFromTheColourDialogThroughTheSeam) {
    TCustomizeDialog dialog(sample());
    QWidget* page = dialog.ColoursPage();
    part<QListWidget>(page, "styles")->setCurrentRow(1);

    // The handler stands in for the colour dialog. It checks the title and start colour of the
    // selected Comment style, then picks red.
    dialogs().expect([](QDialog& shown) {
        auto* colours = qobject_cast<QColorDialog*>(&shown);
        EXPECT_NE(colours, nullptr);
        if (!colours) return int(QDialog::Rejected);
        EXPECT_EQ(colours->windowTitle(), "Foreground");
        EXPECT_EQ(colours->currentColor(), QColor(0, 128, 0));
        colours->setCurrentColor(Qt::red);
        return int(QDialog::Accepted);
    });
    part<QPushButton>(page, "foreground")->click();
    // A cancelled colour dialog leaves the colour alone.
    dialogs().expect([](QDialog& shown) {
        // Only a colour dialog is expected here, so the cast is not checked.
        static_cast<QColorDialog&>(shown).setCurrentColor(Qt::yellow);
        return int(QDialog::Rejected);
    });
    part<QPushButton>(page, "background")->click();

    const TCustomizeData result = dialog.Result();
    EXPECT_EQ(result.Styles[1].Look.Fore, QColor(Qt::red));
    // The cancelled background pick left white in place.
    EXPECT_EQ(result.Styles[1].Look.Back, QColor(Qt::white));
    EXPECT_EQ(result.Styles[0], sample().Styles[0]);
    auto* preview = part<QLabel>(page, "preview");
    // The preview label shows the new foreground at once through its palette.
    EXPECT_EQ(preview->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(preview->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST(CustomizeDialog, FontStyleDefaultAndResetAll) {
    TCustomizeDialog dialog(sample());
    QWidget* page = dialog.ColoursPage();
    auto* styles = part<QListWidget>(page, "styles");
    auto* preview = part<QLabel>(page, "preview");

    styles->setCurrentRow(0);
    part<QCheckBox>(page, "bold")->click();
    part<QCheckBox>(page, "underline")->click();
    EXPECT_TRUE(preview->font().bold());
    EXPECT_TRUE(preview->font().underline());
    // The preview uses the system fixed font.
    EXPECT_EQ(preview->font().family(),
              QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    styles->setCurrentRow(2);
    part<QCheckBox>(page, "bold")->click();  // keyword: bold off
    EXPECT_FALSE(preview->font().bold());
    styles->setCurrentRow(1);
    part<QCheckBox>(page, "italic")->click();  // comment: italic off

    TCustomizeData result = dialog.Result();
    // Look fields run fore, back, bold, italic, underline, so this is the Default style with bold
    // and underline turned on.
    EXPECT_EQ(result.Styles[0].Look, (TStyleLook{Qt::black, Qt::white, true, false, true}));
    EXPECT_FALSE(result.Styles[1].Look.Italic);
    EXPECT_FALSE(result.Styles[2].Look.Bold);

    // Default puts back the selected style only.
    part<QPushButton>(page, "defaultStyle")->click();
    result = dialog.Result();
    // Row 1 is still selected, so only Comment is restored, and row 0 keeps the bold it was given.
    EXPECT_EQ(result.Styles[1], sample().Styles[1]);
    EXPECT_TRUE(result.Styles[0].Look.Bold);
    EXPECT_TRUE(preview->font().italic());

    part<QPushButton>(page, "resetAll")->click();
    EXPECT_EQ(dialog.Result(), sample());
    EXPECT_TRUE(part<QCheckBox>(page, "italic")->isChecked());
}

// A key can belong to one command only. Assigning it takes it from its holder and leaves a note.
TEST(CustomizeDialog, AKeyBelongsToOneCommandAndIsTakenWithANote) {
    TCustomizeDialog dialog(sample());
    selectCommand(dialog, 1);  // Delete line
    pressKeys(dialog, "key", QKeySequence(kCtrlL));
    EXPECT_EQ(note(dialog), "Ctrl+L was taken from Cut line");
    auto keys = dialog.Result().Keys;
    EXPECT_EQ(keys[1].Key, kCtrlL);
    // Cut line lost Ctrl+L, so its key is 0 and its tree cell is blank.
    EXPECT_EQ(keys[0].Key, 0);
    auto* tree = part<QTreeWidget>(dialog.KeysPage(), "commands");
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "");

    // An alternate key is taken just the same; only the first key press of a sequence counts.
    selectCommand(dialog, 3);
    // A two-press sequence: only Alt+Backspace is kept, and the edit is reset to show just that.
    pressKeys(dialog, "alternateKey", QKeySequence(kAltBack, kCtrlJ));
    EXPECT_EQ(note(dialog), "Alt+Backspace was taken from Undo");
    keys = dialog.Result().Keys;
    EXPECT_EQ(keys[3].AlternateKey, kAltBack);
    EXPECT_EQ(keys[3].Key, kCtrlJ);
    EXPECT_EQ(keys[2].AlternateKey, 0);
    EXPECT_EQ(part<QKeySequenceEdit>(dialog.KeysPage(), "alternateKey")->keySequence(),
              QKeySequence(kAltBack));

    // The command's own other key moves over quietly.
    pressKeys(dialog, "key", QKeySequence(kAltBack));
    EXPECT_EQ(note(dialog), "");
    keys = dialog.Result().Keys;
    EXPECT_EQ(keys[3].Key, kAltBack);
    EXPECT_EQ(keys[3].AlternateKey, 0);

    // Default takes its keys back from whoever holds them.
    selectCommand(dialog, 0);
    part<QPushButton>(dialog.KeysPage(), "defaultKeys")->click();
    EXPECT_EQ(note(dialog), "Ctrl+L was taken from Delete line");
    keys = dialog.Result().Keys;
    EXPECT_EQ(keys[0].Key, kCtrlL);
    EXPECT_EQ(keys[1].Key, 0);

    selectCommand(dialog, 2);
    part<QPushButton>(dialog.KeysPage(), "clearKey")->click();
    EXPECT_EQ(dialog.Result().Keys[2].Key, 0);
    EXPECT_TRUE(part<QKeySequenceEdit>(dialog.KeysPage(), "key")->keySequence().isEmpty());
}

TEST(CustomizeDialog, KeysTheEditorCannotUseAreRefused) {
    TCustomizeDialog dialog(sample());
    selectCommand(dialog, 2);
    // Ctrl+F5 fails QsciCommand::validKey, so the dialog must refuse it.
    const int bad = (Qt::CTRL | Qt::Key_F5).toCombined();
    ASSERT_FALSE(QsciCommand::validKey(bad));
    pressKeys(dialog, "key", QKeySequence(bad));
    EXPECT_EQ(note(dialog),
              QKeySequence(bad).toString(QKeySequence::NativeText) + " cannot be used as a key");
    // Refusing leaves the data unchanged, and the edit shows the old Ctrl+Z again.
    EXPECT_EQ(dialog.Result(), sample());
    EXPECT_EQ(part<QKeySequenceEdit>(dialog.KeysPage(), "key")->keySequence(),
              QKeySequence(kCtrlZ));
}

TEST(CustomizeDialog, FilterShowsMatchingCommands) {
    TCustomizeDialog dialog(sample());
    auto* tree = part<QTreeWidget>(dialog.KeysPage(), "commands");
    auto shown = [&] {
        QStringList names;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (!tree->topLevelItem(i)->isHidden()) names << tree->topLevelItem(i)->text(0);
        return names;
    };
    // The filter matches names without regard to case; the next check shows it matches the key
    // column too.
    part<QLineEdit>(dialog.KeysPage(), "filter")->setText("LINE");
    EXPECT_EQ(shown(), QStringList({"Cut line", "Delete line"}));
    part<QLineEdit>(dialog.KeysPage(), "filter")->setText(tree->topLevelItem(3)->text(1));
    EXPECT_EQ(shown(), QStringList({"Insert code template"}));
}

TEST(CustomizeDialog, TemplatesAreAddedEditedAndDeleted) {
    TCustomizeDialog dialog(sample());
    QWidget* page = dialog.TemplatesPage();
    EXPECT_EQ(part<QLabel>(page, "hint")->text(),
              "A \"|\" in the text marks where the caret goes.");
    auto* list = part<QListWidget>(page, "entries");

    // The new empty entry goes to the end, row 2. Its problem names it by its 1-based position
    // because it has no name yet.
    part<QPushButton>(page, "add")->click();
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_FALSE(okButton(dialog)->isEnabled());
    EXPECT_EQ(part<QLabel>(&dialog, "problem")->text(), "Code template 3: the name is empty");

    typeInto(part<QLineEdit>(page, "name"), "while");
    typeInto(part<QLineEdit>(page, "description"), "while loop");
    // Setting the text field counts as an edit, and the list item updates with the name.
    part<QPlainTextEdit>(page, "text")->setPlainText("while (|) {\n}");
    EXPECT_TRUE(okButton(dialog)->isEnabled());
    EXPECT_EQ(list->item(2)->text(), "while - while loop");

    list->setCurrentRow(0);
    // After row 0 is deleted, the old row 1 ("nb") becomes current and fills the fields.
    part<QPushButton>(page, "delete")->click();
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(part<QLineEdit>(page, "name")->text(), "nb");

    const TCustomizeData result = dialog.Result();
    const QList<TCodeEntry> expected{sample().CodeTemplates[1],
                                     {"while", "while loop", "while (|) {\n}"}};
    EXPECT_EQ(result.CodeTemplates, expected);
    // The edited templates must survive a trip through the store's text form.
    EXPECT_EQ(TCodeStore::Parse(TCodeStore::Serialize(result.CodeTemplates)), expected);
    EXPECT_EQ(result.AutoReplace, sample().AutoReplace);
}

TEST(CustomizeDialog, AutoReplaceEntriesAreEditedOnTheirOwnPage) {
    TCustomizeDialog dialog(sample());
    QWidget* page = dialog.AutoReplacePage();
    QStringList labels;
    // This page labels its fields for replace and with, unlike the templates page.
    for (auto* label : page->findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains("&Replace:"));
    EXPECT_TRUE(labels.contains("&With:"));

    part<QListWidget>(page, "entries")->setCurrentRow(0);
    typeInto(part<QLineEdit>(page, "name"), "adn");
    typeInto(part<QLineEdit>(page, "description"), "typo");
    part<QPlainTextEdit>(page, "text")->setPlainText("and");
    // The other page with the same fields is not touched.
    typeInto(part<QLineEdit>(dialog.TemplatesPage(), "description"), "x");
    part<QListWidget>(page, "entries")->setCurrentRow(1);

    const TCustomizeData result = dialog.Result();
    EXPECT_EQ(result.AutoReplace,
              (QList<TCodeEntry>{{"adn", "typo", "and"}, sample().AutoReplace[1]}));
    // Only the description typed on the templates page changed that page's first entry.
    EXPECT_EQ(result.CodeTemplates[0].Description, "x");
    EXPECT_EQ(result.CodeTemplates[0].Text, sample().CodeTemplates[0].Text);
}

// An entry the store cannot keep, with the problem text the dialog should show for it.
struct BadEntry {
    TCodeEntry Entry;
    const char* Problem;
};

class EntriesTheStoreCannotKeep : public testing::TestWithParam<BadEntry> {};

TEST_P(EntriesTheStoreCannotKeep, DisableOkAndSayWhy) {
    const TCodeEntry bad = GetParam().Entry;
    // Every rule guards a real loss: the entry would not read back the same.
    if (!bad.Name.isEmpty()) {
        EXPECT_NE(TCodeStore::Parse(TCodeStore::Serialize({bad})), QList<TCodeEntry>{bad});
    }

    TCustomizeData data = sample();
    data.AutoReplace.append(bad);
    TCustomizeDialog dialog(data);
    EXPECT_FALSE(okButton(dialog)->isEnabled());
    EXPECT_EQ(part<QLabel>(&dialog, "problem")->text(), GetParam().Problem);
    // Accepting while a problem is shown must not close the dialog as accepted.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // Deleting the entry lets the dialog close again.
    part<QListWidget>(dialog.AutoReplacePage(), "entries")->setCurrentRow(2);
    part<QPushButton>(dialog.AutoReplacePage(), "delete")->click();
    EXPECT_TRUE(okButton(dialog)->isEnabled());
    EXPECT_TRUE(part<QLabel>(&dialog, "problem")->text().isEmpty());
}

// Problems name an entry by its quoted name, or by its 1-based place ("entry 3") when the name is
// empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntriesTheStoreCannotKeep,
    testing::Values(
        BadEntry{{"", "no name", "x"}, "Auto-replace entry 3: the name is empty"},
        BadEntry{{"a | b", "", "x"},
                 "Auto-replace entry \"a | b\": the name must not contain \" | \""},
        BadEntry{{"a |", "", "x"}, "Auto-replace entry \"a |\": the name must not end with \" |\""},
        BadEntry{{"a\nb", "", "x"},
                 "Auto-replace entry \"a\nb\": the name must not contain a line break"},
        BadEntry{{"a", "one\ntwo", "x"},
                 "Auto-replace entry \"a\": the description must not contain a line break"},
        BadEntry{{"a", "", "x\n[b | c]\ny"},
                 "Auto-replace entry \"a\": line 2 of the text looks like an entry header"},
        BadEntry{{"a", "", "x\ry"},
                 "Auto-replace entry \"a\": the text must not contain a carriage return"}));

TEST(CustomizeDialog, EntriesThatLookOddButReadBackAreAccepted) {
    const QList<TCodeEntry> odd{
        {"[a]", "b | c", "[x]\n\n[y | z] "}, {"a ", "", ""}, {"|a", " [d]", "\n[e |]"}};
    for (const TCodeEntry& entry : odd)
        EXPECT_TRUE(editor::CodeEntryProblem(entry).isEmpty()) << entry.Name.toStdString();
    EXPECT_EQ(TCodeStore::Parse(TCodeStore::Serialize(odd)), odd);
}

TEST(CustomizeDialog, AnEditThatBreaksARuleCanBeMended) {
    TCustomizeDialog dialog(sample());
    QWidget* page = dialog.TemplatesPage();
    auto* text = part<QPlainTextEdit>(page, "text");
    text->setPlainText("line\n[x | y]");
    EXPECT_EQ(dialog.Problem(),
              "Code template \"for\": line 2 of the text looks like an entry header");
    EXPECT_FALSE(okButton(dialog)->isEnabled());
    // The trailing blank after "]" stops the line looking like an entry header, so OK is enabled
    // again.
    text->setPlainText("line\n[x | y] ");
    EXPECT_TRUE(okButton(dialog)->isEnabled());
}

TEST(CustomizeDialog, RunsThroughTheSeamAndCancelKeepsTheData) {
    for (auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        TCustomizeDialog dialog(sample());
        // The handler plays the user: it ticks bold on the selected style, then presses the button
        // under test.
        dialogs().expect([button](QDialog& shown) {
            EXPECT_NE(qobject_cast<TCustomizeDialog*>(&shown), nullptr);
            part<QCheckBox>(&shown, "bold")->click();
            part<QDialogButtonBox>(&shown, "buttons")->button(button)->click();
            return shown.result();
        });
        const int answer = ui::Dialogs::instance().exec(dialog);
        // The queued handler was used, so nothing is left waiting.
        EXPECT_EQ(dialogs().pendingCount(), 0u);
        if (button == QDialogButtonBox::Ok) {
            EXPECT_EQ(answer, QDialog::Accepted);
            EXPECT_TRUE(dialog.Result().Styles[0].Look.Bold);
        } else {
            EXPECT_EQ(answer, QDialog::Rejected);
            // Cancel leaves Result equal to the sample even though bold was clicked.
            EXPECT_EQ(dialog.Result(), sample());
        }
    }
}
