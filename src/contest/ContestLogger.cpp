/*
 * Keeps the state of a contest entry (call, reports, counters, band, power, outgoing texts) and
 * turns operator actions into work on the log session's shared entry line and book. A call goes
 * from the box to the station's current call, then to the dupe check, and on logging into the
 * entry line that is written. Signals and a counter callback from the log lead back here, so that
 * opening, switching or clearing a log also brings these values up to date. Options that outlast
 * the window live in the station's settings; the others are plain members. Hooks reach the rest of
 * the program and are tested before each call, and changed() tells the window to redraw.
 */
#include "contest/ContestLogger.h"

#include "auto/MacroTokens.h"
#include "core/Station.h"
#include "log/LogSession.h"
#include "media/EventSounds.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// Adds the trimmed text unless it is blank or already listed. A sorted list must already be in
// byte order for the binary search to work, and that order is not numeric: "50" put into "10",
// "100", "1000", "400" lands after "400".
void keepInList(QByteArrayList& list, const QByteArray& text, bool sorted)
{
    const QByteArray t = text.trimmed();
    if (t.isEmpty() || list.contains(t))
        return;
    if (!sorted) {
        list.append(t);
        return;
    }
    list.insert(std::lower_bound(list.begin(), list.end(), t), t);
}

// Compares resolved paths, so two spellings of one file match. canonicalFilePath() is empty for a
// file that does not exist, and the test for that keeps two missing files from counting as the
// same.
bool sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

ContestLogger::ContestLogger(Station& station, LogSession& log, QObject* parent)
    : QObject(parent)
    , station_(station)
    , log_(log)
{
    // Formatted directly instead of through publishSerial(), because the hooks cannot be set
    // before the constructor has returned.
    serial_ = formatContestNumber(own_);
    // The minimum is taken in 64 bits before the cast, so a very large row number cannot wrap to a
    // wrong int.
    log_.book().contestCounter
        = [this](qint64 next) { setOwnCounter(int(std::min<qint64>(next, kMaxCounter))); };
    connect(&log_, &LogSession::currentCallChanged, this, [this](const QByteArray& call) {
        call_ = call;
        Q_EMIT changed();
    });
    connect(&log_, &LogSession::opened, this, &ContestLogger::afterLogOpened);
    connect(&log_, &LogSession::contestModeSwitched, this, &ContestLogger::followSwitch);
    connect(&log_, &LogSession::entryCleared, this, &ContestLogger::entryCleared);
    loadTexts(false);
}

ContestLogger::~ContestLogger()
{
    // The callback holds this object's address and the book belongs to the log session, so it must
    // be removed before the object goes.
    log_.book().contestCounter = nullptr;
    if (!texts_.isEmpty())
        saveTexts(false);
}

QByteArray ContestLogger::logModeName() const
{
    return log_.logModeName();
}

// --- the call box ---

void ContestLogger::setCall(const QByteArray& text)
{
    call_ = text.left(30);
    Q_EMIT changed();
}

// Stops the automatic CQ before looking at the text, so even an empty box ends it. Whether the
// call is new must be settled before setCurrentCall(), since the search below depends on the
// answer.
void ContestLogger::takeCall(bool enterPressed)
{
    if (hooks.stopAutoCq)
        hooks.stopAutoCq();
    const QByteArray call = call_.trimmed().toUpper().left(30);
    if (call.isEmpty())
        return;
    const bool isNew = call != station_.currentCall;
    if (isNew)
        log_.setCurrentCall(call);
    // Leaving the box again with the same call asks nothing twice.
    if (logAutoSearch() && (isNew || enterPressed))
        search();
}

void ContestLogger::callDoubleClicked()
{
    if (hooks.stopAutoCq)
        hooks.stopAutoCq();
    const QByteArray call = call_.trimmed().toUpper().left(30);
    if (call.isEmpty())
        return;
    if (call != station_.currentCall)
        log_.setCurrentCall(call);
    if (hooks.callStation)
        hooks.callStation();
}

// Asked for explicitly, so it searches whatever the auto search option says.
void ContestLogger::dupeCheck(const QByteArray& call)
{
    call_ = call.left(30);
    search();
    Q_EMIT changed();
}

// --- reports, counters, information ---

void ContestLogger::publishReports()
{
    LogEntryLine& e = log_.operations().entry;
    e.reportReceived = incomingReport_.trimmed();
    e.reportSent = outgoingReport_.trimmed();
    // "#R" is the report we send.
    log_.publishMacroValues(e.reportSent, log_.power());
    log_.entryEdited();
}

void ContestLogger::setIncomingReport(const QByteArray& text)
{
    incomingReport_ = text;
    publishReports();
    Q_EMIT changed();
}

void ContestLogger::setOutgoingReport(const QByteArray& text)
{
    outgoingReport_ = text;
    publishReports();
    Q_EMIT changed();
}

void ContestLogger::keepIncomingReport()
{
    keepInList(incomingReports_, incomingReport_, false);
    Q_EMIT changed();
}

void ContestLogger::keepOutgoingReport()
{
    keepInList(outgoingReports_, outgoingReport_, false);
    Q_EMIT changed();
}

void ContestLogger::keepInformation()
{
    keepInList(informationList_, information_, false);
    Q_EMIT changed();
}

void ContestLogger::keepPower()
{
    keepInList(powerList_, power_, true);
    Q_EMIT changed();
}

// Zero stands for no number received yet, and exchangePasses() refuses it when numbers are
// exchanged.
void ContestLogger::setIncomingCounter(int n)
{
    incoming_ = std::clamp(n, 0, kMaxCounter);
    Q_EMIT changed();
}

// Unlike the incoming counter this starts at 1. At the upper limit it stays there: after 20000 the
// next QSO is 20000 again.
void ContestLogger::setOwnCounter(int n)
{
    own_ = std::clamp(n, 1, kMaxCounter);
    publishSerial();
    Q_EMIT changed();
}

// Must follow every change of own_, since the logged comments, the DX spot report and the macro
// text all use serial_ and not the counter.
void ContestLogger::publishSerial()
{
    serial_ = formatContestNumber(own_).left(6);
    if (hooks.publishSerial)
        hooks.publishSerial(serial_);
}

void ContestLogger::setInformation(const QByteArray& text)
{
    information_ = reportCaps_ ? text.toUpper() : text;
    Q_EMIT changed();
}

// --- band and power ---

const QByteArrayList& ContestLogger::bands()
{
    static const QByteArrayList list { "160", "80", "40", "20", "15", "10", "6", "4", "2", "0.7" };
    return list;
}

// The box keeps the text as typed; the entry line, the book's current record and the hook get it
// trimmed.
void ContestLogger::setBand(const QByteArray& text)
{
    band_ = text;
    const QByteArray band = text.trimmed();
    log_.operations().entry.band = band;
    log_.book().current.band = band;
    if (hooks.bandChanged)
        hooks.bandChanged(band);
    log_.entryEdited();
    Q_EMIT changed();
}

void ContestLogger::setPower(const QByteArray& text)
{
    power_ = text;
    const QByteArray power = text.trimmed();
    log_.operations().entry.power = power;
    log_.publishMacroValues(log_.reportSent(), power);
    log_.entryEdited();
    Q_EMIT changed();
}

// Relies on the book's current record already being the wanted QSO, so load the row first. Band
// and power are judged separately: a QSO with a band but no power changes only the band.
void ContestLogger::takeBandAndPowerFromQso()
{
    // An empty log leaves the boxes as they were: a QSO without a band is of no use.
    const TQsoRecord& q = log_.book().current;
    if (!q.band.text().trimmed().isEmpty())
        setBand(q.band.text().trimmed());
    if (!q.power.text().trimmed().isEmpty())
        setPower(q.power.text().trimmed());
}

// --- options ---

bool ContestLogger::contestMode() const
{
    return station_.settings.contestActive;
}

bool ContestLogger::logAutoSearch() const
{
    return station_.settings.autoDupCheck;
}

bool ContestLogger::searchSecondLog() const
{
    return station_.settings.dxCheckSecondLog;
}

bool ContestLogger::vhfContest() const
{
    return station_.settings.vhfContest;
}

bool ContestLogger::announceNew() const
{
    return station_.settings.announceNew;
}

void ContestLogger::setExchangeQsoNumber(bool on)
{
    exchange_ = on;
    Q_EMIT changed();
}

// The rule is handed to the log operations at once, so that the log window's own check agrees with
// this option.
void ContestLogger::setMultipleBands(bool on)
{
    multipleBands_ = on;
    log_.operations().bandRule = on ? LogBook::BandRule::SameBand : LogBook::BandRule::AnyBand;
    Q_EMIT changed();
}

void ContestLogger::setLogAutoSearch(bool on)
{
    station_.settings.autoDupCheck = on;
    Q_EMIT changed();
}

void ContestLogger::setSearchSecondLog(bool on)
{
    station_.settings.dxCheckSecondLog = on;
    Q_EMIT changed();
}

void ContestLogger::setDxSpotReport(bool on)
{
    dxSpotReport_ = on;
    Q_EMIT changed();
}

// Passing the present text through setInformation() again puts it in capitals when the option goes
// on. Turning it off does not bring back the earlier lower case.
void ContestLogger::setReportCaps(bool on)
{
    reportCaps_ = on;
    setInformation(information_);
}

void ContestLogger::setAnnounceNew(bool on)
{
    station_.settings.announceNew = on;
    log_.applyEditedSettings(station_.settings);
    Q_EMIT changed();
}

// The band option goes through its setter because the log's band rule has to change with it. None
// leaves both options as they are.
void ContestLogger::applyPreset(Preset preset)
{
    switch (preset) {
    case Preset::Sweepstakes:
        exchange_ = true;
        setMultipleBands(false);
        break;
    case Preset::DxWaz:
        exchange_ = false;
        setMultipleBands(true);
        break;
    case Preset::Wpx:
        exchange_ = true;
        setMultipleBands(true);
        break;
    case Preset::None:
        break;
    }
    preset_ = preset;
    Q_EMIT changed();
}

// The flag has to be set before the switch, because followSwitch() reads it to choose the second
// log.
void ContestLogger::setVhfContest(bool vhf)
{
    station_.settings.vhfContest = vhf;
    switchContestMode(true);
}

QString ContestLogger::caption() const
{
    return contestMode() ? QStringLiteral("Contest Logbook: ") + log_.book().openPath()
                         : QStringLiteral("Quick QSO");
}

// --- the operations ---

bool ContestLogger::search()
{
    LogOperations& ops = log_.operations();
    ops.bandRule = multipleBands_ ? LogBook::BandRule::SameBand : LogBook::BandRule::AnyBand;
    const QByteArray call = call_.trimmed().toUpper().left(30);
    if (call.isEmpty())
        return false;
    if (call != station_.currentCall)
        log_.setCurrentCall(call);
    // The log window's band box follows this one.
    ops.entry.band = band_.trimmed();
    const bool worked = ops.workedBefore();
    if (worked)
        station_.prompter.information(QStringLiteral("Worked ") + QString::fromLatin1(station_.currentCall)
            + QStringLiteral(" on ") + QString::fromLatin1(ops.lastWorkedDate().trimmed()));
    ops.lastDate();
    log_.updated();
    if (searchSecondLog() && hooks.searchSecondLog)
        hooks.searchSecondLog(station_.currentCall);
    return worked;
}

// Outside contest mode nothing is required. In a contest the received report must be there, and
// then either a received number or, when numbers are not exchanged, some information. For example,
// "59" with counter 0 is refused while exchange_ is on, but passes with it off if the information
// is "K5".
bool ContestLogger::exchangePasses() const
{
    if (!contestMode())
        return true;
    if (incomingReport_.trimmed().isEmpty())
        return false;
    if (exchange_)
        return incoming_ != 0;
    return !information_.trimmed().isEmpty();
}

// Fills the shared entry line, writes it, and only then updates lists, counter and entry. Both
// refusals come before the entry line is touched, so a rejected QSO leaves it as it was.
bool ContestLogger::logQso()
{
    const QByteArray call = call_.trimmed().toUpper();
    if (call.isEmpty()) {
        station_.prompter.error(QStringLiteral("Enter Callsign"));
        return false;
    }
    if (!exchangePasses()) {
        station_.prompter.error(QStringLiteral("Enter Report"));
        return false;
    }
    LogOperations& ops = log_.operations();
    LogEntryLine& e = ops.entry;
    e.call = call;
    e.band = band_.trimmed();
    e.power = power_.trimmed();
    e.reportReceived = incomingReport_.trimmed();
    e.reportSent = outgoingReport_.trimmed();
    // Brings serial_ in line with own_ before it goes into the comments.
    publishSerial();
    const QByteArray information = information_.trimmed();
    QByteArray comments;
    // In a contest the comments hold the sent number, the received number and the information,
    // joined by dashes: 7 sent, 12 received and "300" give "007-012-300". Without number exchange
    // the middle part is left out.
    if (contestMode()) {
        comments = serial_;
        if (exchange_)
            comments += '-' + formatContestNumber(incoming_);
    }
    if (!information.isEmpty())
        comments += '-' + information;
    e.comments = comments;

    // The entry is cleared here, after the lists have what was logged.
    LogOperations::Options options = ops.options;
    // Changed in a copy, so the log window's own automatic clearing keeps its setting.
    options.autoClear = false;
    const bool written = ops.logQso(options);
    log_.followVhfFlag();
    log_.entryEdited();
    // Returning here keeps the information, the incoming number and the own counter, so the
    // operator can try again with the same exchange.
    if (!written) {
        Q_EMIT changed();
        return false;
    }
    keepInList(informationList_, information, false);
    keepInList(incomingReports_, incomingReport_, false);
    setOwnCounter(own_ + 1);
    if (station_.settings.autoclearLogEntry)
        clearEntry();
    if (station_.settings.soundWhenLogContestQso && hooks.playSound)
        hooks.playSound(SoundContestLog);
    Q_EMIT qsoLogged();
    Q_EMIT changed();
    return true;
}

void ContestLogger::clearEntry()
{
    // The log's part, then entryCleared for ours.
    log_.clearEntry();
}

// Runs for a clear started here or in the log window. The reports, band and power stay, as they
// usually hold for the next QSO too.
void ContestLogger::entryCleared()
{
    information_.clear();
    incoming_ = 0;
    Q_EMIT changed();
}

// Contest mode takes precedence over the VHF flag, which decides only when no contest is active.
void ContestLogger::openLogForMode()
{
    const Settings& s = station_.settings;
    using Kind = LogOperations::LogKind;
    const Kind kind = s.contestActive ? Kind::Contest : s.vhfContest ? Kind::Vhf : Kind::Hf;
    const LogSettings& l = log_.book().settings();
    const QString& stored = kind == Kind::Contest ? l.contestLog : kind == Kind::Vhf ? l.vhfLog : l.hfLog;
    // The log already open stays as it is (its order, its place).
    if (log_.book().isOpen() && sameFile(log_.book().openPath(), log_.book().logPath(stored)))
        return;
    log_.operations().openLog(kind);
    log_.updated();
}

// The next serial number is the row count plus one: 41 rows give 42, an empty log gives 1.
void ContestLogger::afterLogOpened()
{
    setOwnCounter(int(std::min<qint64>(log_.book().rowCount() + 1, kMaxCounter)));
}

// Date order and loading the last row must come before takeBandAndPowerFromQso(), which reads the
// loaded record; otherwise the boxes would be filled from some other QSO. The second log is opened
// only when contest mode goes on, not when it ends.
void ContestLogger::followSwitch(bool on)
{
    if (on && hooks.openSecondLog)
        hooks.openSecondLog(station_.settings.vhfContest);
    LogBook& book = log_.book();
    if (book.isOpen()) {
        if (book.order() != LogBook::Order::Date) {
            book.setOrder(LogBook::Order::Date);
            log_.updated();
        }
        // last() fails on an empty table, and then no row is loaded.
        if (book.table().last())
            book.loadRow();
    }
    takeBandAndPowerFromQso();
    afterLogOpened();
    if (hooks.reloadMacros)
        hooks.reloadMacros();
    Q_EMIT changed();
}

void ContestLogger::switchContestMode(bool on)
{
    // The log session switches its options and logs, then followSwitch.
    log_.switchContestMode(station_.settings, on);
}

void ContestLogger::toggleContestMode()
{
    Prompter& prompter = station_.prompter;
    // The earlier state is restored rather than simply switched off, so a station that was already
    // unattended stays so.
    const bool wasUnattended = prompter.unattended();
    prompter.setUnattended(true);
    switchContestMode(!contestMode());
    prompter.setUnattended(wasUnattended);
}

// Starts a fresh session each time: the right log is opened, band, power and counter are taken
// from it, and the entry is cleared. Default reports come after the clearing. Searching by band
// and in the second log are both turned on here, whatever was chosen before.
void ContestLogger::windowShown()
{
    incomingReport_.clear();
    outgoingReport_.clear();
    information_.clear();
    own_ = 1;
    openLogForMode();
    followSwitch(contestMode());
    // Clearing the entry here would also drop the call the operator is
    // working: the call stays, everything else is cleared.
    const QByteArray kept = station_.currentCall;
    clearEntry();
    if (!kept.isEmpty())
        log_.setCurrentCall(kept);
    call_ = station_.currentCall;
    const QByteArray mode = logModeName();
    // Voice modes use a two-digit report; every other mode gets the three-digit form.
    const QByteArray report = mode == "SSB" || mode == "FM" ? "59" : "599";
    incomingReport_ = outgoingReport_ = report;
    publishReports();
    setMultipleBands(true);
    station_.settings.dxCheckSecondLog = true;
    setInformation(information_);
    publishSerial();
    Q_EMIT changed();
}

// When the log cannot be selected, nothing here changes. Otherwise the band, power and counter
// follow the new log before its path is stored.
bool ContestLogger::selectContestLog(const QString& path)
{
    if (!log_.operations().selectLog(path))
        return false;
    log_.updated();
    takeBandAndPowerFromQso();
    afterLogOpened();
    // Kept relative to the station directory when it lies inside it.
    const QString relative = QDir(station_.stationDir).relativeFilePath(path);
    // A path outside the station directory gives a relative path beginning with ".." and is stored
    // in full. One inside it is stored with backslashes on every platform, such as
    // "logs\test.dbf".
    station_.settings.contestLog = station_.stationDir.isEmpty() || relative.startsWith(QLatin1String(".."))
        ? path
        : QDir::toNativeSeparators(relative).replace(u'/', u'\\');
    log_.applyEditedSettings(station_.settings);
    Q_EMIT changed();
    return true;
}

// --- outgoing texts ---

void ContestLogger::setTextIndex(int index)
{
    index_ = std::clamp(index, 0, kMaxIndex);
    Q_EMIT changed();
}

// Texts are compared trimmed because lines loaded from the file keep their outer spaces. If a text
// occurs twice, the last one is chosen.
int ContestLogger::addText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return -1;
    int at = -1;
    for (int i = 0; i < texts_.size(); ++i)
        if (texts_[i].trimmed() == t)
            at = i;
    if (at < 0 && texts_.size() < kMaxTexts) {
        texts_.append(t);
        at = int(texts_.size()) - 1;
    } else if (at < 0) {
        // Full: the oldest text gives up its place; the others keep their numbers.
        at = replaceAt_;
        texts_[at] = t;
        replaceAt_ = (replaceAt_ + 1) % kMaxTexts;
    }
    index_ = at;
    Q_EMIT changed();
    return at;
}

// The serial is published before sending, so that "##" in the text stands for the present number.
bool ContestLogger::sendOutgoing(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    addText(t);
    publishSerial();
    if (hooks.sendMacroText)
        hooks.sendMacroText(t.toLatin1());
    return true;
}

QString ContestLogger::textFilePath() const
{
    // Without a station directory the path is empty, and both loading and saving then give up
    // without a message.
    if (station_.stationDir.isEmpty())
        return {};
    return resolveStationFile(station_.stationDir, QString::fromLatin1(kTextFile));
}

// Reads into a local object first, so a failed load leaves the present list intact. Blank lines
// are dropped. Of 20 remaining lines, 16 go into the list and 4 into textsBeyond_, which
// saveTexts() writes back after them.
bool ContestLogger::loadTexts(bool reportMissing)
{
    const QString path = textFilePath();
    if (path.isEmpty())
        return false;
    if (!QFileInfo::exists(path)) {
        if (reportMissing)
            station_.prompter.error(path + QStringLiteral(" does not exist"));
        return false;
    }
    TextFile file;
    QString reason;
    if (!file.load(path, &reason)) {
        if (reportMissing)
            station_.prompter.error(QStringLiteral("Opening ") + path + QStringLiteral(": ") + reason);
        return false;
    }
    // Only the file's form is kept here; its text would go stale as soon as the list is edited.
    textFile_ = file;
    textFile_.text.clear();
    texts_.clear();
    textsBeyond_.clear();
    for (const QString& line : file.text.split(u'\n')) {
        if (line.trimmed().isEmpty())
            continue;
        (texts_.size() < kMaxTexts ? texts_ : textsBeyond_).append(line);
    }
    replaceAt_ = 0;
    index_ = std::clamp(index_, 0, kMaxIndex);
    Q_EMIT changed();
    return true;
}

bool ContestLogger::reloadTexts()
{
    return loadTexts(true);
}

bool ContestLogger::saveTexts(bool report)
{
    const QString path = textFilePath();
    if (path.isEmpty())
        return false;
    // Works on a copy, so a change to UTF-8 below applies to this write and textFile_ keeps the
    // form that was read.
    TextFile file = textFile_;
    const QStringList lines = texts_ + textsBeyond_;
    // Each line ends with a line break, the last one too; an empty list gives an empty file.
    file.text = lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
    // Our own list: what a Latin-1 file cannot hold makes it UTF-8.
    if (file.firstUnencodable() >= 0)
        file.encoding = TextEncoding::Utf8;
    QString reason;
    const bool ok = file.save(path, &reason);
    if (!ok && report)
        station_.prompter.error(QStringLiteral("Writing to ") + path + QStringLiteral(": ") + reason);
    return ok;
}

void ContestLogger::editTexts()
{
    const QString path = textFilePath();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        station_.prompter.error(
            (path.isEmpty() ? QString::fromLatin1(kTextFile) : path) + QStringLiteral(" does not exist"));
        return;
    }
    if (hooks.openInEditor)
        hooks.openInEditor(path);
}

// --- the line of text ---

bool ContestLogger::sendLine(const QString& text)
{
    if (text.trimmed().isEmpty())
        return false;
    if (hooks.sendMacroText)
        hooks.sendMacroText(text.toLatin1());
    if (!lineHistory_.contains(text)) {
        lineHistory_.append(text);
        if (lineHistory_.size() > kMaxLineHistory)
            lineHistory_.removeFirst();
    }
    Q_EMIT changed();
    return true;
}

// --- for other windows ---

std::optional<QByteArray> ContestLogger::contestReport() const
{
    if (!contestMode() || !dxSpotReport_)
        return std::nullopt;
    return (outgoingReport_.trimmed() + ' ' + serial_).left(20);
}

// Returns nothing when the chosen index has no text, so the caller can tell that apart from a text
// to send.
std::optional<QByteArray> ContestLogger::transmitText() const
{
    const QString text = currentText().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text.toLatin1();
}
