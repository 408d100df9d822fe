#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

struct Station;
class Transmitter;
class TncDriver;
class MessageStore;
class CaptureToDisk;

// NC/L, the short ":Qxx:" words stations exchange over a packet link. As the
// host this answers each word it finds in a received line while a link is
// up, and while none is up it answers ":QRA:" and follows ":QTC:" beacons
// that name this station. As the requester it sends the menu's words.
//
// Every word comes from another station: file names stay inside the
// "Files" folder, text sent back holds no control characters, and nothing
// opens a box.
class NclHost {
public:
    struct Hooks {
        std::function<void()> handOver;
        // Sends a file through the file sender, "RX after File Xmit" on.
        // False when the send did not start.
        std::function<bool(const QString& path)> sendFile;
        // A text as a message (macro codes expanded) while no link is up.
        std::function<void(const QByteArray& text)> sendMessage;
        std::function<void(int soundIndex)> playSound;
        std::function<void()> colourLine; // the line just received, emphasised
        // ":QRT:": the SAREX "Go for it" switch goes off.
        std::function<void()> sarexOff;
        // ":QUU:": the prepared picture goes out.
        std::function<void()> startPictureSend;
        std::function<void(const QByteArray& call)> setCurrentCall;
        std::function<void()> connectToStation;
        // The status bar's BBS panel text.
        std::function<void(const QString& text)> zappStatus;
    };

    // The words the menu sends.
    enum class Request { Qra, Qsp, Qic, Qtr, Qmh, Qbm, Qdb, Qsm, Qrt };

    static constexpr int kHeardLines = 18;
    static constexpr int kHeardLineLength = 40;

    NclHost(Station& station, Transmitter& transmitter, TncDriver& driver, MessageStore& store,
        CaptureToDisk& capture);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // Link state 1: every word of the line is answered.
    void connectedLine(const QByteArray& line);
    // Link state 0 with "QTC Zapp" on: ":QRA:" and ":QTC:" beacons.
    void unconnectedLine(const QByteArray& line);

    // The ":QMH" relay of the TNC's heard list.
    bool collectingHeardList() const { return collecting_; }
    void heardListLine(const QByteArray& line);
    // The link is gone: the relay and the zapp latch end.
    void linkDropped();

    // The requesting side. `argument`: the call for QSP, the file name for
    // QBM and QDB (without folder).
    void request(Request word, const QByteArray& argument = {});

    int zappCount() const { return zappCount_; }
    bool zappCollecting() const { return zappCollecting_; }

    // The name a ":QBM:" asks for: after the word, trimmed, cut before "+?".
    static QByteArray requestedName(const QByteArray& line, const char* word);

private:
    void answer(const QByteArray& text);
    bool word(const QByteArray& line, const char* w) const { return line.contains(w); }
    void fileDownload(const QByteArray& line);
    void fileUpload(const QByteArray& line);
    void storeRequest(const QByteArray& line);
    void startHeardList();
    void qtcZapp(const QByteArray& line);
    void runCmd();
    void runTransmit();

    Station& station_;
    Transmitter& transmitter_;
    TncDriver& driver_;
    MessageStore& store_;
    CaptureToDisk& capture_;
    Hooks hooks_;
    bool collecting_ = false;
    bool firstPrompt_ = false;
    QList<QByteArray> heard_;
    bool zappCollecting_ = false;
    int zappCount_ = 0;
};
