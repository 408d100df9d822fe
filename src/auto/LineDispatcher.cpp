/*
 * Takes each received line through the registered consumers, then through the analysers for the
 * current mode and link state. The link state lives in Station and is moved mainly by
 * connectDetection() and disconnectDetection(), which also tell the rest of the program through
 * the hooks. In packet mode a line from a monitored frame is still coloured and analysed, but is
 * kept away from those two. Played lines take a shorter path that ends after the passive
 * consumers. Each hook may be left empty, and the order of steps matters because handlers read the
 * state that earlier steps leave behind.
 */
#include "auto/LineDispatcher.h"

#include "auto/WatchedCalls.h"
#include "core/Callsigns.h"
#include "core/LinkState.h"
#include "core/ReceivePipeline.h"
#include "core/Station.h"
#include "core/Transmitter.h"
#include "media/EventSounds.h"
#include "tnc/PacketConnect.h"

namespace {
// The stars keep "*** DISCONNECTED" from matching, and the closing space makes the call start
// right behind the text.
const QByteArray kConnected = "*** CONNECTED to ";
const QByteArray kStarDisconnected = "*** DISCONNECTED";
} // namespace

LineDispatcher::LineDispatcher(Station& station, ReceivePipeline& receive, Transmitter& transmitter,
    PacketConnect& connect, WatchedCalls& watched)
    : station_(station)
    , receive_(receive)
    , transmitter_(transmitter)
    , connect_(connect)
    , watched_(watched)
{
}

void LineDispatcher::play(int index)
{
    if (hooks_.playSound)
        hooks_.playSound(index);
}

void LineDispatcher::stopCapture()
{
    if (station_.settings.autoCaptureToDisk && hooks_.stopCapture)
        hooks_.stopCapture();
}

bool LineDispatcher::carrierActive() const
{
    // A port that cannot report its modem lines (a pseudo-terminal) counts
    // as carrier present, or no connect would ever be seen there.
    if (!hooks_.carrierDetect)
        return true;
    const std::optional<bool> dcd = hooks_.carrierDetect();
    return !dcd.has_value() || *dcd;
}

void LineDispatcher::addConsumer(Consumer stage, LineHandler handler)
{
    // Register before lines flow: adding from inside a handler of the same stage could move the
    // vector that consume() is walking. The same holds for analysers.
    consumers_[size_t(stage)].push_back(std::move(handler));
}

void LineDispatcher::addAnalyser(Slot slot, LineHandler handler)
{
    analysers_[size_t(slot)].push_back(std::move(handler));
}

void LineDispatcher::consume(Consumer stage, const QByteArray& line)
{
    for (const LineHandler& h : consumers_[size_t(stage)])
        h(line);
}

void LineDispatcher::analyse(Slot slot, const QByteArray& line)
{
    for (const LineHandler& h : analysers_[size_t(slot)])
        h(line);
}

void LineDispatcher::DispatchReceivedLine(const QByteArray& line, LineOrigin origin)
{
    // Set before any consumer runs, so that lineOrigin() is right inside the handlers.
    origin_ = origin;
    if (origin == LineOrigin::Played) {
        dispatchPlayed(line);
        origin_ = LineOrigin::Received;
        return;
    }
    lastLine_ = line;
    if (line.contains("***"))
        receive_.colourLastLine(station_.settings.colours.emphasis);
    consume(Consumer::Capture, line);
    consume(Consumer::Lurk, line);
    if (station_.settings.dxCheck && !station_.bbsZappRunning)
        consume(Consumer::DxSpot, line);
    consume(Consumer::Elmer, line);
    if (station_.linkState != LinkState::NclResponse)
        consume(Consumer::MessageStore, line);

    // A monitored frame is another station's text: it never counts as our
    // TNC's own connect, disconnect or busy report. Its text may hold line
    // ends, so every line that follows its header without a pause in the
    // data belongs to it, up to the next header or the TNC's prompt.
    const bool header = Callsigns::IsHeaderLine(line, station_.tncModel);
    // A header opens a frame and counts as part of it. A "*** DISCONNECTED" that follows without a
    // pause leaves the flag set and is taken as frame text; the same line after a pause clears it
    // and counts as the TNC's own report.
    if (header)
        inFrame_ = true;
    else if (!inFrame_ || receive_.lineFollowedPause() || line.startsWith("cmd:"))
        inFrame_ = false;
    const bool monitored = inFrame_;

    // The frame flag is kept up in every mode, but the keyboard analysers do not use it.
    if (IsPacketMode(station_.commMode))
        packetAnalysers(line, monitored);
    else
        keyboardAnalysers(line);
    receive_.scrollToEnd();
}

// Colours headers itself instead of calling colourHeaderLine(), which would record the played
// header as the last one heard. The frame flag and lastLine_ are left alone too, so a playback
// does not disturb live reception.
void LineDispatcher::dispatchPlayed(const QByteArray& line)
{
    const Settings& s = station_.settings;
    if (line.contains("***"))
        receive_.colourLastLine(s.colours.emphasis);
    else if (IsPacketMode(station_.commMode) && Callsigns::IsHeaderLine(line, station_.tncModel))
        receive_.colourLastLine(Callsigns::isHfHeader(line, station_.tncModel, station_.commMode)
                ? s.colours.hfPacketHeader
                : s.colours.vhfPacketHeader);
    receive_.setReceiveColour(s.colours.incomingText);
    consume(Consumer::Capture, line);
    consume(Consumer::Lurk, line);
    if (s.dxCheck && !station_.bbsZappRunning)
        consume(Consumer::DxSpot, line);
    receive_.scrollToEnd();
}

void LineDispatcher::packetAnalysers(const QByteArray& line, bool monitored)
{
    // A copy from before the analysers run: it decides the branch even if a handler changes the
    // link state on the way.
    const unsigned state = station_.linkState;
    if (state == LinkState::PictureUploadOffered || state == LinkState::PictureSending
        || state == LinkState::PictureReceiving) {
        analyse(Slot::PacketPictures, line);
        // The link may go in the middle of an exchange.
        if (!monitored)
            disconnectDetection(line, "*** DISCONNECTED");
        return;
    }
    switch (state) {
    case LinkState::Monitoring:
        colourHeaderLine(line);
        alertCall(line);
        analyse(Slot::PacketMonitoring, line);
        // Header colours, the alert call and the registered analysers work on monitored text as
        // well; just the connect report has to come from our own TNC.
        if (!monitored)
            connectDetection(line);
        if (station_.settings.aprsActive)
            analyse(Slot::PacketPositions, line);
        break;
    case LinkState::Connected:
        // Runs first, so the linked analysers see the state after a disconnect. They still get the
        // line that ended the link.
        if (!monitored)
            disconnectDetection(line, "*** DISCONNECTED");
        analyse(Slot::PacketLinked, line);
        // Reads the state again, since the disconnect test or a handler above may have ended the
        // link.
        if (station_.linkState == LinkState::Connected && station_.clusterZappState >= ClusterZapp::Initiating
            && station_.clusterZappState <= ClusterZapp::SecondCommand)
            clusterZapp(line);
        analyse(Slot::PacketLinkedLast, line);
        break;
    case LinkState::Connecting:
        colourHeaderLine(line);
        analyse(Slot::PacketConnecting, line);
        if (monitored)
            break;
        // The first report recognised ends the search. The busy test comes last because it looks
        // for the loosest text.
        if (connectDetection(line))
            break;
        if (disconnectDetection(line, "*** DISCONNECTED"))
            break;
        busyDetection(line);
        break;
    case LinkState::Disconnecting:
        // The shorter pattern also accepts a report without the stars while we are hanging up.
        if (!monitored)
            disconnectDetection(line, "DISCONNECTED");
        break;
    case LinkState::AutoCqPacket:
    case LinkState::WaitingForReply:
        // An automatic CQ is answered by a connect.
        colourHeaderLine(line);
        if (!monitored)
            connectDetection(line);
        break;
    default:
        break;
    }
}

void LineDispatcher::keyboardAnalysers(const QByteArray& line)
{
    const bool pactor = station_.commMode == CommMode::Pactor;
    const bool smart = station_.settings.smartMonitoring;
    const ColourValue plain = station_.settings.colours.incomingText;
    switch (station_.linkState) {
    case LinkState::Monitoring:
        if (pactor && connectDetection(line))
            break;
        if (smart) {
            // The next pattern is tried when one finds no usable call. "CQ DE TEST DE N0CALL"
            // yields "TEST" for the first, which is refused, and "N0CALL" for the third.
            for (const char* p : { "CQ DE ", "CQ DX DE ", "TEST DE " })
                if (smartCapture(line, p))
                    break;
        }
        break;
    case LinkState::AutoCq:
        // An empty signal is contained in every line and would end the state at once, hence the
        // test here and in the cases below.
        if (!station_.endSignal.isEmpty() && line.contains(station_.endSignal)) {
            station_.linkState = LinkState::QrvForReply;
            receive_.colourLastLine(plain);
        }
        break;
    case LinkState::QrvForReply:
        if (pactor && connectDetection(line))
            break;
        if (smart && smartCapture(line, station_.settings.myCallsign + " DE ")) {
            play(SoundCqReply);
            station_.linkState = LinkState::Monitoring;
        }
        break;
    case LinkState::SelcalActive:
        // Either our call or "ZCZC" opens a message. The state moves on even when capturing to
        // disk is off.
        if ((!station_.settings.myCallsign.isEmpty() && line.contains(station_.settings.myCallsign))
            || line.contains("ZCZC")) {
            station_.linkState = LinkState::SelcalCapturing;
            if (station_.settings.autoCaptureToDisk && hooks_.startCapture)
                hooks_.startCapture(line);
        }
        break;
    case LinkState::SelcalCapturing:
        // Goes back to waiting, so the next selcal opens a new capture.
        if (line.contains("NNNN")) {
            station_.linkState = LinkState::SelcalActive;
            receive_.colourLastLine(plain);
            stopCapture();
        }
        break;
    case LinkState::CallingStation:
        if (!station_.overSignal.isEmpty() && line.contains(station_.overSignal)) {
            // Set before the connect test, which may raise the state to Connected; the other order
            // would undo that.
            station_.linkState = LinkState::Monitoring;
            receive_.colourLastLine(plain);
            connectDetection(line);
        }
        break;
    case LinkState::CallingCq:
        if (!station_.endSignal.isEmpty() && line.contains(station_.endSignal)) {
            station_.linkState = LinkState::Monitoring;
            receive_.colourLastLine(plain);
        }
        break;
    default:
        break;
    }
    // Comes after the switch, so the picture handlers see the state this line has led to.
    analyse(Slot::KeyboardPictures, line);
}

void LineDispatcher::colourHeaderLine(const QByteArray& line)
{
    const Settings& s = station_.settings;
    // Any other line clears the header mark and returns to the plain text colour.
    if (!Callsigns::IsHeaderLine(line, station_.tncModel)) {
        station_.lastLineWasHeader = false;
        receive_.setReceiveColour(s.colours.incomingText);
        return;
    }
    station_.lastHeader = line.left(82);
    station_.lastLineWasHeader = true;
    const bool hf = Callsigns::isHfHeader(line, station_.tncModel, station_.commMode);
    receive_.colourLastLine(hf ? s.colours.hfPacketHeader : s.colours.vhfPacketHeader);
    receive_.setReceiveColour(s.colours.incomingText);
}

void LineDispatcher::alertCall(const QByteArray& line)
{
    if (watched_.alertHeardIn(line)) {
        play(SoundAlertCall);
        if (hooks_.watchedCallsChanged)
            hooks_.watchedCallsChanged();
    }
}

// Looks for the TNC's connect report anywhere in the line and carries out all that follows a
// connect. The link state is changed last, so the hooks called on the way still see the state the
// connect came from.
bool LineDispatcher::connectDetection(const QByteArray& line)
{
    const qsizetype at = line.indexOf(kConnected);
    if (at < 0)
        return false;
    // With this setting on, a connect text that arrives without carrier is ignored.
    if (station_.settings.useTncDcdStatus && !carrierActive())
        return false;
    // In "*** CONNECTED to N0CALL" the text is found at 0 and is 17 bytes long, so the call is
    // taken from position 17.
    const QByteArray call = Callsigns::CleanCapturedCall(line.mid(at + kConnected.size()));
    // With a hook set, the hook is the one to store the current call, which the steps below read
    // back from the station.
    if (hooks_.setCurrentCall)
        hooks_.setCurrentCall(call);
    else
        station_.currentCall = call;
    station_.linkCall = call;
    if (hooks_.connected)
        hooks_.connected(call);
    if (station_.settings.automaticQsoLogging && hooks_.logQso)
        hooks_.logQso();
    play(SoundConnected);
    // While a further hop is sent this is not yet the station wanted, so the capture waits for the
    // connect that needs no more hops.
    const bool hop = connect_.sendNextHop();
    if (!hop && station_.settings.autoCaptureToDisk && hooks_.startCapture)
        hooks_.startCapture(line);
    if (watched_.buddyConnected(station_.currentCall) && hooks_.watchedCallsChanged)
        hooks_.watchedCallsChanged();
    // Our own calls pass through Connecting, so any other state means that the other station
    // called us and gets our greeting, a prompt and its waiting mail. The test has to stand before
    // the state is set to Connected.
    if (station_.linkState != LinkState::Connecting && station_.settings.beaconInHalvix
        && IsPacketMode(station_.commMode)) {
        transmitter_.SendText("[HVX]4.01");
        transmitter_.SendLine(station_.settings.storeMessages ? "R>" : ">");
        if (hooks_.offerMail)
            hooks_.offerMail(station_.currentCall);
    }
    station_.linkState = LinkState::Connected;
    return true;
}

bool LineDispatcher::disconnectDetection(const QByteArray& line, const char* pattern)
{
    if (!line.contains(pattern))
        return false;
    play(SoundDisconnected);
    station_.clusterZappState = ClusterZapp::Idle;
    station_.bbsZappRunning = false;
    // Hops left over would otherwise be carried on by the next connect, which asks for the next
    // hop.
    connect_.clearChain();
    station_.currentCall.clear();
    station_.autoCqCount = 1;
    // The link state and linkCall still describe the old link here, while currentCall is already
    // empty. Handlers that need the call must take linkCall; in linkEnded that is gone too.
    if (hooks_.linkEnding)
        hooks_.linkEnding();
    stopCapture();
    station_.linkState = LinkState::Monitoring;
    station_.linkCall.clear();
    if (hooks_.linkEnded)
        hooks_.linkEnded();
    return true;
}

void LineDispatcher::busyDetection(const QByteArray& line)
{
    // Fits both "Busy" and "busy". The link state is not changed here; a disconnect report does
    // that.
    if (!line.contains("usy"))
        return;
    play(SoundBusy);
    if (hooks_.busy)
        hooks_.busy();
}

// Takes the word after the pattern as the current call, ignoring case, and returns false when no
// usable call follows.
bool LineDispatcher::smartCapture(const QByteArray& line, const QByteArray& pattern)
{
    if (pattern.trimmed().isEmpty())
        return false;
    const qsizetype at = line.toUpper().indexOf(pattern.toUpper());
    if (at < 0)
        return false;
    QByteArray word = line.mid(at + pattern.size());
    // Without a further space the word runs to the end of the line. A second space right after the
    // pattern gives an empty word, which the length test below refuses.
    const qsizetype end = word.indexOf(' ');
    if (end >= 0)
        word.truncate(end);
    const QByteArray call = Callsigns::CleanCapturedCall(word);
    if (call.size() < 3 || call == "TEST" || call == station_.settings.myCallsign.toUpper())
        return false;
    if (hooks_.setCurrentCall)
        hooks_.setCurrentCall(call);
    else
        station_.currentCall = call;
    return true;
}

// Everything is set before the connect is asked for: the call to reach, the zapp state that makes
// clusterZapp() watch for the prompt, and the DX check that lets spots through to their consumer.
// The cluster call and the DX check are settings and keep their new values afterwards.
void LineDispatcher::startClusterZapp(const QByteArray& call)
{
    station_.settings.packetClusterCall = Callsigns::keepCallCharacters(call).left(10);
    station_.clusterZappState = ClusterZapp::Initiating;
    station_.settings.dxCheck = true;
    station_.currentCall = station_.settings.packetClusterCall;
    connect_.ConnectToStation();
}

void LineDispatcher::clusterZapp(const QByteArray& line)
{
    const QByteArray& prompt = station_.settings.packetClusterPrompt;
    if (prompt.isEmpty() || !line.contains(prompt))
        return;
    // The first prompt sends both commands one after the other, without waiting for a prompt
    // between them, and leaves the state at SecondCommand. The next line with a prompt sets it to
    // Idle. The link itself stays up.
    if (station_.clusterZappState == ClusterZapp::Initiating) {
        transmitter_.SendLine(station_.settings.firstPacketClusterCommand);
        station_.clusterZappState = ClusterZapp::FirstCommand;
        transmitter_.SendLine(station_.settings.secondPacketClusterCommand);
        station_.clusterZappState = ClusterZapp::SecondCommand;
    } else if (station_.clusterZappState == ClusterZapp::SecondCommand) {
        station_.clusterZappState = ClusterZapp::Idle;
    }
}
