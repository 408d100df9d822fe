#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>

struct Station;

// Lurk: while it is on, the received lines that carry "Lurk text" at "Lurk
// text position" (the "R:" routing headers of passing bulletins) go to the
// day's file "LurkFiles/yyyymmdd.LRK" of the station directory, each line
// only once among the last 19 written. The file is opened for each line and
// never held open.
//
// A failing file switches Lurk off with one warning, shown from the event
// loop; the line goes on to the window and the analysers all the same.
class LurkMonitor final : public QObject {
    Q_OBJECT
public:
    static constexpr int kRingSlots = 19;
    static constexpr int kSlotLength = 255;

    explicit LurkMonitor(Station& station, QObject* parent = nullptr);

    bool on() const { return on_; }
    // The file Lurk writes to now.
    QString fileName() const;

    // The " Lurk" button: the start or stop marker, then on or off. Lurk
    // stays off when the start marker cannot be written.
    void LurkToggle();
    // Every received line; written when Lurk is on and the line qualifies.
    void LurkLine(const QByteArray& line);

    // Whether the settings pick the line, before the repeat check.
    bool qualifies(const QByteArray& line) const;

Q_SIGNALS:
    void stateChanged(bool on);

private:
    bool append(const QByteArray& text);
    void setOn(bool on);

    Station& station_;
    bool on_ = false;
    std::array<QByteArray, kRingSlots> ring_;
    int ringNext_ = 0;
};
