#pragma once
#include "core/ReceivePipeline.h"
#include "dx/SpotCapture.h"
#include "dx/SpotTable.h"
#include "net/TelnetLink.h"
#include "station/SpotSender.h"

#include <QObject>
#include <functional>

struct Station;
class LogSession;
class TncDriver;
class Transmitter;

// The DX cluster of a running station: the spot table, spots captured from
// the packet stream and the telnet link, the link itself, and the minute
// clock that ages the table. The windows show its parts.
class DxCluster final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(int soundIndex)> playSound;
        std::function<void(const QByteArray& call)> setCurrentCall;
        // Capture to disk, for the telnet link's lines.
        std::function<void(const QByteArray& line)> captureLine;
        std::function<void()> captureStart;
        std::function<void()> captureStop;
    };

    DxCluster(Station& station, LogSession& log, TncDriver& driver, Transmitter& transmitter,
        QObject* parent = nullptr);

    void setHooks(Hooks hooks);

    // cluster.dbf in the station directory, created empty when missing.
    // False (with tableProblem) when it cannot be opened.
    bool openTable();
    static QString tablePath(const Station& station);

    dx::SpotTable& table() { return table_; }
    dx::SpotCapture& capture() { return capture_; }
    TelnetLink& telnet() { return telnet_; }
    // Spots this station sends: over the telnet link or through the TNC.
    SpotSender& sender() { return sender_; }

    // The packet stream's spot consumer: colours the spot in the receive
    // window and files it. A played line never retunes the radio.
    void packetLine(const QByteArray& line, LineOrigin origin, ReceivePipeline& receive);

    // A spot line from the telnet link, cut to begin at "DX de". It is
    // filed whether or not "DX Active" is on.
    dx::SpotResult nodeLine(const QByteArray& spotLine);

    // Once a second: at each new minute the spots at the cold time go.
    void perSecond();

    // The status bar's cluster text for the telnet state (empty when idle).
    QString statusText() const { return TelnetLink::statusText(telnet_.state()); }

Q_SIGNALS:
    // A spot was filed (from either road): the spot window refreshes.
    void spotFiled(const QByteArray& caption);
    // The PX check's "State" text.
    void announced(const QByteArray& state);
    // Spots went with the ageing pass.
    void spotsAged(int removed);
    // A new minute: every spot's age moved on.
    void minutePassed();
    // The table could not be opened or written; never a box: a node caused it.
    void tableProblem(const QString& text);

private:
    void announce(const QByteArray& state, const char* sound);

    Station& station_;
    dx::SpotTable table_;
    dx::SpotCapture capture_;
    TelnetLink telnet_;
    SpotSender sender_;
    Hooks hooks_;
    qint64 lastAgedMinute_ = -1;
    bool tableTried_ = false;
};
