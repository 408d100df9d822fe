// halvix-log: the log table work of the station for scripts and measuring.
#include "config/file/ConfigFile.h"
#include "core/UtcTexts.h"
#include "log/AdifExport.h"
#include "log/AdifImport.h"
#include "log/CabrilloExport.h"
#include "log/LogTable.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cstdio>

namespace {

// The defaults and refusals described here are carried out in the branches of main below, one for
// each command. A change to a branch has to be matched in this text by hand.
const char* const kHelp = "Usage: halvix-log COMMAND FILE [options]\n"
                          "\n"
                          "Works on a Halvix log table (a dBase .dbf file) without the station.\n"
                          "\n"
                          "Commands:\n"
                          "  create FILE            create an empty log table; refuses an existing file\n"
                          "  add FILE --call C --band B [--date yyyy/mm/dd] [--time hhmm] [--mode M]\n"
                          "           [--rx R] [--tx T] [--power P] [--comments X]\n"
                          "           [--qsl-sent S] [--qsl-rcvd R] [--sync]\n"
                          "                         log one contact; date and time default to UTC now;\n"
                          "                         the call is upper-cased and every value is cut to\n"
                          "                         its field width; --sync writes it to the disk\n"
                          "                         before returning (as \"Write Log to disk\")\n"
                          "  find FILE CALL [--band B]\n"
                          "                         print the rows of CALL (on band B when given);\n"
                          "                         exit 0 when worked, 1 when not\n"
                          "  list FILE [--order date|call]\n"
                          "                         print every row, fields separated by tabs, in date\n"
                          "                         order (the default) or call order\n"
                          "  check FILE             read the whole table; exit 0 when it seems fine,\n"
                          "                         1 when it contains errors\n"
                          "  pack FILE              remove deleted rows (needs the table to itself)\n"
                          "  clear FILE             remove every row (needs the table to itself)\n"
                          "  cabrillo FILE OUT [--version 2|3] [--ini INI] [--call CALL]\n"
                          "                         write the log as a Cabrillo file OUT (refused when\n"
                          "                         OUT exists). The station directory is the one that\n"
                          "                         holds FILE: the header values come from its\n"
                          "                         Cabrillo.ini and soapbox.txt (or INI and the\n"
                          "                         soapbox.txt beside it), the own call from its\n"
                          "                         Halvix.ini (MyCallsign) unless --call is given;\n"
                          "                         the version is the one last chosen in the dialog\n"
                          "                         (2.0 without one) unless --version is given\n"
                          "  export-adif FILE OUT [--call CALL]\n"
                          "                         write every row as an ADIF file OUT (replaced when\n"
                          "                         it exists) and print the number written; the own\n"
                          "                         call in its header is --call, else MyCallsign from\n"
                          "                         the Halvix.ini beside FILE\n"
                          "  import-adif FILE IN [--digipan]\n"
                          "                         append the QSOs of the ADIF file IN (a Digipan log\n"
                          "                         with --digipan) to the log and print the numbers\n"
                          "                         imported and refused; a damaged record stops the\n"
                          "                         import (the records before it stay) and exits 2\n"
                          "  help                   this text\n"
                          "\n"
                          "Fields: DATE TIME BAND CALL RX TX MODE POWER S R COMMENTS.\n"
                          "Exit codes: 0 success, 1 not worked / contains errors, 2 any error.\n";

// Messages go to the terminal: information to standard output, warnings and
// errors to standard error. The command itself is the operator's "yes".
class TerminalPrompter final : public Prompter {
public:
    // Standard output also carries the rows of list and find, so warnings and errors are kept off
    // it. Text is converted to the terminal's own encoding here, unlike the rows, which go out as
    // raw bytes.
    void show(Kind kind, const QString& text) override
    {
        std::FILE* out = kind == Kind::Information ? stdout : stderr;
        std::fprintf(out, "%s\n", text.toLocal8Bit().constData());
    }
    // Nobody is there to be asked, so a question put to this prompter while a command runs is
    // answered yes at once. This includes questions that could come up before rows are removed.
    bool ask(const QString&) override { return true; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override
    {
        // An empty optional means that no text was given, so a caller has to cope without one;
        // nothing here waits on standard input.
        return std::nullopt;
    }
};

// Wrong use shares exit code 2 with all other errors. That leaves 1 free to mean "not worked" or
// "contains errors", which scripts test for.
int usage(const char* why)
{
    std::fprintf(stderr, "halvix-log: %s\nTry 'halvix-log help'.\n", why);
    return 2;
}

// The bytes are written as they are, by length and without a change of encoding, so what the table
// holds reaches the output unaltered.
void printLine(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Kept as bytes and not decoded, as the log fields are filled from byte arrays. Only what is
    // used as a path, and the call for cabrillo, is turned into a QString later.
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args << QByteArray(argv[i]);
    if (args.isEmpty())
        return usage("no command");
    // The command word is taken off first, so from here on positional[0] is FILE for every
    // command.
    const QByteArray command = args.takeFirst();
    if (command == "help" || command == "--help" || command == "-h") {
        std::fputs(kHelp, stdout);
        return 0;
    }

    // Positional arguments, then --name value options (--sync takes none).
    QList<QByteArray> positional;
    // A repeated option replaces the earlier one: with "--band 20 --band 40" only 40 is left.
    QHash<QByteArray, QByteArray> options;
    for (int i = 0; i < args.size(); ++i) {
        // Options and positional arguments may be mixed in any order. A single dash does not make
        // an option, so "-x" would be taken as a positional argument.
        if (args[i].startsWith("--")) {
            const QByteArray name = args[i].mid(2);
            if (name == "help") {
                std::fputs(kHelp, stdout);
                return 0;
            }
            // Switches without a value. The "1" is only a filler, since the code below asks with
            // contains(). A new switch has to be named here, or it would swallow the argument
            // after it.
            if (name == "sync" || name == "digipan") {
                options.insert(name, "1");
                continue;
            }
            if (i + 1 >= args.size())
                return usage(("option --" + name + " needs a value").constData());
            // The next argument is taken whatever it looks like, so a value may itself begin with
            // dashes. It also means that "--call --band 20" sets call to "--band" and leaves 20 as
            // a positional argument.
            options.insert(name, args[++i]);
        } else {
            positional << args[i];
        }
    }
    // The parser above accepts any name after "--". Each command therefore checks the collected
    // options against its own list, so that a misspelt one is refused before the log is opened
    // instead of being ignored.
    auto allowOnly = [&](std::initializer_list<const char*> allowed) {
        for (auto it = options.cbegin(); it != options.cend(); ++it) {
            bool ok = false;
            for (const char* a : allowed)
                ok = ok || it.key() == a;
            if (!ok)
                return false;
        }
        return true;
    };
    // Comes before the command word is looked at, so an unknown command without a FILE is told
    // about the missing FILE first.
    if (positional.isEmpty())
        return usage("no FILE given");
    const QString file = QString::fromLocal8Bit(positional[0]);

    TerminalPrompter prompter;
    SystemClock clock;
    // Built for every command, but the table is opened later by openLog(), after the arguments are
    // checked. The prompter and the clock are declared before it and so outlive it.
    LogBook book(prompter, clock, QDir::currentPath());

    if (command == "create") {
        if (positional.size() != 1 || !options.isEmpty())
            return usage("create takes only FILE");
        QString base = file;
        // FILE may be given with or without the extension, in any case: "Home.DBF" and "Home" both
        // give the base "Home", which is what createLogTable takes.
        if (base.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive))
            base.chop(4);
        const QFileInfo info(base + QStringLiteral(".dbf"));
        // The test goes through the book's logPath(), the same lookup that gives the station
        // directory in the exports below, and it has to come before createLogTable so that an
        // existing log is refused and not written over.
        if (QFileInfo::exists(book.logPath(info.filePath()))) {
            prompter.error(info.filePath() + QStringLiteral(" exists"));
            return 2;
        }
        QString error;
        if (!logtable::createLogTable(base, &error)) {
            prompter.error(QStringLiteral("Writing to ") + info.filePath() + QStringLiteral(": ") + error);
            return 2;
        }
        return 0;
    }

    if (command == "add") {
        if (positional.size() != 1
            || !allowOnly({ "call", "band", "date", "time", "mode", "rx", "tx", "power", "comments",
                "qsl-sent", "qsl-rcvd", "sync" }))
            return usage("add: unknown argument");
        // Trimmed and upper-cased before the tests, so "  " counts as no call and "test" is
        // refused like "TEST".
        const QByteArray call = options.value("call").trimmed().toUpper();
        if (call.isEmpty()) {
            prompter.error(QStringLiteral("No callsign entered"));
            return 2;
        }
        if (call == "TEST") {
            prompter.error(QStringLiteral("TEST is not a valid callsign"));
            return 2;
        }
        // Only the presence of the option is tested, so an explicitly empty band gets through
        // here.
        if (!options.contains("band"))
            return usage("add needs --band");
        // Set before the log is opened and the row written, so that the choice is in force for
        // both.
        book.settings().writeLogToDisk = options.contains("sync");
        if (!book.openLog(file))
            return 2;
        // The time is read once and used for both fields. Two readings around midnight could pair
        // the old date with a time of the new day.
        const QDateTime now = clock.utcNow();
        TQsoRecord& q = book.current;
        // Starts from an empty record, so a field that is not given on the command line cannot
        // keep a value the book had in it.
        q = TQsoRecord {};
        // A date or time given by the user is passed on as typed; the form shown in the help is
        // not checked here.
        q.date = options.value("date", UtcTexts::date(now));
        q.time = options.value("time", UtcTexts::time(now));
        q.call = call;
        q.band = options.value("band");
        q.mode = options.value("mode");
        q.reportReceived = options.value("rx");
        q.reportSent = options.value("tx");
        q.power = options.value("power");
        q.comments = options.value("comments");
        q.qslSent = options.value("qsl-sent", "-");
        q.qslReceived = options.value("qsl-rcvd", "-");
        return book.writeRow() ? 0 : 2;
    }

    if (command == "find") {
        if (positional.size() != 2 || !allowOnly({ "band" }))
            return usage("find takes FILE CALL [--band B]");
        if (!book.openLog(file))
            return 2;
        // A longer call has to be cut the same way before it is compared, or it could never equal
        // the stored value: "Q1ABC/MOBILE" is looked up as "Q1ABC/MOBI".
        const QByteArray call = positional[1].trimmed().toUpper().left(10); // as the CALL field holds it
        const bool sameBand = options.contains("band");
        const QByteArray band = options.value("band");
        // This answer alone decides the exit code. The walk below only prints, so a script that
        // wants a yes or no can ignore the output.
        const bool worked = book.workedBefore(
            call, band, sameBand ? LogBook::BandRule::SameBand : LogBook::BandRule::AnyBand);
        if (worked) {
            auto& t = book.table();
            // The call order puts all rows of one call next to each other. That is what allows the
            // walk to start at the first match and stop at the first row with another call instead
            // of reading the whole table.
            t.setTag(logtable::kCallTag);
            if (t.seekExact(call))
                t.walkWhile(
                    [&](const dbf::RecordView& v) { return v.value(logtable::Call).trimmed() == call; },
                    [&](const dbf::RecordView& v) {
                        // The band is tested here and not in the condition that keeps the walk
                        // going: a row on another band is skipped, but rows further on may still
                        // match.
                        if (!sameBand || v.value(logtable::Band) == band)
                            printLine(logtable::rowText(t));
                    });
        }
        return worked ? 0 : 1;
    }

    if (command == "list") {
        if (positional.size() != 1 || !allowOnly({ "order" }))
            return usage("list takes FILE [--order date|call]");
        // Checked before the log is opened, so a wrong word is reported as wrong use and not as a
        // trouble of the log.
        const QByteArray order = options.value("order", "date");
        if (order != "date" && order != "call")
            return usage("--order is date or call");
        if (!book.openLog(file))
            return 2;
        // Each order needs its index. Without this test the rows could come out in some other
        // order than the one asked for, with nothing to show it.
        if (!book.setOrder(order == "call" ? LogBook::Order::Call : LogBook::Order::Date)) {
            prompter.error(QStringLiteral("Old log, not indexed"));
            return 2;
        }
        auto& t = book.table();
        // An empty table makes first() return false, so nothing is printed and the exit code is
        // still 0.
        for (bool ok = t.first(); ok; ok = t.next())
            printLine(logtable::rowText(t));
        return 0;
    }

    if (command == "check") {
        if (positional.size() != 1 || !options.isEmpty())
            return usage("check takes only FILE");
        if (!book.openLog(file)) {
            // For this command a log that cannot be opened is a finding and not a failure, so it
            // returns 1 where the others return 2.
            prompter.warning(QFileInfo(file).fileName() + QStringLiteral(" contains errors"));
            return 1;
        }
        return book.testIntegrity() ? 0 : 1;
    }

    if (command == "pack" || command == "clear") {
        if (positional.size() != 1 || !options.isEmpty())
            return usage("pack and clear take only FILE");
        if (!book.openLog(file))
            return 2;
        // The two differ only in the book's method, and both report through the prompter, which
        // answers yes to any question.
        return (command == "pack" ? book.pack() : book.clearAllRecords()) ? 0 : 2;
    }

    if (command == "cabrillo") {
        if (positional.size() != 2 || !allowOnly({ "version", "ini", "call" }))
            return usage("cabrillo takes FILE OUT [--version 2|3] [--ini INI] [--call CALL]");
        // Taken from the resolved path of the log and made absolute, so the settings are looked
        // for beside the log and not in the directory the program was started from.
        const QString stationDir = QFileInfo(book.logPath(file)).absolutePath();
        QString call = QString::fromLocal8Bit(options.value("call")).trimmed().toUpper();
        // With --call the configuration is not read at all, so a missing or damaged Halvix.ini
        // does not matter then.
        if (!options.contains("call")) {
            const QString config = resolveStationFile(stationDir, QStringLiteral("Halvix.ini"));
            // Cabrillo needs an own call, so a missing configuration ends the run here. The ADIF
            // export below treats the same case more mildly.
            if (!QFileInfo::exists(config)) {
                prompter.error(config + QStringLiteral(" does not exist: give the own call with --call"));
                return 2;
            }
            Settings settings;
            const ConfigResult read = readConfiguration(config, settings);
            if (!read.ok) {
                prompter.error(read.message);
                return 2;
            }
            call = QString::fromLatin1(settings.myCallsign).trimmed().toUpper();
        }
        // Catches both an empty --call and a configuration in which MyCallsign is blank.
        if (call.isEmpty())
            return usage("no own call");
        QString ini = cabrillo::settingsPath(stationDir);
        if (options.contains("ini")) {
            ini = QString::fromLocal8Bit(options.value("ini"));
            // An INI named by the user has to exist. The default path is not tested here but
            // handed to loadSettings as it is.
            if (!QFileInfo::exists(ini)) {
                prompter.error(ini + QStringLiteral(" does not exist"));
                return 2;
            }
        }
        // Follows the INI actually used, so with --ini the soapbox text is looked for beside that
        // file and no longer beside the log.
        const QString soapbox
            = resolveStationFile(QFileInfo(ini).absolutePath(), QLatin1String(cabrillo::kSoapboxFile));
        CabrilloSettings s = cabrillo::initialSettings(call);
        QString problem;
        if (!cabrillo::loadSettings(ini, soapbox, s, &problem)) {
            prompter.error(problem);
            return 2;
        }
        // Set again after loading, so that a call read from the INI cannot take the place of the
        // one worked out above.
        s.myCall = call;
        // Also applied after loading, since loadSettings may have set the version last chosen; the
        // option has to win over it.
        if (options.contains("version")) {
            const QByteArray v = options.value("version");
            if (v == "2" || v == "2.0")
                s.version = cabrillo::Version::V2;
            else if (v == "3" || v == "3.0")
                s.version = cabrillo::Version::V3;
            else
                return usage("--version is 2 or 3");
        }
        const QString out = QString::fromLocal8Bit(positional[1]);
        // Tested before the log is opened, so an existing file costs no work and is not touched.
        if (QFileInfo::exists(out)) {
            prompter.error(out + QStringLiteral(" exists"));
            return 2;
        }
        if (!book.openLog(file))
            return 2;
        return cabrillo::exportLog(out, book, s, false, prompter) ? 0 : 2;
    }

    if (command == "export-adif") {
        if (positional.size() != 2 || !allowOnly({ "call" }))
            return usage("export-adif takes FILE OUT [--call CALL]");
        QByteArray call = options.value("call").trimmed().toUpper();
        // Only when the option is absent is the configuration asked. An explicit empty --call
        // therefore stays empty and is passed to the export like that.
        if (!options.contains("call")) {
            const QString stationDir = QFileInfo(book.logPath(file)).absolutePath();
            const QString config = resolveStationFile(stationDir, QStringLiteral("Halvix.ini"));
            // Without a Halvix.ini the call simply stays empty and the export goes on. One that is
            // there but cannot be read does stop it, so that a damaged configuration is not passed
            // over in silence.
            if (QFileInfo::exists(config)) {
                Settings settings;
                const ConfigResult read = readConfiguration(config, settings);
                if (!read.ok) {
                    prompter.error(read.message);
                    return 2;
                }
                call = settings.myCallsign.trimmed().toUpper();
            }
        }
        if (!book.openLog(file))
            return 2;
        adif::ExportResult result;
        if (!adif::exportLog(book, call, prompter, QString::fromLocal8Bit(positional[1]), &result))
            return 2;
        // The count goes to standard output as the one line of result. The cast makes the argument
        // fit %lld whatever integer type the count has.
        std::printf("%lld written\n", static_cast<long long>(result.records));
        return 0;
    }

    if (command == "import-adif") {
        if (positional.size() != 2 || !allowOnly({ "digipan" }))
            return usage("import-adif takes FILE IN [--digipan]");
        if (!book.openLog(file))
            return 2;
        const AdifSource source = options.contains("digipan") ? AdifSource::Digipan : AdifSource::Adif;
        // An empty result means the import could not begin, so there is no job to finish.
        auto job = adif::ImportJob::start(book, source, QString::fromLocal8Bit(positional[1]));
        if (!job)
            return 2;
        // The job is run through in one go here. finish() is called however the run ended, and the
        // state is read after it, so the exit code reflects the whole import.
        job->runToEnd();
        job->finish();
        // Any other end state gives 2. Records appended before the stop stay in the log, so
        // running the same file again would offer them a second time.
        return job->state() == adif::ImportJob::State::Finished ? 0 : 2;
    }

    // Reached when no branch above matched, as each of them returns. By now the options have been
    // parsed, so a mistake in those is reported before an unknown command.
    return usage("unknown command");
}
