// halvix-ctl: drives a running station over the session bus, for scripts and
// the end-to-end tests. One command a run; the exit code says how it went.
#include "automation/BusNames.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

// These travel as plain ints: each run function returns one and main hands it on as the exit
// status. In between, anything but kOk means the reason has already been printed, so a caller just
// returns it without adding a message. The numbers are repeated in kHelp and scripts branch on
// them.
enum Exit {
    kOk = 0,
    kRefused = 1, // the station answered no
    kUnreachable = 2, // no station to ask
    kUsage = 64,
};

// The longest wait for one reply. failure() divides it by 1000 for its message, so 10000 reads as
// "within 10 s"; kHelp spells out the same 10 s by hand and has to change with it.
constexpr int kCallTimeoutMs = 10000;
// Guards memory only: the station itself refuses text longer than it takes.
constexpr qint64 kMaxInput = 8 * 1024 * 1024;

// Written with fputs, not as a format string, so a percent sign needs no doubling. The commands,
// exit codes and time limit in it are typed by hand and have to be kept in step with kCommands,
// Exit and kCallTimeoutMs.
const char kHelp[]
    = "Usage: halvix-ctl [--name NAME] COMMAND [ARGUMENTS]\n"
      "\n"
      "Drives a running Halvix station over the session bus: its windows, menu actions,\n"
      "buttons, edits, grids and prompts, named as the station names them.\n"
      "\n"
      "Options:\n"
      "  --name NAME          the station's bus name (default org.halvix.Station; a station\n"
      "                       started with 'halvix --dbus-name NAME' answers there)\n"
      "  -h, --help           this text\n"
      "\n"
      "Commands:\n"
      "  trigger NAME         activate the enabled action, or click the enabled button, NAME:\n"
      "                       an object name, the text as shown (\"Show DXCluster window\") or a\n"
      "                       menu path (\"Menu>Item\")\n"
      "  set NAME TEXT        give the control NAME this text (a check box \"true\"/\"false\";\n"
      "                       a grid \"ROW\" or \"ROW,COLUMN\", from 0: a double click there)\n"
      "  text NAME            print the text of the control NAME (a grid: its rows, fields\n"
      "                       separated by tabs)\n"
      "  picture NAME FILE    save a PNG picture of the shown window or control NAME\n"
      "  windows              print the open windows, \"name<TAB>caption\" a line\n"
      "  prompts              print the open message boxes and dialogs, \"title<TAB>text\" a\n"
      "                       line, the topmost last\n"
      "  answer BUTTON [TEXT] answer the topmost prompt with BUTTON (\"Yes\", \"OK\", \"Open\"...);\n"
      "                       TEXT for an input box, a file path for a file dialog, a\n"
      "                       colour as #rrggbb for a colour dialog\n"
      "  state                print the station's state (a JSON object on one line)\n"
      "  transmit TEXT        type TEXT into the transmit window, key by key (a line end is\n"
      "                       the Enter key)\n"
      "  watch                print what the station reports, a line each, until interrupted:\n"
      "                       \"LineReceived<TAB>line\", \"StateChanged<TAB>json\",\n"
      "                       \"ContactLogged<TAB>ADIF record\"\n"
      "\n"
      "A TEXT of \"-\" is read from standard input. Text is UTF-8; the station takes the\n"
      "characters of Latin-1 only.\n"
      "\n"
      "Exit codes:\n"
      "  0   done\n"
      "  1   the station answered no (no such enabled control, text refused...), or the\n"
      "      text is not valid UTF-8; nothing was changed\n"
      "  2   no station reachable (no session bus, the name not on the bus, no answer\n"
      "      within 10 s), or the station left the bus while watching\n"
      "  64  wrong use of the command line\n"
      "\n"
      "Example:\n"
      "  halvix --station-dir ~/station --dbus-name org.halvix.Home &\n"
      "  halvix-ctl --name org.halvix.Home state\n"
      "  halvix-ctl --name org.halvix.Home watch &\n"
      "  halvix-ctl --name org.halvix.Home trigger Logbook\n"
      "  halvix-ctl --name org.halvix.Home set \"TFormLog>ComboBoxcall\" Q1ABC\n"
      "  halvix-ctl --name org.halvix.Home set ComboBand 20\n"
      "  halvix-ctl --name org.halvix.Home trigger ButtonLogQso\n"
      "  echo 'CQ CQ de Q8DEM' | halvix-ctl --name org.halvix.Home transmit -\n"
      "  halvix-ctl --name org.halvix.Home text DBGrid1\n";

// Everything meant for a person goes through here to standard error, which leaves standard output
// to the results a script reads.
void say(const QString& message)
{
    std::fprintf(stderr, "halvix-ctl: %s\n", message.toUtf8().constData());
}

// Returns the exit code as well as printing, so that main can leave with one "return usage(...)"
// at each point where the command line is wrong.
int usage(const QString& why)
{
    say(why);
    std::fputs("Usage: halvix-ctl [--name NAME] trigger NAME | set NAME TEXT | text NAME | windows |\n"
               "                  prompts | answer BUTTON [TEXT] | state | transmit TEXT | watch\n"
               "Try 'halvix-ctl --help'.\n",
        stderr);
    return kUsage;
}

// The length is passed on, so a null character inside the text does not cut it short. The flush
// matters for watch: into a pipe or file, stdio would otherwise hold the lines back until its
// buffer fills.
void print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Strict: one bad byte and the whole text is refused, nothing replaced.
std::optional<QString> fromUtf8(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // piece: a lone first byte of a two-byte character is refused. ConvertInitialBom keeps a
    // leading byte order mark as a character, so the text goes on as it was given.
    QStringDecoder decode(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decode(bytes);
    // The decoding happens when the result is turned into the QString above, so the error can be
    // asked for only after that line.
    if (decode.hasError())
        return std::nullopt;
    return text;
}

// Holds the station's bus name and the session bus connection for one run. The one-shot commands
// go through call(), which turns each way a call can fail into a printed reason and an exit code;
// watch takes bus() and service() instead and subscribes by itself.
class Session {
public:
    explicit Session(QString service)
        : service_(std::move(service))
        , bus_(QDBusConnection::sessionBus())
    {
    }

    const QDBusConnection& bus() const { return bus_; }
    const QString& service() const { return service_; }

    // Empty when the bus is there, else the line that says why not.
    QString busProblem() const
    {
        if (bus_.isConnected())
            return {};
        return QStringLiteral("no session bus (%1)").arg(bus_.lastError().message());
    }

    // Calls the station. On success the exit code is kOk and `value` holds
    // the first returned value; otherwise the reason is already said.
    int call(const char* method, const QVariantList& args, const char* signature, QVariant& value)
    {
        // Tested before a message is built, so a missing bus gets its own wording instead of
        // passing through failure() as a failed call.
        if (const QString problem = busProblem(); !problem.isEmpty()) {
            say(problem);
            return kUnreachable;
        }
        QDBusMessage message
            = QDBusMessage::createMethodCall(service_, QString::fromLatin1(busnames::kObjectPath),
                QString::fromLatin1(busnames::kInterface), QString::fromLatin1(method));
        message.setArguments(args);
        // A station is started by its operator, never by the bus.
        message.setAutoStartService(false);
        // Block waits without running an event loop, which suits commands that return before main
        // ever starts one.
        const QDBusMessage reply = bus_.call(message, QDBus::Block, kCallTimeoutMs);
        if (reply.type() == QDBusMessage::ErrorMessage)
            return failure(reply);
        // The signature has to match exactly, for example "b" for a yes/no or "as" for a list.
        // Some other program that owns the name could answer with another type, and converting
        // that would quietly give false or an empty text, so it counts as no station.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String(signature)) {
            say(QStringLiteral("%1 answered %2 with something not a station's answer")
                    .arg(service_, QString::fromLatin1(method)));
            return kUnreachable;
        }
        // Written only on this path: after any other exit code the caller's `value` is as it was.
        // QtDBus has by now turned "as" into a QStringList and "ay" into a QByteArray, which the
        // callers rely on.
        value = reply.arguments().value(0);
        return kOk;
    }

private:
    // Sorts an error reply into the two exit codes a script can act on: errors under the station's
    // own interface name are its refusal, while all others mean that no station could be asked.
    int failure(const QDBusMessage& reply) const
    {
        const QString name = reply.errorName();
        const QString message = reply.errorMessage();
        // The station's own explanation is shown as it came. With an empty message the error name
        // stands in, so that the line on standard error is not blank.
        if (name.startsWith(QLatin1String(busnames::kInterface) + QLatin1String(".Error."))) {
            say(message.isEmpty() ? name : message);
            return kRefused;
        }
        // The names are tried from the particular to the general. The later prefix test on
        // "Error.Unknown" is for replies such as UnknownMethod or UnknownObject, where something
        // owns the name but lacks the station's object; ServiceUnknown does not begin that way and
        // needs its own test here.
        if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
            || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
            say(QStringLiteral("no station on the bus under the name %1").arg(service_));
        else if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply")
            || name == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
            say(QStringLiteral("the station %1 did not answer within %2 s")
                    .arg(service_)
                    .arg(kCallTimeoutMs / 1000));
        else if (name == QLatin1String("org.freedesktop.DBus.Error.Disconnected"))
            say(QStringLiteral("the session bus went away"));
        else if (name.startsWith(QLatin1String("org.freedesktop.DBus.Error.Unknown")))
            say(QStringLiteral("%1 on the bus is not a station: %2").arg(service_, message));
        else
            say(QStringLiteral("%1: %2").arg(name, message));
        return kUnreachable;
    }

    QString service_;
    QDBusConnection bus_;
};

// A yes/no call: false is the station's no, said in `no`.
int ask(Session& s, const char* method, const QVariantList& args, const QString& no)
{
    QVariant value;
    // Two different answers end in kRefused: an error reply, already explained inside call(), and
    // a plain false, explained below with `no`. Returning at once here keeps the reason from being
    // printed twice.
    if (const int rc = s.call(method, args, "b", value); rc != kOk)
        return rc;
    if (value.toBool())
        return kOk;
    say(no);
    return kRefused;
}

// An empty list prints nothing and still returns kOk, so a script tells "no windows" from "no
// station" by the exit code and not by the output.
int printList(Session& s, const char* method)
{
    QVariant value;
    if (const int rc = s.call(method, {}, "as", value); rc != kOk)
        return rc;
    for (const QString& entry : value.toStringList())
        print(entry + QLatin1Char('\n'));
    return kOk;
}

int runTrigger(Session& s, const QStringList& a)
{
    return ask(s, "Trigger", { a[0] }, QStringLiteral("no enabled control named %1").arg(a[0]));
}

int runSet(Session& s, const QStringList& a)
{
    // One false covers both a missing or disabled control and a text it does not take, so the
    // message has to allow for both.
    return ask(s, "SetText", { a[0], a[1] },
        QStringLiteral("no enabled control named %1 takes that text").arg(a[0]));
}

int runText(Session& s, const QStringList& a)
{
    QVariant value;
    if (const int rc = s.call("Text", { a[0] }, "s", value); rc != kOk)
        return rc;
    const QString text = value.toString();
    // The output ends in a line break either way, without doubling one that is there: "20" gains
    // one, "a\nb\n" stays as it is, and an empty text prints one empty line.
    print(text.endsWith(QLatin1Char('\n')) ? text : text + QLatin1Char('\n'));
    return kOk;
}

int runPicture(Session& s, const QStringList& a)
{
    QVariant value;
    if (const int rc = s.call("Picture", { a[0] }, "ay", value); rc != kOk)
        return rc;
    // The picture has been fetched before this point, so a refusal by the station leaves the disk
    // alone. QSaveFile writes to a temporary file and puts it in place at commit(), so a failed
    // write keeps an older picture of that name.
    QSaveFile out(a[1]);
    const QByteArray png = value.toByteArray();
    // The order counts: commit() is reached only after the open worked and the full number of
    // bytes was taken. A failure on the local disk shares exit code 1 with a refusal.
    if (!out.open(QIODevice::WriteOnly) || out.write(png) != png.size() || !out.commit()) {
        say(QStringLiteral("cannot write %1: %2").arg(a[1], out.errorString()));
        return kRefused;
    }
    return kOk;
}

int runWindows(Session& s, const QStringList&)
{
    return printList(s, "Windows");
}

int runPrompts(Session& s, const QStringList&)
{
    return printList(s, "Prompts");
}

int runAnswer(Session& s, const QStringList& a)
{
    // Without TEXT, value(1) gives a null string. D-Bus has no null strings, so the station gets
    // an empty one, the same as if "" had been typed.
    return ask(s, "Answer", { a[0], a.value(1) }, QStringLiteral("the station refused the answer"));
}

int runState(Session& s, const QStringList&)
{
    QVariant value;
    if (const int rc = s.call("State", {}, "s", value); rc != kOk)
        return rc;
    print(value.toString() + QLatin1Char('\n'));
    return kOk;
}

int runTransmit(Session& s, const QStringList& a)
{
    return ask(s, "Transmit", { a[0] }, QStringLiteral("the station refused the text"));
}

// Prints each signal as it comes. Line breaks inside a value would split
// its line: they become spaces.
class Printer : public QObject {
    Q_OBJECT
public slots:
    // Taking the whole message lets one slot serve all three signals: the member name tells them
    // apart and becomes the first field of the line.
    void report(const QDBusMessage& m)
    {
        QString value = m.arguments().value(0).toString();
        // Each break character is replaced by itself, so "\r\n" becomes two spaces. Tabs inside
        // the value stay, which means a reader should split the line at the first tab only.
        value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        print(m.member() + QLatin1Char('\t') + value + QLatin1Char('\n'));
    }
};

// Carries the stop signal from the handler into the event loop: the handler writes to end 1 and a
// notifier in runWatch reads from end 0. It is global because a signal handler gets no argument of
// ours.
int stopPipe[2] = { -1, -1 };

// A signal can arrive in the middle of any other call, so only async-signal-safe functions may be
// used here. write() is one; QCoreApplication::exit() and say() are not, which is why they are
// left to the event loop.
void onStopSignal(int)
{
    const char c = 0;
    // The value of the byte does not matter, only that the pipe becomes readable. The result can
    // be dropped: if the pipe were full, it would be readable already.
    [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &c, 1);
}

int runWatch(Session& s, const QStringList&)
{
    // This command does not go through Session::call, so it has to make the connection test
    // itself.
    if (const QString problem = s.busProblem(); !problem.isEmpty()) {
        say(problem);
        return kUnreachable;
    }
    QDBusConnection bus = s.bus();
    // Declared before the event loop starts and alive until exec() returns, as the connections
    // below deliver to it by address.
    Printer printer;
    for (const char* name : { "LineReceived", "StateChanged", "ContactLogged" })
        bus.connect(s.service(), QString::fromLatin1(busnames::kObjectPath),
            QString::fromLatin1(busnames::kInterface), QString::fromLatin1(name), &printer,
            SLOT(report(QDBusMessage)));
    // Set up before the check that the station is there. In the other order, a station leaving
    // between the check and the watch would go unnoticed and the program would wait for signals
    // that cannot come.
    QDBusServiceWatcher left(s.service(), bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&left, &QDBusServiceWatcher::serviceUnregistered, [] {
        say(QStringLiteral("the station left the bus"));
        QCoreApplication::exit(kUnreachable);
    });

    // A round trip after subscribing: once it is answered, the bus passes us
    // every signal the station sends from now on.
    const QDBusReply<bool> there = bus.interface()->isServiceRegistered(s.service());
    // An invalid reply means the bus itself failed to answer, and its value would read as false.
    // Testing it first keeps that from being reported as an absent station.
    if (!there.isValid()) {
        say(QStringLiteral("the session bus did not answer: %1").arg(there.error().message()));
        return kUnreachable;
    }
    if (!there.value()) {
        say(QStringLiteral("no station on the bus under the name %1").arg(s.service()));
        return kUnreachable;
    }

    // The pipe must exist before the handlers are installed, or an early signal would write to
    // descriptor -1 and be lost. O_NONBLOCK keeps the handler from ever waiting in write().
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        say(QStringLiteral("cannot watch for the end signal"));
        return kUnreachable;
    }
    // The braces zero the structure, so no flags are set. Up to the two sigaction calls below, an
    // interrupt still ends the program in the default way.
    struct sigaction action { };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Being interrupted is the normal end of watch, hence kOk and not an error code. The byte is
    // left unread, as the first activation already ends the loop.
    QSocketNotifier stop(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, [] { QCoreApplication::exit(kOk); });

    // A bus that dies says nothing: look now and then.
    QTimer busAlive;
    // The check runs once a second, so a lost bus is noticed up to about a second late. The
    // service watcher cannot report this case, because its news comes over the same bus.
    QObject::connect(&busAlive, &QTimer::timeout, [&bus] {
        if (!bus.isConnected()) {
            say(QStringLiteral("the session bus went away"));
            QCoreApplication::exit(kUnreachable);
        }
    });
    busAlive.start(1000);

    // On standard error, so that standard output is the signals alone.
    say(QStringLiteral("watching %1 until interrupted").arg(s.service()));
    // The result is whatever one of the three lambdas gave to exit(): kOk for an interrupt,
    // kUnreachable when the station or the bus is gone.
    return QCoreApplication::exec();
}

// main checks the number of arguments against minArgs and maxArgs before it calls run. That check
// is what lets the run functions index a[0] and a[1] directly, so the limits must not be looser
// than what the function reads.
struct Command {
    const char* name;
    int minArgs;
    int maxArgs;
    int (*run)(Session&, const QStringList&);
};

// A new command needs its row here, and also a place in kHelp and the short usage text. If its
// last argument may come from standard input, it has to be named in takesText in main too.
const Command kCommands[] = {
    { "trigger", 1, 1, runTrigger },
    { "set", 2, 2, runSet },
    { "text", 1, 1, runText },
    { "picture", 2, 2, runPicture },
    { "windows", 0, 0, runWindows },
    { "prompts", 0, 0, runPrompts },
    { "answer", 1, 2, runAnswer },
    { "state", 0, 0, runState },
    { "transmit", 1, 1, runTransmit },
    { "watch", 0, 0, runWatch },
};

// The text of an argument; "-" for TEXT is standard input.
std::optional<QString> argumentText(const char* arg, bool mayReadInput, int& rc)
{
    // Returns nothing when the text cannot be had; the reason is then printed and `rc` set. On
    // success `rc` is left alone.
    QByteArray bytes(arg);
    if (mayReadInput && bytes == "-") {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            say(QStringLiteral("cannot read standard input"));
            rc = kRefused;
            return std::nullopt;
        }
        // A pipe hands its bytes over in pieces: read to its end.
        bytes.clear();
        // The loop runs once more at exactly kMaxInput bytes, asking for a single byte further.
        // That tells a text that just fits (8388608 bytes, next read empty) from one that is too
        // long (8388609 bytes) without reading the rest of it.
        while (bytes.size() <= kMaxInput) {
            const QByteArray piece = in.read(kMaxInput + 1 - bytes.size());
            if (piece.isEmpty())
                break;
            bytes += piece;
        }
        // An empty piece can mean the end or a failed read, so the error is looked at before the
        // text counts as complete. Otherwise half a text could be sent.
        if (in.error() != QFileDevice::NoError) {
            say(QStringLiteral("cannot read standard input"));
            rc = kRefused;
            return std::nullopt;
        }
        if (bytes.size() > kMaxInput) {
            say(QStringLiteral("the text on standard input is too long"));
            rc = kRefused;
            return std::nullopt;
        }
    }
    std::optional<QString> text = fromUtf8(bytes);
    if (!text) {
        say(QStringLiteral("the text is not valid UTF-8"));
        rc = kRefused;
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    // argv is read as bytes: Qt's own arguments() would replace bad UTF-8.
    int i = 1;
    QString service = QString::fromLatin1(busnames::kDefaultService);
    int rc = kOk;
    // Options stand before the command: the first word without a leading dash ends the loop, so in
    // "text --foo" the "--foo" is a control's name. An empty argument ends it too and is then
    // refused as an unknown command.
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const QByteArray opt(argv[i]);
        if (opt == "-h" || opt == "--help") {
            std::fputs(kHelp, stdout);
            return kOk;
        }
        if (opt == "--") {
            ++i;
            break;
        }
        if (opt == "--name" || opt.startsWith("--name=")) {
            // Both spellings end up in `value`: "--name X" steps `i` on to the next argument,
            // "--name=X" skips the seven characters of "--name=". A missing value gives null and
            // "--name=" an empty one; both are refused below.
            const char* value = opt == "--name" ? (i + 1 < argc ? argv[++i] : nullptr) : argv[i] + 7;
            if (!value || !*value)
                return usage(QStringLiteral("--name needs the station's bus name"));
            // Passing false keeps "-" literal here, so a name cannot swallow the standard input
            // meant for a TEXT.
            const std::optional<QString> name = argumentText(value, false, rc);
            if (!name)
                return rc;
            service = *name;
            continue;
        }
        return usage(QStringLiteral("unknown option %1").arg(QString::fromLocal8Bit(opt)));
    }
    if (i >= argc)
        return usage(QStringLiteral("no command"));

    const QByteArray word(argv[i++]);
    const Command* command = nullptr;
    for (const Command& c : kCommands)
        if (word == c.name)
            command = &c;
    if (!command)
        return usage(QStringLiteral("unknown command %1").arg(QString::fromLocal8Bit(word)));
    // What is left after the command word, which `i` has already passed.
    const int count = argc - i;
    if (count < command->minArgs || count > command->maxArgs)
        return usage(
            QStringLiteral("wrong number of arguments for %1").arg(QString::fromLatin1(command->name)));

    // Every argument is checked before anything is sent. Only the last one
    // of set, answer and transmit is a text that may come from standard input.
    const bool takesText = word == "set" || word == "answer" || word == "transmit";
    QStringList args;
    for (int k = i; k < argc; ++k) {
        // For answer the last argument is a TEXT only when there are two: in "answer OK -" the
        // dash means standard input, while in "answer -" it is the button's name.
        const bool last = k == argc - 1 && (word != "answer" || count == 2);
        // Converting here, ahead of the Session, means that bad UTF-8 or a failed read ends the
        // run before the bus is touched.
        const std::optional<QString> text = argumentText(argv[k], takesText && last, rc);
        if (!text)
            return rc;
        args << *text;
    }

    Session session(service);
    return command->run(session, args);
}

#include "main.moc"
