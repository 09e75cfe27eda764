// twunzip: drives the unzip control from the command line, one command per property store or
// action, printing what is read and (with -e) the events the control raises; `repair` drives
// the zip control the way the program repairs an archive.

#include "engine/EntryTable.h"
#include "engine/ListingText.h"
#include "engine/UnzipControl.h"
#include "engine/ZipControl.h"
#include "engine/ZipMethodNames.h"

#include <QCoreApplication>
#include <QStringList>

#include <charconv>
#include <cstdio>
#include <string>

namespace {

const char usageText[] =
    "usage: twunzip [-e] [-n] [-j WORKERS] COMMAND...\n"
    "  set N VALUE         store VALUE into property N\n"
    "  get N               print property N\n"
    "  action N            store N into the action property (runs the action)\n"
    "  list ARCHIVE        one line per entry: size, packed, method, date and time, name\n"
    "  extract ARCHIVE DEST  extract every entry into DEST\n"
    "  test ARCHIVE        read and check every entry\n"
    "  repair [--keep-damaged] ARCHIVE  check, and recover when the check fails\n"
    "  -e prints events, -n answers no to overwrite and space questions, -j sets the worker\n"
    "  threads (default: the machine's cores, up to 8).\n"
    "The exit status is the result code of the last action.\n";

void out(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

constexpr std::size_t flushAt = std::size_t(1) << 20;

void appendNumber(std::string &out, qint64 value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, std::size_t(end - digits));
}

// The method's name, or its number when it has none.
void appendMethod(std::string &out, int method)
{
    if (const char *name = zipMethodName(method))
        out += name;
    else
        appendNumber(out, method);
}

void appendUtf8(std::string &out, QStringView text)
{
    const std::size_t start = out.size();
    out.resize(start + std::size_t(text.size()));
    char *p = out.data() + start;
    char16_t seen = 0;
    for (const QChar c : text) {
        seen |= c.unicode();
        *p++ = char(c.unicode());
    }
    if (seen < 0x80)
        return;
    out.resize(start);
    const QByteArray utf8 = text.toUtf8();
    out.append(utf8.constData(), std::size_t(utf8.size()));
}

QString shown(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

class Driver
{
public:
    explicit Driver(bool printEvents, bool overwrite) : overwrite_(overwrite)
    {
        if (printEvents) {
            QObject::connect(
                &control_, &UnzipControl::progress, &control_,
                [](int, qint32 percent, int) { out(QStringLiteral("progress %1").arg(percent)); });
            QObject::connect(
                &control_, &UnzipControl::itemProgress, &control_,
                [](int, qint32 percent, int) { out(QStringLiteral("item %1").arg(percent)); });
        }
        QObject::connect(&control_, &UnzipControl::callback, &control_,
                         [this, printEvents](Unzip::Callback &event) {
                             event.text = QStringLiteral("twunzip");
                             if (event.code == Unzip::CallbackCode::Overwrite ||
                                 event.code == Unzip::CallbackCode::NoSpace)
                                 event.reply = overwrite_ ? 1 : 0;
                             if (printEvents)
                                 out(QStringLiteral("callback %1 %2 reply %3")
                                         .arg(event.code)
                                         .arg(event.arg5)
                                         .arg(event.reply));
                         });
    }

    UnzipControl &control() { return control_; }

    void set(int number, const QVariant &value) { control_.set(Unzip::Property(number), value); }

    int action(int code)
    {
        control_.set(Unzip::Action, code);
        return result();
    }

    int result() const { return int(control_.get(Unzip::ResultCode).toLongLong()); }

    // From the control's table: the lines are made in one buffer and written in large blocks,
    // with no property read or string per field.
    int list(const QString &archive)
    {
        set(Unzip::ArchivePath, archive);
        if (const int code = action(Unzip::Count))
            return code;
        const std::shared_ptr<const EntryTable> table = control_.entryTable();
        if (!table)
            return UnzipCodeSuccess;
        std::string lines;
        lines.reserve(flushAt + 0x20000);
        for (qsizetype i = 0; i < table->size(); ++i) {
            appendNumber(lines, table->uncompressedSize(i));
            lines += '\t';
            appendNumber(lines, table->compressedSize(i));
            lines += '\t';
            appendMethod(lines, table->method(i));
            lines += '\t';
            const std::size_t date = lines.size();
            lines.resize(date + dosDateTimeLength);
            writeDosDateTime(lines.data() + date, table->dosDate(i), table->dosTime(i));
            lines += '\t';
            appendUtf8(lines, table->storedName(i));
            lines += '\n';
            if (lines.size() >= flushAt) {
                std::fwrite(lines.data(), 1, lines.size(), stdout);
                lines.clear();
            }
        }
        std::fwrite(lines.data(), 1, lines.size(), stdout);
        return UnzipCodeSuccess;
    }

    int extract(const QString &archive, const QString &destination, bool test)
    {
        set(Unzip::ArchivePath, archive);
        set(Unzip::Destination, destination);
        set(Unzip::EntrySpec, QStringLiteral("*.*"));
        set(Unzip::AllSelected, true);
        set(Unzip::CurrentOnly, false);
        set(Unzip::TestMode, test);
        if (const int code = action(Unzip::Count))
            return code;
        return action(Unzip::Extract);
    }

private:
    static constexpr int UnzipCodeSuccess = 0;
    UnzipControl control_;
    bool overwrite_;
};

QString reasonName(DamageReason reason)
{
    switch (reason) {
    case DamageReason::BadCrc:
        return QStringLiteral("badcrc");
    case DamageReason::CutShort:
        return QStringLiteral("cutshort");
    case DamageReason::BadData:
        return QStringLiteral("baddata");
    case DamageReason::MissingVolume:
        return QStringLiteral("missingvolume");
    case DamageReason::UnknownMethod:
        return QStringLiteral("unknownmethod");
    }
    return QStringLiteral("unknown");
}

// As the program repairs: a strict first pass, and the recovery only when that one fails.
int repair(const QString &archive, bool keepDamaged, int workers, bool printEvents)
{
    using namespace Zip;
    ZipControl dz;
    if (workers > 0)
        dz.setWorkerCount(workers);
    if (printEvents)
        QObject::connect(&dz, &ZipControl::progress, &dz, [](int, qint32 percent, int) {
            out(QStringLiteral("progress %1").arg(percent));
        });
    dz.set(ArchivePath, archive);
    dz.set(KeepDamaged, keepDamaged);
    dz.set(RepairFirst, true);
    dz.set(Action, Add);
    if (dz.get(ResultCode).toInt() != 0) {
        dz.set(RepairSecond, true);
        dz.set(Action, Add);
    }
    const RepairOutcome outcome = dz.lastRepair();
    out(QStringLiteral("recovered %1").arg(outcome.recovered));
    out(QStringLiteral("unchecked %1").arg(outcome.unchecked));
    for (const DamagedEntry &entry : outcome.damaged)
        out(QStringLiteral("damaged %1: %2").arg(entry.name, reasonName(entry.reason)));
    if (!outcome.originalKeptAs.isEmpty())
        out(QStringLiteral("original kept as %1").arg(outcome.originalKeptAs));
    return dz.get(ResultCode).toInt();
}

bool toNumber(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

int usage(const char *problem)
{
    std::fprintf(stderr, "twunzip: %s\n%s", problem, usageText);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);

    QStringList args = app.arguments().mid(1);
    bool printEvents = false, overwrite = true;
    int workers = 0;
    while (!args.isEmpty() && args.first().startsWith(u'-')) {
        const QString option = args.takeFirst();
        if (option == u"-e")
            printEvents = true;
        else if (option == u"-n")
            overwrite = false;
        else if (option == u"-j" && !args.isEmpty() && toNumber(args.takeFirst(), &workers) &&
                 workers > 0)
            continue;
        else
            return usage("unknown option");
    }
    if (args.isEmpty())
        return usage("no command");

    Driver driver(printEvents, overwrite);
    if (workers > 0)
        driver.control().setWorkerCount(workers);

    int status = 0;
    while (!args.isEmpty()) {
        const QString command = args.takeFirst();
        auto need = [&](qsizetype n) { return args.size() >= n; };
        int number = 0;
        if (command == u"set" && need(2)) {
            if (!toNumber(args.takeFirst(), &number))
                return usage("property number expected");
            driver.set(number, args.takeFirst());
        } else if (command == u"get" && need(1)) {
            if (!toNumber(args.takeFirst(), &number))
                return usage("property number expected");
            out(shown(driver.control().get(Unzip::Property(number))));
        } else if (command == u"action" && need(1)) {
            if (!toNumber(args.takeFirst(), &number))
                return usage("action code expected");
            status = driver.action(number);
        } else if (command == u"list" && need(1)) {
            status = driver.list(args.takeFirst());
        } else if (command == u"extract" && need(2)) {
            const QString archive = args.takeFirst();
            status = driver.extract(archive, args.takeFirst(), false);
        } else if (command == u"test" && need(1)) {
            status = driver.extract(args.takeFirst(), QString(), true);
        } else if (command == u"repair" && need(1)) {
            const bool keep = args.first() == u"--keep-damaged";
            if (keep)
                args.removeFirst();
            if (!need(1))
                return usage("archive expected");
            status = repair(args.takeFirst(), keep, workers, printEvents);
        } else {
            return usage("unknown command or missing argument");
        }
    }
    std::fflush(stdout);
    return status;
}
