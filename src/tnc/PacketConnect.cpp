/*
 * Connects to the station's current call by packet, replacing the call with a path from the
 * directory file when it has an entry there. Hops after the first "!" of that entry are parked in
 * chain_, and each later sendNextHop() takes one off and sends it. ConnectToStation() therefore
 * has to run first, and sendNextHop() is meant to follow an established connect.
 */
#include "tnc/PacketConnect.h"

#include "core/Callsigns.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"
#include "tnc/TncCommandSet.h"
#include "tnc/TncDriver.h"

#include <QFile>

PacketConnect::PacketConnect(Station& station, TncDriver& driver)
    : station_(station)
    , driver_(driver)
{
}

QByteArray PacketConnect::pathFor(const QByteArray& call)
{
    const QString path = resolveStationFile(station_.stationDir, station_.settings.callDirectoryFile);
    QFile f(path);
    if (!f.exists())
        return call;
    if (!f.open(QIODevice::ReadOnly)) {
        station_.prompter.error(QStringLiteral("PhoneBook"));
        return call;
    }
    // Reads at most 1 MiB; entries beyond that are not found.
    const QByteArray content = f.read(1 << 20);
    for (QByteArray line : content.split('\n')) {
        line = line.trimmed().toUpper();
        const qsizetype space = line.indexOf(' ');
        const QByteArray first = space < 0 ? line : line.left(space);
        // The line is in upper case by now, so the caller must pass the call in upper case too. A
        // line holding a call without a path is skipped.
        if (first != call || space < 0)
            continue;
        QByteArray rest = line.mid(space).trimmed();
        // An entry "CALL NODE1!NODE2!CALL" gives the path "NODE1" and leaves "NODE2!CALL" in the
        // chain, which is cut at 80 characters.
        const qsizetype bang = rest.indexOf('!');
        if (bang >= 0) {
            chain_ = rest.mid(bang + 1).left(80);
            chainPending_ = true;
            rest.truncate(bang);
        } else {
            chainPending_ = false;
        }
        // Only what a connect path may hold: calls, " V " and digipeaters.
        return Callsigns::cleanCallPath(rest, 30);
    }
    return call;
}

void PacketConnect::ConnectToStation()
{
    QByteArray call = station_.currentCall.toUpper();
    const bool loopback = call.startsWith('/');
    if (loopback)
        call.remove(0, 1);
    // The call box may hold a whole path ("G4ABC V N0DE").
    call = Callsigns::cleanCallPath(call);
    QByteArray path = pathFor(call);
    driver_.run(driver_.commands().flush(driver_.context(), FlushReason::Operator));
    // With "/N0DE" as the current call and no directory entry for it, the line sent is "C", the
    // own callsign, then "V N0DE".
    if (loopback)
        path = station_.settings.myCallsign + " V " + path;
    driver_.run(TncScript().line("C " + path));
    station_.linkState = LinkState::Connecting;
}

void PacketConnect::Loopback(const QByteArray& via)
{
    // The slash is what sends ConnectToStation() down its loopback branch, and it stays in the
    // current call.
    station_.currentCall = "/" + Callsigns::cleanCallPath(via, 29);
    ConnectToStation();
}

void PacketConnect::clearChain()
{
    chain_.clear();
    chainPending_ = false;
}

bool PacketConnect::sendNextHop()
{
    // chainPending_ stays set after the last hop; the "***" left in chain_ is what ends the
    // sequence. For "NODE2!CALL" the first call sends NODE2, the second CALL, and the third
    // returns false.
    if (!chainPending_ || chain_.isEmpty() || chain_.startsWith("***"))
        return false;
    QByteArray hop;
    const qsizetype bang = chain_.indexOf('!');
    if (bang >= 0) {
        hop = chain_.left(bang);
        chain_ = chain_.mid(bang + 1);
    } else {
        hop = chain_;
        chain_ = "***";
    }
    hop = hop.trimmed();
    QByteArray command = "C ";
    QByteArray call = hop;
    // Text up to "&" or "%" is dropped: "1&NODE" becomes "XC NODE" and "1%NODE" becomes "C NODE".
    // With both signs present, "&" decides.
    if (const qsizetype amp = hop.indexOf('&'); amp >= 0) {
        command = "XC ";
        call = hop.mid(amp + 1).trimmed();
    } else if (const qsizetype pct = hop.indexOf('%'); pct >= 0) {
        call = hop.mid(pct + 1).trimmed();
    }
    QByteArray cleanCall;
    // Drops everything else from the directory text, so no control character can end the command
    // line early.
    for (char c : call.toUpper())
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == ' ')
            cleanCall.append(c);
    driver_.run(TncScript().line(command + cleanCall));
    const QList<QByteArray> words = cleanCall.simplified().split(' ');
    // The last word becomes the current call, so a hop "2 NODE" leaves NODE there.
    if (!words.isEmpty())
        station_.currentCall = words.last().left(30);
    return true;
}
