// twzip: drives the zip control from the command line, one command per property store or
// action; used by the benchmark and by tests that need the control in a separate process.

#include "engine/ZipControl.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

const char usageText[] =
    "usage: twzip [-e] [-y] [-j WORKERS] COMMAND...\n"
    "  set N VALUE            store VALUE into property N\n"
    "  get N                  print property N\n"
    "  action N               store N into the action property (runs the action)\n"
    "  add ARCHIVE ITEM...    add the items (each quoted into the item list), recursing\n"
    "  delete ARCHIVE NAME... delete the named entries\n"
    "  -e prints events, -y answers yes to questions, -j sets the compressing threads\n"
    "  (default: the machine's cores).\n"
    "The exit status is the result code of the last action.\n";

QString quotedList(const QStringList &items)
{
    QStringList quoted;
    for (const QString &item : items)
        quoted.append(u'"' + item + u'"');
    return quoted.join(u' ');
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    ZipControl control;
    bool events = false;
    int reply = -1;
    while (!args.isEmpty() && args.first().startsWith(u'-')) {
        const QString option = args.takeFirst();
        if (option == u"-e") {
            events = true;
        } else if (option == u"-y") {
            reply = 1;
        } else if (option == u"-j" && !args.isEmpty()) {
            control.setWorkerCount(args.takeFirst().toInt());
        } else {
            std::fputs(usageText, stderr);
            return 2;
        }
    }
    if (events) {
        QObject::connect(&control, &ZipControl::progress, &control, [](int, qint32 percent, int) {
            std::printf("progress %d\n", percent);
            std::fflush(stdout);
        });
        QObject::connect(&control, &ZipControl::entry, &control, [](const QString &name) {
            std::printf("entry %s\n", name.toUtf8().constData());
            std::fflush(stdout);
        });
    }
    QObject::connect(&control, &ZipControl::question, &control, [&](Zip::Question &q) {
        if (events)
            std::printf("question %d %s\n", q.flag, q.message.toUtf8().constData());
        q.reply = reply;
    });
    int result = 0;
    const auto run = [&](int action) {
        control.set(Zip::Action, action);
        result = control.get(Zip::ResultCode).toInt();
    };
    while (!args.isEmpty()) {
        const QString command = args.takeFirst();
        if (command == u"set" && args.size() >= 2) {
            const int number = args.takeFirst().toInt();
            control.set(Zip::Property(number), args.takeFirst());
        } else if (command == u"get" && !args.isEmpty()) {
            const QVariant value = control.get(Zip::Property(args.takeFirst().toInt()));
            std::printf("%s\n", value.toString().toUtf8().constData());
        } else if (command == u"action" && !args.isEmpty()) {
            run(args.takeFirst().toInt());
        } else if ((command == u"add" || command == u"delete") && args.size() >= 2) {
            control.set(Zip::ArchivePath, args.takeFirst());
            control.set(Zip::ItemList, quotedList(args));
            args.clear();
            control.set(Zip::SelectFiles, true);
            control.set(Zip::Recurse, true);
            run(command == u"add" ? Zip::Add : Zip::Delete);
        } else {
            std::fputs(usageText, stderr);
            return 2;
        }
    }
    return result;
}
