#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdlib>

// Real C headers for the benchmarks: the system's own (/usr/include and its linux/ folder,
// thousands of #define lines among declarations and comments), else generated ones of
// that shape on a machine without them.

// The system's headers, in name order.
inline QStringList systemHeaders() {
    QStringList files;
    for (const char* folder : {"/usr/include", "/usr/include/linux"}) {
        const QDir dir(QString::fromLatin1(folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.h")}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    return files;
}

// A header of about 12 KiB in the shape of a kernel one: a guard, a comment, a structure,
// and a run of #define lines, some of them tested.
inline QByteArray generatedHeader(int n) {
    QByteArray text = QStringLiteral(
                          "/* Generated header %1: constants of a device. */\n"
                          "#ifndef _GEN_HEADER_%1_H\n#define _GEN_HEADER_%1_H\n\n"
                          "#include <linux/types.h>\n\n"
                          "struct gen_device_%1 {\n\t__u32 flags;\n\t__u64 base;\n};\n\n")
                          .arg(n)
                          .toUtf8();
    for (int i = 0; text.size() < 12000; ++i) {
        text += QStringLiteral("#define GEN_%1_REGISTER_%2\t0x%3\t/* register %2 */\n")
                    .arg(n)
                    .arg(i)
                    .arg(i * 16, 4, 16, QChar('0'))
                    .toUtf8();
        if (i % 40 == 39)
            text += QStringLiteral("#ifdef GEN_%1_REGISTER_%2\n#define GEN_%1_LAST %2\n#endif\n")
                        .arg(n)
                        .arg(i)
                        .toUtf8();
    }
    return text + "\n#endif\n";
}

// count headers, copied into folder (so that nothing the benchmark does can touch the
// system's), spread evenly over the system's; generated ones where it has too few.
inline QStringList copyHeaders(const QString& folder, int count) {
    const QStringList system = systemHeaders();
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/header%1.h").arg(i, 3, 10, QChar('0'));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) std::abort();
        QByteArray text;
        if (system.size() >= count) {
            QFile in(system[qsizetype(i) * system.size() / count]);
            if (in.open(QIODevice::ReadOnly)) text = in.readAll();
        }
        out.write(text.isEmpty() ? generatedHeader(i) : text);
        files << path;
    }
    return files;
}

// One file of all the system's headers one after another (about 9 MiB and 35 000 #define
// lines on the development machine), or of generated ones when it has less than 4 MiB.
inline QString concatenatedHeaders(const QString& path) {
    QByteArray all;
    for (const QString& header : systemHeaders()) {
        QFile in(header);
        if (in.open(QIODevice::ReadOnly)) all += in.readAll();
    }
    for (int n = 0; all.size() < (4 << 20); ++n) all += generatedHeader(n);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(all) != all.size()) std::abort();
    return path;
}
