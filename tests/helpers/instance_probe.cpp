// Starts a SingleInstance the way the program does, for the multi-process tests.
//   instance_probe [--wait MS] [--receipt MS] FILE...
// Prints "PRIMARY" and then, for each batch handed over, "BATCH <count>" followed by one
// "FILE <percent-encoded UTF-8 name>" line per name, until killed. Otherwise prints
// "HANDEDOVER" (exit 0), "TIMEDOUT" (exit 2) or "FAILED <why>" (exit 3).
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int waitMs = 10000;
    if (args.size() >= 2 && args.front() == "--wait") {
        waitMs = args.at(1).toInt();
        args = args.mid(2);
    }
    int receiptMs = platform::SingleInstance::kReceiptMs;
    if (args.size() >= 2 && args.front() == "--receipt") {
        receiptMs = args.at(1).toInt();
        args = args.mid(2);
    }

    platform::SingleInstance instance;
    QObject::connect(&instance, &platform::SingleInstance::FilesReceived,
                     [](const QStringList& files) {
                         say("BATCH " + QByteArray::number(files.size()));
                         for (const QString& file : files)
                             say("FILE " + file.toUtf8().toPercentEncoding("/"));
                     });
    switch (instance.Start(platform::SingleInstance::AbsoluteArguments(args), waitMs, receiptMs)) {
        case platform::SingleInstance::Outcome::Primary:
            say("PRIMARY");
            return app.exec();
        case platform::SingleInstance::Outcome::HandedOver:
            say("HANDEDOVER");
            return 0;
        case platform::SingleInstance::Outcome::TimedOut:
            say("TIMEDOUT");
            return 2;
        case platform::SingleInstance::Outcome::Failed:
            say("FAILED " + instance.ErrorString().toUtf8());
            return 3;
    }
    return 3;
}
