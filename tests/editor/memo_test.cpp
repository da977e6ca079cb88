/*
 * Tests of TSyntaxMemo, the Scintilla-based editor widget, through its public calls, raw Scintilla
 * messages and key events sent to it. Most tests write a file under home(), load it with
 * LoadFromFile in a detected or named encoding, edit it, and compare what SaveToFile writes or
 * Bytes() returns with the bytes that went in. Other tests cover the undo history and the modified
 * state, line-break conversion, characters an encoding cannot hold, and the text and events given
 * to assistive technology. They also cover options, palette colours, greying of code left out by
 * #if, and the cheaper display used for long lines and big files. Several tests set static limits
 * of TSyntaxMemo before loading.
 */
#include "common/TestSupport.h"
#include "editor/FindDialog.h"
#include "editor/MemoAccessible.h"
#include "editor/TSyntaxMemo.h"
#include "platform/Error.h"
#include "ui/Colours.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciprinter.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using editor::TSyntaxMemo;
using namespace testsupport;

namespace {

// Sends only the key press, with no text and no release, which is enough for keys such as
// Backspace, Return, Home and End.
void pressKey(TSyntaxMemo& memo, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(&memo, &press);
}

// Scintilla packs a colour into a long as blue, green, red from high to low byte: 0x00FF8040 gives
// red 0x40, green 0x80 and blue 0xFF.
QColor styleColour(const TSyntaxMemo& memo, int message, int style) {
    const long bgr = memo.SendScintilla(message, style);
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

}  // namespace

// The view's own colours (gutter, caret, the text when uncoloured) read on a dark desktop,
// and follow a change of palette while the document is open, colouring included.
TEST(TSyntaxMemo, ViewColoursFollowTheDesktopPalette) {
    using B = QsciScintillaBase;
    // The paper colour comes from STYLE_DEFAULT, but the text and its background come from style
    // 0, which uncoloured text is drawn in. Each pair checked must reach a contrast ratio of at
    // least 4.5, and the paper and gutter must be dark exactly when the desktop palette is.
    auto check = [](const TSyntaxMemo& memo, bool dark) {
        const QColor paper = styleColour(memo, B::SCI_STYLEGETBACK, B::STYLE_DEFAULT);
        const QColor text = styleColour(memo, B::SCI_STYLEGETFORE, 0);
        const QColor gutter = styleColour(memo, B::SCI_STYLEGETBACK, B::STYLE_LINENUMBER);
        const QColor number = styleColour(memo, B::SCI_STYLEGETFORE, B::STYLE_LINENUMBER);
        const long caret = memo.SendScintilla(B::SCI_GETCARETFORE);
        EXPECT_EQ(paper.lightness() < 128, dark) << paper.name().toStdString();
        EXPECT_EQ(gutter.lightness() < 128, dark) << gutter.name().toStdString();
        const QColor back = styleColour(memo, B::SCI_STYLEGETBACK, 0);
        EXPECT_GE(ui::ContrastRatio(text, back), 4.5)
            << text.name().toStdString() << " on " << back.name().toStdString();
        EXPECT_GE(ui::ContrastRatio(number, gutter), 4.5);
        // The caret colour is read as a raw long, so it is unpacked in the same byte order as
        // styleColour.
        const QColor caretColour(int(caret & 0xFF), int((caret >> 8) & 0xFF),
                                 int((caret >> 16) & 0xFF));
        EXPECT_GE(ui::ContrastRatio(caretColour, paper), 4.5);
    };
    // The dark palette stays set for the rest of the test. The light scope below replaces it only
    // until its block ends, so the last check shows that the memo follows the palette back to
    // dark.
    testsupport::PaletteScope dark(true);
    TSyntaxMemo plain;
    check(plain, true);
    // A memo coloured by a C++ lexer must stay readable too, since the lexer brings its own
    // styles, not only the plain one.
    editor::TSyntaxMemoParser scheme(std::make_unique<QsciLexerCPP>(), QStringLiteral("C++"));
    TSyntaxMemo coloured;
    coloured.SetParser(&scheme);
    check(coloured, true);
    {
        testsupport::PaletteScope light(false);
        SCOPED_TRACE("switched to light");
        check(plain, false);
        check(coloured, false);
    }
    SCOPED_TRACE("back to dark");
    check(coloured, true);
}

// An empty loadAs lets the memo detect the encoding, and an empty encoding leaves the detected
// name unchecked. keepsBytes says whether the memo keeps the raw bytes instead of characters;
// IsUtf8 must be its opposite. lineBreak is the first break in the text, or "\n" where there is
// none, as in the empty file and the lone BOM.
TEST(TSyntaxMemo, SavesExactlyTheBytesItLoaded) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString loadAs;    // empty: found
        QString encoding;  // empty: whatever the guess
        bool keepsBytes;
        QByteArray lineBreak;
    };
    // An empty name passed as loadAs means "detect".
    const QString detected;
    const Case cases[] = {
        {"mixed endings, invalid UTF-8, NUL, no final newline",
         raw("one\r\ntwo\nth\xE9ree\r\nf\0our\r\nlast"),
         detected,
         {},
         false,
         "\r\n"},
        {"UTF-8 with BOM", "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F dich\n\xE2\x82\xAC\n", detected,
         "UTF-8 with BOM", false, "\n"},
        {"old Mac endings", "a\rb\rc", detected, "UTF-8", false, "\r"},
        {"empty file", "", detected, "UTF-8", false, "\n"},
        {"lone BOM", "\xEF\xBB\xBF", detected, "UTF-8 with BOM", false, "\n"},
        {"truncated UTF-8 sequence at the end", "ok \xE2\x82", detected, {}, false, "\n"},
        {"Windows-1252 without its undefined codes", "5 \x80, caf\xE9 \x81\x8D\x9D", detected,
         "Windows-1252", true, "\n"},
        {"UTF-8 asked for, invalid", "caf\xE9", "UTF-8", "UTF-8", true, "\n"},
        {"UTF-16 with an odd byte", "\xFF\xFEh\0i\0!", detected, "UTF-16 LE with BOM", true, "\n"},
        {"UTF-16 with a lone surrogate", raw("\xFF\xFEh\0\x00\xD8i\0"), detected,
         "UTF-16 LE with BOM", true, "\n"},
        {"Shift-JIS asked for, invalid", "\x93\xFA\x96\xFF", "Shift-JIS", "Shift-JIS", true, "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSyntaxMemo memo;
        memo.LoadFromFile(writeFile(home() + "in.txt", c.bytes), nullptr, false, c.loadAs);
        if (!c.encoding.isEmpty()) {
            EXPECT_EQ(memo.Encoding().Name, c.encoding);
        }
        EXPECT_EQ(memo.KeepsBytes(), c.keepsBytes);
        EXPECT_EQ(memo.IsUtf8(), !c.keepsBytes);
        EXPECT_EQ(memo.LineBreak(), c.lineBreak);
        EXPECT_FALSE(memo.Modified());
        // An edit undone by hand must leave no trace.
        memo.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        memo.InsertTextAtCaret("x");
        pressKey(memo, Qt::Key_Backspace);
        memo.SaveToFile(home() + "out.txt");
        // The file on disk and Bytes() must both equal the input, NUL bytes and invalid sequences
        // included.
        EXPECT_EQ(readFile(home() + "out.txt"), c.bytes);
        EXPECT_EQ(memo.Bytes(), c.bytes);
    }
}

// Real text in each encoding: read as its characters, and written back byte for byte after
// a character typed at the start and deleted.
TEST(TSyntaxMemo, EveryEncodingRoundTrips) {
    struct Case {
        const char* encoding;
        const char* hex;
        const char* start;  // the first characters, in UTF-8
    };
    const Case cases[] = {
        {"UTF-16 LE with BOM",
         "fffe5200650067006500640069007400200022006b006500790022003d00640077006f00720064003a0031"
         "000d000a00ac2020007300690067006e000d000a00",
         "Regedit"},
        {"UTF-16 BE with BOM",
         "feff041f04400438043204350442002c0020043c04380440002100200421044a04350448044c0020043604"
         "3500200435044904510020044d0442043804450020043c044f0433043a043804450020044404400430043d"
         "0446044304370441043a04380445002004310443043b043e043a002c00200434043000200432044b043f04"
         "350439002004470430044e002e000d000a",
         "Привет"},
        {"UTF-32 LE with BOM",
         "fffe0000e56500002c6700009e8a00006e300000c6300000ad300000b9300000c830000067300000593000"
         "0002300000533000008c3000006f30000087650000575b0000b3300000fc300000c93000006e3000001c69"
         "0000fa5100006e3000005f300000813000006e300000b5300000f3300000d7300000eb3000006730000059"
         "300000023000000a000000",
         "日本語"},
        {"UTF-32 BE with BOM",
         "0000feff00008fd90000662f00004e0000004e2a00004e2d00006587000065870000672c0000768400004f"
         "8b00005b500000ff0c0000752800004e8e000068c000006d4b0000658700005b5700007f16000078010000"
         "662f0000542600006b630000786e000030020000621100004eec00005e0c0000671b00005b83000080fd00"
         "0088ab00006b630000786e00008bc60000522b000030020000000a",
         "这是"},
        {"Windows-1250",
         "5a61bff3b3e62067ea9c6cb9206a619ff12e2050f8ed6c699a209e6c759d6f75e86bfd206bf9f220fa70ec"
         "6c20efe162656c736be920f364792e0a",
         "Zażółć"},
        {"Windows-1251",
         "cff0e8e2e5f22c20ece8f02120d1fae5f8fc20e6e520e5f9b820fdf2e8f520ecffe3eae8f520f4f0e0edf6"
         "f3e7f1eae8f520e1f3ebeeea2c20e4e020e2fbefe5e920f7e0fe2e0d0a",
         "Привет"},
        {"Windows-1252",
         "4c6520636166e920636ffb74652035208020e0205afc726963683b206e61ef76652066"
         "61e76164652e0a",
         "Le café coûte 5 €"},
        {"Windows-1253",
         "cae1ebe7ecddf1e120eafcf3ece52c20e1f5f4fc20e5dfede1e920ddede120e5ebebe7"
         "ede9eafc20eae5dfece5edef2e0a",
         "Καλημέρα"},
        {"Windows-1254",
         "41f061e72c20fe69fe6520766520fdf064fd723b20dd7374616e62756c2067fc7a656c"
         "2e0a",
         "Ağaç"},
        {"Windows-1255", "f9ece5ed20f2e5eced2c20e6e4e520e8f7f1e820e1f2e1f8e9fa2e0a", "שלום"},
        {"Windows-1256", "e3d1cdc8c720c8c7e1dac7e1e3a120e5d0c720e4d520dad1c8ed2e0a", "مرحبا"},
        {"Windows-1257", "c0fe756f6c617320697220f0616c74696e69732c20e76469656e732e0a", "Ąžuolas"},
        {"Windows-1258", "d0f46e672076e02054e2792c2063e0207068ea2e0a", "Đông"},
        {"ISO-8859-1", "4c6520636166e920636ffb74652035206672616e637320e0205afc726963682e0a",
         "Le café"},
        {"ISO-8859-2", "5a61bff3b3e62067eab66cb1206a61bcf12e0a", "Zażółć"},
        {"ISO-8859-3", "d869732072657669646f2c20e67520fe693f0a", "Ĝis"},
        {"ISO-8859-4", "a1be756f6c617320697220b32e0a", "Ąž"},
        {"ISO-8859-5", "bfe0d8d2d5e22c20dcd8e0210d0a", "Привет"},
        {"ISO-8859-6", "e5d1cdc8c720c8c7e4d9c7e4e50a", "مرحبا"},
        {"ISO-8859-7", "cae1ebe7ecddf1e120eafcf3ece52e0a", "Καλημέρα"},
        {"ISO-8859-8", "f9ece5ed20f2e5eced2e0a", "שלום"},
        {"ISO-8859-9", "41f061e72c20fe69fe653b20dd7374616e62756c2e0a", "Ağaç"},
        {"ISO-8859-10", "de6574746120657220bf2e0a", "Þetta"},
        {"ISO-8859-11", "cac7d1cab4d5aad2c7e2c5a10a", "สวัสดี"},
        {"ISO-8859-13", "c0fe756f6c617320697220f0616c74696e69732e0a", "Ąžuolas"},
        {"ISO-8859-14", "d020fe20a22e0a", "Ŵ ŷ"},
        {"ISO-8859-15", "4c6520636166e9203520a40a", "Le café 5 €"},
        {"ISO-8859-16", "aa7469696efe6520ba6920fe6172e32c205a61bff3b3e52e0a", "Științe"},
        {"KOI8-R", "f0d2c9d7c5d42c20cdc9d22120f3dfc5dbd820d6c520c5dda30d0a", "Привет, мир"},
        {"KOI8-U", "bdc1cecfcb20a620a7d6c1cb3a20a4d7d2cfd0c5cad3d8cbc120cdcfd7c12e0a",
         "Ґанок і їжак"},
        {"Shift-JIS", "93fa967b8cea82cc8365834c8358836782c582b7814282b182ea82cd0a",
         "日本語のテキスト"},
        {"EUC-JP", "c6fccbdcb8eca4cea5c6a5ada5b9a5c8a4c7a4b9a1a30a", "日本語のテキスト"},
        {"GB18030", "d5e2cac7d2bbb8f6d6d0cec4cec4b1beb5c4c0fdd7d3a3ac0a", "这是一个中文"},
        {"Big5", "b36fac4fa440add3a4a4a4e5a4e5a5bbaabaa8d2a46ca1410a", "這是一個中文"},
        {"EUC-KR", "c0ccb0cdc0ba20c7d1b1b9beee20c5d8bdbac6aec0c720bfb9c0d4b4cfb4d92e0a",
         "이것은 한국어"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const QByteArray bytes = QByteArray::fromHex(c.hex);
        TSyntaxMemo memo;
        memo.LoadFromFile(writeFile(home() + "in.txt", bytes), nullptr, false, c.encoding);
        EXPECT_EQ(memo.Encoding().Name, c.encoding);
        EXPECT_FALSE(memo.KeepsBytes());
        EXPECT_TRUE(memo.IsUtf8()) << "the control holds characters";
        // Scintilla positions count bytes of the control's UTF-8, so the whole text is read from 0
        // to SCI_GETLENGTH.
        const QString text = memo.TextRange(0, memo.SendScintilla(QsciScintilla::SCI_GETLENGTH));
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.start))) << text.toStdString();
        memo.InsertTextAtCaret(QString::fromUtf8("\xE2\x82\xAC"));
        pressKey(memo, Qt::Key_Backspace);
        memo.SaveToFile(home() + "out.txt");
        EXPECT_EQ(readFile(home() + "out.txt").toHex(), bytes.toHex());
    }
}

// A big document is written a piece at a time (a MiB of its text each): characters cut at
// the pieces' edges, and bytes kept as they were read, come out whole.
TEST(TSyntaxMemo, BigTextSavesExactlyAcrossItsPieces) {
    // Short lines, with characters of two, three and four bytes across the first MiBs' ends.
    QByteArray text;
    // Each pass pads with 'a' up to one byte before the next MiB boundary, then appends a
    // character that straddles it. From an empty text the target is ((0 >> 20) + 1) << 20 minus 1,
    // which is 1048575; the two-byte character then ends at 1048577. The next pass pads to
    // 2097151, so the three-byte character crosses 2 MiB, and the four-byte one crosses 3 MiB.
    // Every byte whose index modulo 64 is 63 is a line break, giving lines of 63 bytes.
    for (const QByteArray character : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
        while (text.size() < (((text.size() >> 20) + 1) << 20) - 1)
            text.append(text.size() % 64 == 63 ? '\n' : 'a');
        text.append(character);
    }
    // The last byte of the three-byte character is replaced with 0xFF. The text stops being valid
    // UTF-8 right at the 2 MiB boundary, so this case is loaded as kept bytes. indexOf finds that
    // one sequence, since the rest is only 'a', line breaks and the other two characters.
    QByteArray kept = text;  // not UTF-8 across a MiB's end: read byte for byte
    kept.replace(kept.indexOf("\xE2\x82\xAC"), 3, "\xE2\x82\xFF");
    struct Case {
        const char* encoding;
        QByteArray bytes;
    };
    // The other encodings get the same characters, encoded whole with EncodeExactly, so their
    // pieces also cut through multi-byte units.
    std::vector<Case> cases = {{"UTF-8", kept}};
    for (const char* name :
         {"UTF-16 LE with BOM", "UTF-16 BE with BOM", "UTF-32 BE with BOM", "GB18030"})
        cases.push_back({name, *editor::EncodeExactly(text, *editor::EncodingNamed(name))});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        TSyntaxMemo memo;
        memo.LoadFromFile(writeFile(home() + "in.txt", c.bytes), nullptr, false, c.encoding);
        // Only the UTF-8 case with the invalid byte keeps bytes; the others hold characters.
        EXPECT_EQ(memo.KeepsBytes(), c.bytes == kept);
        memo.InsertTextAtCaret("x");
        pressKey(memo, Qt::Key_Backspace);
        memo.SaveToFile(home() + "out.txt");
        const QByteArray saved = readFile(home() + "out.txt");
        // The sizes are compared first and the contents only as a bool, so a failure reports two
        // sizes instead of printing megabytes of bytes.
        EXPECT_EQ(saved.size(), c.bytes.size());
        EXPECT_TRUE(saved == c.bytes);
    }
}

// Marks first, then valid UTF-8, then uchardet's guess on real text.
TEST(TSyntaxMemo, FindsTheEncodingOfRealText) {
    struct Case {
        const char* hex;
        const char* encoding;
    };
    const Case cases[] = {
        {"f0d2c9d7c5d42c20cdc9d22120f3dfc5dbd820d6c520c5dda320dcd4c9c820cdd1c7cbc9c820c6d2c1cec3"
         "d5dad3cbc9c820c2d5cccfcb2c20c4c120d7d9d0c5ca20dec1c02e0d0a",
         "KOI8-R"},
        {"93fa967b8cea82cc8365834c8358836782c582b7814282b182ea82cd95b68e9a8352815b836882cc8c9f8f"
         "6f82cc82bd82df82cc835483938376838b82c582b781420a",
         "Shift-JIS"},
        {"d5e2cac7d2bbb8f6d6d0cec4cec4b1beb5c4c0fdd7d3a3acd3c3d3dabcecb2e2cec4d7d6b1e0c2ebcac7b7f1"
         "d5fdc8b7a1a3ced2c3c7cfa3cdfbcbfcc4dcb1bbd5fdc8b7cab6b1f0a1a30a",
         "GB18030"},
        {"fffe680069000a00", "UTF-16 LE with BOM"},
        {"feff00680069000a", "UTF-16 BE with BOM"},
        {"fffe0000680000000a000000", "UTF-32 LE with BOM"},
        {"68c3a90a", "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        TSyntaxMemo memo;
        memo.LoadFromFile(writeFile(home() + "in.txt", QByteArray::fromHex(c.hex)));
        EXPECT_EQ(memo.Encoding().Name, c.encoding);
    }
}

// What the code page holds is written in it ("€" as 0x80); what it cannot hold is never
// replaced: the save refuses and writes nothing, a copy is written whole in UTF-8.
TEST(TSyntaxMemo, CharactersTheEncodingCannotHoldAreNeverReplaced) {
    // Each character typed here must exist in Windows-1252, so FirstUnencodable reports -1 and the
    // save writes the text in that code page.
    TSyntaxMemo memo;
    const QString file = writeFile(home() + "w.txt", "caf\xE9\n");
    memo.LoadFromFile(file, nullptr, false, "Windows-1252");
    memo.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    memo.InsertTextAtCaret(QString::fromUtf8("5 \xE2\x82\xAC"));
    EXPECT_EQ(memo.FirstUnencodable(), -1);
    memo.SaveToFile(file);
    EXPECT_EQ(readFile(file), "caf\xE9\n5 \x80");

    memo.InsertTextAtCaret(QString::fromUtf8(" \xD0\xB6"));
    // FirstUnencodable gives a byte position in the control's UTF-8. "caf" plus a two-byte letter
    // is 5, the break makes 6, "5 " makes 8, the three-byte character 11, and the space 12, where
    // the first character the code page lacks begins.
    EXPECT_EQ(memo.FirstUnencodable(), 12);
    // The refused save throws platform::Error naming the encoding, the character and its line. The
    // file keeps its earlier contents, and the memo stays modified.
    try {
        memo.SaveToFile(file);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(
                                   "Windows-1252 cannot hold the character \"\xD0\xB6\" (line 2)"));
    }
    EXPECT_EQ(readFile(file), "caf\xE9\n5 \x80") << "nothing written";
    EXPECT_TRUE(memo.Modified());
    // Bytes() here equals the whole text in UTF-8, and the copy saved below must contain exactly
    // these bytes.
    EXPECT_EQ(memo.Bytes(), "caf\xC3\xA9\n5 \xE2\x82\xAC \xD0\xB6");
    memo.SaveToFile(home() + "copy.txt", -1, true);
    EXPECT_EQ(readFile(home() + "copy.txt"), memo.Bytes());

    // UTF-16 can hold every character, so the same text now saves. The file starts with the FF FE
    // mark, and its code units are decoded from offset 2, (size - 2) / 2 of them.
    memo.SetEncoding(*editor::EncodingNamed("UTF-16 LE with BOM"));
    memo.SaveToFile(file);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(readFile(file).constData() + 2),
                                 (readFile(file).size() - 2) / 2),
              QString::fromUtf8("caf\xC3\xA9\n5 \xE2\x82\xAC \xD0\xB6"));
    EXPECT_TRUE(readFile(file).startsWith("\xFF\xFE"));
}

// Text kept as bytes takes a typed character as its Windows-1252 byte, or refuses it and
// says why; another encoding makes the bytes characters.
TEST(TSyntaxMemo, TextKeptAsBytesTakesOnlyWhatItsBytesCanHold) {
    // The byte 0xE9 is not valid UTF-8, so the text loaded as UTF-8 is kept as bytes.
    TSyntaxMemo memo;
    memo.LoadFromFile(writeFile(home() + "b.txt", "caf\xE9"), nullptr, false, "UTF-8");
    ASSERT_TRUE(memo.KeepsBytes());
    QStringList refused;
    QObject::connect(&memo, &TSyntaxMemo::Refused, [&](const QString& why) { refused << why; });
    // The key event carries only text, with no key code, so it goes through the memo's handling of
    // typed characters.
    auto type = [&](const char* utf8) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(utf8));
        QApplication::sendEvent(&memo, &press);
    };
    memo.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    type("\xE2\x82\xAC");
    type("\xD0\xB6");
    // The first character typed went in as its single Windows-1252 byte, 0x80. The second has no
    // such byte, so it was refused with one Refused message and the bytes did not change.
    EXPECT_EQ(memo.Bytes(), "caf\xE9\x80");
    EXPECT_EQ(refused, QStringList(QString::fromUtf8(
                           "\"\xD0\xB6\" cannot be typed here: the text is kept as bytes "
                           "(Save with Encoding... makes it characters)")));

    // Choosing an encoding turns the bytes into characters. The change marks the memo modified and
    // leaves no undo step back to the byte form, and a character typed afterwards is accepted.
    // Bytes() then returns the text in UTF-16, mark included.
    memo.SetEncoding(*editor::EncodingNamed("UTF-16 LE with BOM"));
    EXPECT_FALSE(memo.KeepsBytes());
    EXPECT_TRUE(memo.Modified());
    EXPECT_FALSE(memo.CanUndo()) << "no undo back into bytes";
    type("\xD0\xB6");
    EXPECT_EQ(memo.Bytes(), QByteArray::fromHex("fffe630061006600e900ac203604"));
}

TEST(TSyntaxMemo, LineBreaksChangeAsOneUndoStep) {
    TSyntaxMemo memo;
    memo.LoadFromFile(writeFile(home() + "a.txt", "a\r\nb\nc\rd"));
    // SetLineBreaks converts every break, lone CR and CRLF alike, and the new break becomes the
    // one that Return inserts.
    memo.SetLineBreaks("\n");
    EXPECT_EQ(memo.Bytes(), "a\nb\nc\nd");
    EXPECT_EQ(memo.LineBreak(), "\n");
    memo.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    pressKey(memo, Qt::Key_Return);
    EXPECT_EQ(memo.Bytes(), "a\nb\nc\nd\n");
    // The first Undo removes the typed break, and the second undoes the whole conversion in one
    // step. That restores the loaded bytes and the saved state, so the memo is unmodified again.
    memo.Undo();
    memo.Undo();
    EXPECT_EQ(memo.Bytes(), "a\r\nb\nc\rd");
    EXPECT_FALSE(memo.Modified());
    memo.SetLineBreaks("\r\n");
    EXPECT_EQ(memo.Bytes(), "a\r\nb\r\nc\r\nd");
}

// A file read with the wrong code page reads right when it is loaded again with its own.
TEST(TSyntaxMemo, ReloadsWithAnotherEncoding) {
    TSyntaxMemo memo;
    const QString file = writeFile(home() + "ru.txt", QByteArray::fromHex("f0d2c9d7c5d40a"));
    memo.LoadFromFile(file, nullptr, false, "Windows-1252");
    // Read as Windows-1252, the six bytes become six single characters that differ from the
    // expected text. In KOI8-R each becomes a Cyrillic letter of two UTF-8 bytes, so TextRange,
    // which takes byte positions, must read 0 to 12.
    EXPECT_NE(memo.TextRange(0, 6), QString::fromUtf8("Привет").left(6));
    memo.LoadFromFile(file, nullptr, false, "KOI8-R");
    EXPECT_EQ(memo.TextRange(0, 12), QString::fromUtf8("Привет"));
    // An unknown encoding name fails as an open error and leaves the document as it was loaded
    // before.
    EXPECT_THROW(memo.LoadFromFile(file, nullptr, false, "NO-SUCH-CODE"), platform::EFOpenError);
    EXPECT_EQ(memo.Encoding().Name, "KOI8-R") << "as it was";
}

TEST(TSyntaxMemo, LoadingAMissingFileRaisesTheOpenError) {
    TSyntaxMemo memo;
    memo.InsertTextAtCaret("kept");
    const QString missing = home() + "nope.txt";
    // The open error names the file in its message. A failed load, whether of a missing file or a
    // folder, leaves the existing text in place.
    try {
        memo.LoadFromFile(missing);
        FAIL() << "no error";
    } catch (const platform::EFOpenError& e) {
        EXPECT_EQ(e.message(), "File '" + missing + "' cannot be opened for reading");
    }
    EXPECT_THROW(memo.LoadFromFile(home()), platform::EFOpenError) << "a folder is no file";
    EXPECT_EQ(memo.Bytes(), "kept");
}

TEST(TSyntaxMemo, SaveFailureNamesFileAndReasonAndKeepsHistory) {
    TSyntaxMemo memo;
    memo.InsertTextAtCaret("text");
    // A regular file used as a folder makes creation fail with the system's "Not a directory"
    // reason, which goes into the message after the path.
    const QString bad = writeFile(home() + "plain", "x") + "/sub.txt";
    try {
        memo.SaveToFile(bad);
        FAIL() << "no error";
    } catch (const platform::EFCreateError& e) {
        EXPECT_EQ(e.message(), "Cannot create file \"" + bad + "\". Not a directory");
    }
    EXPECT_TRUE(memo.Modified());
    // Writes to /dev/full fail for lack of space, so an error found while writing also raises
    // EFCreateError, not only one found while opening.
    EXPECT_THROW(memo.SaveToFile("/dev/full"), platform::EFCreateError);
}

TEST(TSyntaxMemo, TitleBelongsToTheProgram) {
    TSyntaxMemo memo;
    // A title set by the program survives loads and saves. Only with smoTitleAsFilename set does a
    // load replace it, with the file's name without its folder.
    memo.SetTitle("~untitled1.txt");
    const QString file = writeFile(home() + "a.txt", "abc");
    memo.LoadFromFile(file);
    memo.SaveToFile(home() + "b.txt");
    EXPECT_EQ(memo.Title(), "~untitled1.txt");
    memo.SetOption(editor::smoTitleAsFilename, true);
    memo.LoadFromFile(file);
    EXPECT_EQ(memo.Title(), "a.txt");
}

TEST(TSyntaxMemo, ModifiedFollowsTheUndoHistory) {
    TSyntaxMemo memo;
    const QString file = writeFile(home() + "a.txt", "abc");
    memo.LoadFromFile(file);
    EXPECT_FALSE(memo.Modified());
    memo.InsertTextAtCaret("1");
    EXPECT_TRUE(memo.Modified());
    // Undoing back to the loaded state clears Modified, and Redo sets it again, so Modified tracks
    // the save point in the history, not whether any edit happened.
    memo.Undo();
    EXPECT_FALSE(memo.Modified());
    EXPECT_TRUE(memo.CanRedo());
    memo.Redo();
    EXPECT_TRUE(memo.Modified());

    // A save with the history detached leaves it: still modified, still undoable.
    memo.DetachUndoHistory();
    memo.SaveToFile(file);
    memo.AttachUndoHistory();
    EXPECT_EQ(readFile(file), "1abc");
    EXPECT_TRUE(memo.Modified());
    memo.Undo();
    EXPECT_EQ(memo.Bytes(), "abc");

    memo.InsertTextAtCaret("2");
    // An attached save clears Modified and also empties the undo history. SetModified(false) below
    // empties it too, while SetModified(true) only marks the memo, and a new load clears the mark
    // again.
    memo.SaveToFile(file);
    EXPECT_FALSE(memo.Modified());
    EXPECT_FALSE(memo.CanUndo());

    memo.InsertTextAtCaret("3");
    memo.SetModified(false);
    EXPECT_FALSE(memo.CanUndo());
    memo.SetModified(true);
    EXPECT_TRUE(memo.Modified());
    memo.LoadFromFile(file);
    EXPECT_FALSE(memo.Modified());
}

// The library hears of no insertion or deletion (it would count the characters from the
// start of the text for each one); the modified state still follows at once and the rest
// of the state once the change is complete.
TEST(TSyntaxMemo, StateFollowsChangesTheLibraryIsNotToldOf) {
    TSyntaxMemo memo;
    memo.LoadFromFile(writeFile(home() + "a.txt", "abc\n"));
    // None of the insert, delete or performed-action flags is in Scintilla's event mask, so the
    // library sends no notification for them.
    const long mask = memo.SendScintilla(QsciScintilla::SCI_GETMODEVENTMASK);
    EXPECT_EQ(mask & (QsciScintilla::SC_MOD_INSERTTEXT | QsciScintilla::SC_MOD_DELETETEXT |
                      QsciScintilla::SC_PERFORMED_USER | QsciScintilla::SC_PERFORMED_UNDO |
                      QsciScintilla::SC_PERFORMED_REDO),
              0);
    std::vector<bool> modified;
    int states = 0;
    QObject::connect(&memo, &TSyntaxMemo::ModifiedChanged, [&](bool m) { modified.push_back(m); });
    QObject::connect(&memo, &TSyntaxMemo::StateChanged, [&] { ++states; });

    // ModifiedChanged fires during the first append and only on a change of state, so the later
    // appends add nothing to the list.
    memo.SendScintilla(QsciScintilla::SCI_APPENDTEXT, 2ul, "x\n");
    EXPECT_EQ(modified, std::vector<bool>{true}) << "at once";
    states = 0;
    memo.SendScintilla(QsciScintilla::SCI_APPENDTEXT, 2ul, "y\n");
    memo.SendScintilla(QsciScintilla::SCI_APPENDTEXT, 2ul, "z\n");
    EXPECT_EQ(states, 0);
    // The two appends of one turn of the event loop give a single StateChanged once events are
    // processed. "abc\n" plus "x\n", "y\n" and "z\n" holds four breaks, so LineCount counts the
    // empty last line and gives 5.
    QApplication::processEvents();
    EXPECT_EQ(states, 1) << "one report for the changes of one turn";
    EXPECT_EQ(memo.LineCount(), 5);

    // Three undos reach the loaded state, so false is reported once. A Backspace typed afterwards
    // reports true again.
    memo.Undo();
    memo.Undo();
    memo.Undo();
    EXPECT_EQ(modified, (std::vector<bool>{true, false}));
    EXPECT_EQ(memo.Bytes(), "abc\n");
    pressKey(memo, Qt::Key_Backspace);
    EXPECT_EQ(modified, (std::vector<bool>{true, false, true}));
}

// Screen readers get the text in characters, through our interface, with multi-byte
// characters, surrogate pairs and NUL where they are.
TEST(TSyntaxMemo, AssistiveTechnologySeesCharacters) {
    TSyntaxMemo memo;
    const QByteArray bytes = raw("ab\xC3\xA9\n\xE2\x82\xAC\xF0\x9F\x98\x80z\n\0end");
    memo.LoadFromFile(writeFile(home() + "u.txt", bytes));
    // The interface must be the memo's own TMemoAccessible, with offsets in UTF-16 units. The
    // four-byte character takes two units (5 and 6), the NUL one, and the line holding offset 6
    // runs from 4 to 9, its break included.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&memo);
    ASSERT_NE(face, nullptr);
    EXPECT_NE(dynamic_cast<editor::TMemoAccessible*>(face), nullptr) << "not the library's";
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);
    const QString all = QString::fromUtf8(bytes);
    EXPECT_EQ(text->characterCount(), all.size());
    EXPECT_EQ(text->text(0, all.size()), all);
    EXPECT_EQ(text->text(4, 7), all.mid(4, 3)) << "the euro sign and the surrogate pair";

    int start = 0, end = 0;
    EXPECT_EQ(text->textAtOffset(6, QAccessible::LineBoundary, &start, &end), all.mid(4, 5));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 9);
    EXPECT_EQ(text->textAfterOffset(6, QAccessible::LineBoundary, &start, &end), all.mid(9));
    EXPECT_EQ(text->textBeforeOffset(6, QAccessible::LineBoundary, &start, &end), all.left(4));

    // UTF-16 offset 7 maps back to byte 12. Two letters make 2, the two-byte letter 4, the break
    // 5, the three-byte character 8 and the four-byte one 12.
    text->setCursorPosition(7);
    EXPECT_EQ(memo.CaretPosition(), 12) << "after the four bytes of the emoji";
    EXPECT_EQ(text->cursorPosition(), 7);
    // setSelection and replaceText take UTF-16 offsets. Replacing 2 to 3 swaps only the two-byte
    // letter for "e".
    text->setSelection(0, 2, 5);
    EXPECT_EQ(memo.SelectedText(), all.mid(2, 3));
    face->editableTextInterface()->replaceText(2, 3, QStringLiteral("e"));
    EXPECT_EQ(memo.Bytes(), raw("abe\n\xE2\x82\xAC\xF0\x9F\x98\x80z\n\0end"));

    TSyntaxMemo eightBit;
    // Text kept as bytes reports one character per byte, with 0xE9 read as U+00E9, so the five
    // bytes give five characters.
    eightBit.LoadFromFile(writeFile(home() + "l.txt", raw("caf\xE9\n")));
    QAccessibleTextInterface* latin =
        QAccessible::queryAccessibleInterface(&eightBit)->textInterface();
    EXPECT_EQ(latin->characterCount(), 5);
    EXPECT_EQ(latin->text(3, 4), QString(QChar(0xE9)));
}

namespace {

// What a screen reader hears, as the platform bridge receives it.
struct HeardEvent {
    // The meaning of a and b depends on type: the caret position, the selection's start and end,
    // or where text was inserted. Fields left at -1 keep the defaulted == exact.
    QAccessible::Event type;
    int a = -1, b = -1;  // caret; or the selection; or the text's offset
    bool operator==(const HeardEvent&) const = default;
};
// Set only while a Listening object exists; Hear ignores events when it is null.
std::vector<HeardEvent>* heard = nullptr;

// Only caret, selection and insertion events carry offsets. Any other event, such as NameChanged,
// is recorded by type with both fields at -1.
void Hear(QAccessibleEvent* event) {
    if (!heard) return;
    HeardEvent e{event->type()};
    if (event->type() == QAccessible::TextCaretMoved)
        e.a = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
    if (event->type() == QAccessible::TextSelectionChanged) {
        e.a = static_cast<QAccessibleTextSelectionEvent*>(event)->selectionStart();
        e.b = static_cast<QAccessibleTextSelectionEvent*>(event)->selectionEnd();
    }
    if (event->type() == QAccessible::TextInserted)
        e.a = static_cast<QAccessibleTextInsertEvent*>(event)->changePosition();
    heard->push_back(e);
}

// A screen reader listening while the test runs.
struct Listening {
    // Installs Hear and points heard at this object's list, and the destructor undoes both, so
    // events after the test are not written into a destroyed vector.
    Listening() {
        editor::SetAccessibleListener(Hear);
        heard = &events;
    }
    ~Listening() {
        heard = nullptr;
        editor::SetAccessibleListener(nullptr);
    }
    // Returns the events heard so far and leaves the list empty, so each key's events can be
    // checked apart.
    std::vector<HeardEvent> Take() { return std::exchange(events, {}); }
    std::vector<HeardEvent> events;
};

}  // namespace

// Each key tells the screen reader once where the caret went, and selecting with Shift tells
// it of the selection; the editor is named after its document, and the empty line after
// the last line break is a line.
TEST(TSyntaxMemo, ScreenReaderHearsEachMoveOnce) {
    using E = HeardEvent;
    // The document is loaded before listening starts, so the load's own events are never heard.
    TSyntaxMemo memo;
    memo.LoadFromFile(writeFile(home() + "notes.txt", "one\ntwo\n"));
    Listening listening;
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        std::vector<HeardEvent> expected;
    } keys[] = {
        {"Shift+Right",
         Qt::Key_Right,
         Qt::ShiftModifier,
         {},
         {E{QAccessible::TextSelectionChanged, 0, 1}, E{QAccessible::TextCaretMoved, 1}}},
        {"Shift+Right again",
         Qt::Key_Right,
         Qt::ShiftModifier,
         {},
         {E{QAccessible::TextSelectionChanged, 0, 2}, E{QAccessible::TextCaretMoved, 2}}},
        {"Home",
         Qt::Key_Home,
         Qt::NoModifier,
         {},
         {E{QAccessible::TextSelectionChanged, -1, -1}, E{QAccessible::TextCaretMoved, 0}}},
        {"Down", Qt::Key_Down, Qt::NoModifier, {}, {E{QAccessible::TextCaretMoved, 4}}},
        {"typing",
         Qt::Key_X,
         Qt::NoModifier,
         QStringLiteral("x"),
         {E{QAccessible::TextInserted, 4}, E{QAccessible::TextCaretMoved, 5}}},
        {"Home again", Qt::Key_Home, Qt::NoModifier, {}, {E{QAccessible::TextCaretMoved, 4}}},
    };
    // Events are flushed after each key so that every key's events are taken on their own. Home
    // clears the selection, reported as -1, -1. Down moves past "one\n" to 4, typing inserts at 4
    // and moves to 5, and a second Home only moves the caret.
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        QKeyEvent press(QEvent::KeyPress, k.key, k.mods, k.text);
        QApplication::sendEvent(&memo, &press);
        QApplication::processEvents();
        EXPECT_EQ(listening.Take(), k.expected);
    }

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&memo);
    // Setting the same title again raises no event; a different title raises exactly one
    // NameChanged.
    memo.SetTitle(QStringLiteral("notes.txt"));
    EXPECT_EQ(face->text(QAccessible::Name), "notes.txt");
    listening.Take();
    memo.SetTitle(QStringLiteral("notes.txt"));
    EXPECT_EQ(listening.Take(), std::vector<HeardEvent>()) << "no change, no event";
    memo.SetTitle(QStringLiteral("other.txt"));
    EXPECT_EQ(face->text(QAccessible::Name), "other.txt");
    EXPECT_EQ(listening.Take(), std::vector<HeardEvent>{E{QAccessible::NameChanged}});

    QAccessibleTextInterface* text = face->textInterface();
    // After the typing, the text is "one\nxtwo\n", 9 characters. At offset 9 the empty line after
    // the last break counts as a line, spanning 9 to 9; the line before it spans 4 to 9, and
    // nothing follows, so -1, -1 comes back.
    const int end = text->characterCount();  // "one\nxtwo\n"
    int start = 0, stop = 0;
    EXPECT_EQ(text->textAtOffset(end, QAccessible::LineBoundary, &start, &stop), "");
    EXPECT_EQ(std::pair(start, stop), std::pair(end, end)) << "the empty last line";
    EXPECT_EQ(text->textBeforeOffset(end, QAccessible::LineBoundary, &start, &stop), "xtwo\n");
    EXPECT_EQ(std::pair(start, stop), std::pair(4, end));
    EXPECT_EQ(text->textAfterOffset(end, QAccessible::LineBoundary, &start, &stop), "");
    EXPECT_EQ(std::pair(start, stop), std::pair(-1, -1)) << "nothing after the end";
    TSyntaxMemo open;
    open.setText(QStringLiteral("abc"));
    QAccessibleTextInterface* last = QAccessible::queryAccessibleInterface(&open)->textInterface();
    EXPECT_EQ(last->textAtOffset(3, QAccessible::LineBoundary, &start, &stop), "abc");
    EXPECT_EQ(std::pair(start, stop), std::pair(0, 3)) << "a last line without a break";
    EXPECT_EQ(last->textAfterOffset(1, QAccessible::LineBoundary, &start, &stop), "");
    EXPECT_EQ(std::pair(start, stop), std::pair(-1, -1));
}

TEST(TSyntaxMemo, OptionsAtConstructionAndTheirEffects) {
    TSyntaxMemo memo;
    EXPECT_TRUE(memo.Options() & editor::smoWordWrap);
    EXPECT_FALSE(memo.Options() & editor::smoTitleAsFilename);
    EXPECT_FALSE(memo.Options() & editor::smoProcessDroppedFiles);
    // The wrap option is already set, but Scintilla's wrap mode is applied only once the widget is
    // shown.
    EXPECT_EQ(memo.wrapMode(), QsciScintilla::WrapNone) << "nothing is laid out before a show";
    memo.show();
    EXPECT_EQ(memo.wrapMode(), QsciScintilla::WrapWord);
    memo.SetOption(editor::smoWordWrap, false);
    EXPECT_EQ(memo.wrapMode(), QsciScintilla::WrapNone);
    memo.SetOption(editor::smoShowRMargin, true);
    memo.SetRightMargin(72);
    EXPECT_EQ(memo.edgeMode(), QsciScintilla::EdgeLine);
    EXPECT_EQ(memo.edgeColumn(), 72);
    memo.SetOption(editor::smoShowGutter, false);
    // Hiding the gutter must leave both margin 0 and margin 1 with zero width.
    EXPECT_EQ(memo.marginWidth(0) + memo.marginWidth(1), 0);

    QsciLexerCPP cpp;
    memo.SetHighlighter(&cpp);
    EXPECT_EQ(memo.lexer(), &cpp);
    // Turning syntax highlighting off detaches the lexer, and turning it on restores the one given
    // to SetHighlighter. A later load keeps it.
    memo.SetOption(editor::smoSyntaxHighlight, false);
    EXPECT_EQ(memo.lexer(), nullptr);
    memo.SetOption(editor::smoSyntaxHighlight, true);
    memo.LoadFromFile(writeFile(home() + "a.cpp", "int main() {}\n"));
    EXPECT_EQ(memo.lexer(), &cpp) << "a load keeps the colouring";

    memo.SetInsertMode(false);
    EXPECT_FALSE(memo.InsertMode());
}

// No fold margin is shown; fold levels kept by the lexer made Scintilla repaint the whole
// view for each key typed near the end of a coloured text.
TEST(TSyntaxMemo, ColouringKeepsNoFoldLevels) {
    QsciLexerCPP cpp;
    TSyntaxMemo memo;
    memo.SetHighlighter(&cpp);
    memo.LoadFromFile(writeFile(home() + "a.cpp", "int f() {\n    return 1;\n}\n"));
    ASSERT_EQ(memo.lexer(), &cpp);
    // The end of styling equals the length, so the text is fully coloured right after the load,
    // without waiting for a paint.
    EXPECT_EQ(memo.SendScintilla(QsciScintilla::SCI_GETENDSTYLED),
              memo.SendScintilla(QsciScintilla::SCI_GETLENGTH))
        << "the text is coloured when it opens";
    EXPECT_NE(memo.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, 0), 0) << "int is a keyword";
    // Every line stays at the base fold level, which shows the lexer records no fold structure.
    for (long line : {0, 1, 2})
        EXPECT_EQ(memo.SendScintilla(QsciScintilla::SCI_GETFOLDLEVEL, line),
                  QsciScintilla::SC_FOLDLEVELBASE)
            << "line " << line;
    // A fold property set on the lexer after the load, followed by a full recolour, must still
    // leave the levels at the base.
    cpp.setFoldComments(true);  // a lexer property set later keeps folding off too
    memo.SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
    EXPECT_EQ(memo.SendScintilla(QsciScintilla::SCI_GETFOLDLEVEL, 0),
              QsciScintilla::SC_FOLDLEVELBASE);
}

// Code that the text's own #if lines leave out is greyed, the text's definitions counted,
// while the #define lines are few; past the limit (each key would rebuild their table)
// nothing is greyed rather than something wrongly. A paste that passes it counts too.
TEST(TSyntaxMemo, GreysLeftOutCodeWhileTheDefinitionsAreFew) {
    using B = QsciScintillaBase;
    const QByteArray text =
        "#define ON 1\n#if ON\nint a;\n#else\nint b;\n#endif\n#if 0\nint c;\n#endif\n";
    QsciLexerCPP cpp;
    TSyntaxMemo memo;
    memo.SetHighlighter(&cpp);
    // Recolours the whole text, finds the word in the bytes, and tests the inactive-style bit of
    // the style at that byte.
    auto greyed = [&](const char* word) {
        memo.SendScintilla(B::SCI_COLOURISE, 0, -1);
        const auto at = memo.Bytes().indexOf(word);
        return (memo.SendScintilla(B::SCI_GETSTYLEAT, (unsigned long)at) &
                QsciLexerCPP::InactiveDefault) != 0;
    };
    struct Case {
        int limit;
        bool a, b, c;
    } const cases[] = {{500, false, true, true}, {1, false, true, true}, {0, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        TSyntaxMemo::TrackedDefinesLimit = c.limit;
        memo.LoadFromFile(writeFile(home() + "a.h", text));
        EXPECT_EQ(greyed("int a"), c.a);
        EXPECT_EQ(greyed("int b"), c.b);
        EXPECT_EQ(greyed("int c"), c.c);
    }

    // The paste adds a second definition, passing the limit of 1, so even the #if 0 block stops
    // being greyed.
    TSyntaxMemo::TrackedDefinesLimit = 1;
    memo.LoadFromFile(writeFile(home() + "a.h", text));
    ASSERT_TRUE(greyed("int c"));
    memo.SendScintilla(B::SCI_DOCUMENTEND);
    QApplication::clipboard()->setText(QStringLiteral("#  define OFF 0\n"));
    memo.paste();
    EXPECT_FALSE(greyed("int c")) << "the second definition came with a paste";
}

TEST(TSyntaxMemo, CaretLineColumnAndLineCount) {
    TSyntaxMemo memo;
    memo.LoadFromFile(writeFile(home() + "a.txt",
                                "first\r\nsecond line\r\n\xC3\xBC"
                                "ber"));
    // The bytes before position 22 are "first\r\n" (7), "second line\r\n" (13) and the two-byte
    // letter (2). CaretLine gives 3 and CaretColumn 2, both counted from one, with one character
    // before the caret. The text has no final break, so it has 3 lines.
    memo.SendScintilla(QsciScintilla::SCI_GOTOPOS, 22ul);  // after the two bytes of the u-umlaut
    EXPECT_EQ(memo.CaretLine(), 3);
    EXPECT_EQ(memo.CaretColumn(), 2) << "columns count characters, not bytes";
    EXPECT_EQ(memo.LineCount(), 3);
}

// Opened plain for its long lines, a document keeps the layout of every line shown (not
// only the caret's), draws in one pass and does not blink, whatever options follow; a
// normal file loaded after it gets the usual view back.
TEST(TSyntaxMemo, LongLinesAreShownTheCheapestWay) {
    using S = QsciScintilla;
    TSyntaxMemo memo;
    memo.SetOption(editor::smoWordWrap, false);
    const QString shortLines = writeFile(home() + "short.txt", "a\nb\n");
    memo.LoadFromFile(shortLines);
    // The usual layout cache, drawing phases and caret period are recorded from a normal load, so
    // the end of the test can check that they return.
    const long cache = memo.SendScintilla(S::SCI_GETLAYOUTCACHE);
    const long phases = memo.SendScintilla(S::SCI_GETPHASESDRAW);
    const long period = memo.SendScintilla(S::SCI_GETCARETPERIOD);
    EXPECT_NE(period, 0);

    // The third argument opens the file plain for its long lines. The margin options set
    // afterwards must not bring back the normal drawing settings.
    memo.LoadFromFile(writeFile(home() + "long.txt", "a\n" + QByteArray(5000, 'x')), nullptr, true);
    memo.SetOption(editor::smoShowRMargin, true);
    memo.SetRightMargin(100);
    EXPECT_EQ(memo.SendScintilla(S::SCI_GETLAYOUTCACHE), S::SC_CACHE_PAGE);
    EXPECT_EQ(memo.SendScintilla(S::SCI_GETPHASESDRAW), S::SC_PHASES_ONE);
    EXPECT_EQ(memo.SendScintilla(S::SCI_GETCARETPERIOD), 0);

    // Loading a normal file after the plain one restores exactly the values recorded at the start.
    memo.LoadFromFile(shortLines);
    EXPECT_EQ(memo.SendScintilla(S::SCI_GETLAYOUTCACHE), cache);
    EXPECT_EQ(memo.SendScintilla(S::SCI_GETPHASESDRAW), phases);
    EXPECT_EQ(memo.SendScintilla(S::SCI_GETCARETPERIOD), period);
}

// An idle editor does no work: the caret stops blinking a while after the last key or
// click, stays shown, and blinks again at the next one.
TEST(TSyntaxMemo, CaretRestsWhenTheUserDoes) {
    using S = QsciScintilla;
    TSyntaxMemo memo;
    memo.show();
    const long period = memo.SendScintilla(S::SCI_GETCARETPERIOD);
    ASSERT_NE(period, 0);
    // The named child timer decides when blinking stops. Shortened to 20 ms, it lets waitUntil see
    // the caret period fall to 0 after a key.
    auto* rest = memo.findChild<QTimer*>("caretBlinkRest");
    ASSERT_TRUE(rest);
    rest->setInterval(20);
    auto type = [&](const QString& text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(&memo, &press);
    };
    // A typed key restores blinking at once, and the text typed before and after the rest is kept
    // whole.
    type("a");
    EXPECT_EQ(memo.SendScintilla(S::SCI_GETCARETPERIOD), period) << "blinks while typed in";
    EXPECT_TRUE(waitUntil([&] { return memo.SendScintilla(S::SCI_GETCARETPERIOD) == 0; }));
    EXPECT_EQ(memo.text(), "a");
    type("b");
    EXPECT_EQ(memo.SendScintilla(S::SCI_GETCARETPERIOD), period);
    EXPECT_EQ(memo.text(), "ab");

    // After a plain load of a long line, even a key leaves the caret period at 0.
    memo.LoadFromFile(writeFile(home() + "long.txt", QByteArray(5000, 'x')), nullptr, true);
    pressKey(memo, Qt::Key_End);
    EXPECT_EQ(memo.SendScintilla(S::SCI_GETCARETPERIOD), 0) << "a long line never blinks";
}

// On a long line the caret's column and the offsets for assistive technology are counted
// over the bytes; they agree with the control's own count everywhere, on both sides of the
// buffer's gap, and the status follows the caret however it moved.
TEST(TSyntaxMemo, ColumnsOnALongLineAgreeWithTheControl) {
    using S = QsciScintilla;
    const QByteArray text = raw("ab\xC3\xA9\n\xE2\x82\xAC \xF0\x9F\x98\x80z\xC3\xBC end\r\nlast");
    const QString file = writeFile(home() + "u.txt", text);
    // The first run uses valid UTF-8, and the second appends byte 0xE9 so the same text is kept
    // 8-bit. Each run loads the file normally and plain, and both must agree.
    for (const char* eightBit : {"", "\xE9"}) {
        SCOPED_TRACE(eightBit);
        TSyntaxMemo normal, plain;
        // Read as UTF-8, the invalid byte keeps the text 8-bit.
        normal.LoadFromFile(writeFile(home() + "u.txt", text + eightBit), nullptr, false, "UTF-8");
        plain.LoadFromFile(writeFile(home() + "u.txt", text + eightBit), nullptr, true, "UTF-8");
        // The gap inside the second line, in both.
        for (TSyntaxMemo* memo : {&normal, &plain}) {
            // Inserting two bytes at 13, inside the second line, leaves Scintilla's buffer gap at
            // 15, right after the insertion, so the positions below lie on both sides of it.
            memo->SendScintilla(S::SCI_INSERTTEXT, 13, "\xC3\xA4");
            ASSERT_EQ(memo->SendScintilla(S::SCI_GETGAPPOSITION), 15);
        }
        const long length = normal.SendScintilla(S::SCI_GETLENGTH);
        // SCI_POSITIONAFTER steps whole characters, so every caret position is visited. At the end
        // it returns the length again, so the loop breaks there rather than repeat it forever.
        for (long pos = 0; pos <= length; pos = normal.SendScintilla(S::SCI_POSITIONAFTER, pos)) {
            SCOPED_TRACE(pos);
            normal.SendScintilla(S::SCI_GOTOPOS, pos);
            plain.SendScintilla(S::SCI_GOTOPOS, pos);
            EXPECT_EQ(plain.CaretColumn(), normal.CaretColumn());
            EXPECT_EQ(plain.TextOffset(pos), normal.TextOffset(pos));
            if (pos == length) break;
        }
        // Counting columns and offsets on the plain memo leaves the gap where the insertion put
        // it.
        EXPECT_EQ(plain.SendScintilla(S::SCI_GETGAPPOSITION), 15) << "the gap stays";
    }

    TSyntaxMemo memo;
    memo.resize(300, 200);
    memo.show();
    memo.LoadFromFile(file, nullptr, true);
    QApplication::processEvents();
    int states = 0;
    // StateChanged is connected only after the load's events are processed, so it counts only what
    // follows the direct SCI_GOTOPOS. That move never passes through the memo's own calls, and
    // after a repaint the memo still reports it.
    QObject::connect(&memo, &TSyntaxMemo::StateChanged, [&] { ++states; });
    memo.SendScintilla(S::SCI_GOTOPOS, 9);
    memo.repaint();
    QApplication::processEvents();
    EXPECT_GT(states, 0) << "a move the control was told of directly";
}

TEST(TSyntaxMemo, BigFilesOpenWithoutWrapAndLargeOnesWithoutColouring) {
    struct Case {
        qint64 largeAt, wrapAt;
        bool large, wrapped, coloured;
    };
    // The file is 2000 bytes. A large-file threshold of 1000 gives large mode, with no wrap and no
    // colouring; a wrap limit of 1000 turns off only wrapping; with both at 1000000 the file is
    // wrapped and coloured. When wrapping is limited, the smoWordWrap option itself is cleared.
    const Case cases[] = {
        {1000, 1'000'000, true, false, false},
        {1'000'000, 1000, false, false, true},
        {1'000'000, 1'000'000, false, true, true},
    };
    QsciLexerCPP cpp;
    for (const Case& c : cases) {
        TSyntaxMemo::LargeFileThreshold = c.largeAt;
        TSyntaxMemo::WrapSizeLimit = c.wrapAt;
        TSyntaxMemo memo;
        memo.show();
        memo.SetHighlighter(&cpp);
        memo.LoadFromFile(writeFile(home() + "big.txt", QByteArray(2000, 'a')));
        EXPECT_EQ(memo.LargeFileMode(), c.large);
        EXPECT_EQ(memo.WrapLimited(), !c.wrapped);
        EXPECT_EQ(memo.wrapMode(), c.wrapped ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
        EXPECT_EQ(memo.Options().testFlag(editor::smoWordWrap), c.wrapped);
        EXPECT_EQ(memo.lexer() != nullptr, c.coloured);
        EXPECT_EQ(memo.Bytes(), QByteArray(2000, 'a'));
    }
}

TEST(TSyntaxMemo, TextStaysFixedPitchWithoutColouring) {
    QsciLexerCPP cpp;
    TSyntaxMemo memo;
    memo.SetHighlighter(&cpp);
    // Colouring first stamps lexer style numbers on the text: one at byte 0 and one at byte 8,
    // inside the comment. Those numbers stay after the lexer is detached.
    memo.setText("int x; // note\n");
    memo.SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
    memo.SetOption(editor::smoSyntaxHighlight, false);
    // The text keeps the style numbers the colouring gave it; each of them, and the
    // default, must now draw in the fixed-pitch font (printing shows it).
    for (long style :
         {long(QsciScintilla::STYLE_DEFAULT), memo.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, 0),
          memo.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, 8)}) {
        // 256 zero bytes leave room for the font name and keep it NUL-terminated, so fromUtf8 can
        // read it from constData.
        const QByteArray family(256, '\0');
        memo.SendScintilla(QsciScintilla::SCI_STYLEGETFONT, style,
                           const_cast<char*>(family.constData()));
        EXPECT_EQ(QString::fromUtf8(family.constData()),
                  QFontDatabase::systemFont(QFontDatabase::FixedFont).family())
            << "style " << style;
    }
}
