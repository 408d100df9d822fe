#pragma once
#include "config/Settings.h"
#include "dx/SpotTable.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace dx {

class BandTable;

// The spot window's grid columns, in the table's field order; each column's
// title is also the name of the tag that orders by it.
enum SpotColumn { ColFreq, ColCall, ColTime, ColAge, ColWhoHeard, ColStatus, SpotColumnCount };
QByteArray columnTitle(int column);
SpotTable::Field fieldOfColumn(int column);

// The "&Display" orders, in menu order.
enum class SpotOrder { Age, Call, Frequency, Time, WhoHeard, LogStatus };
inline constexpr SpotOrder kSpotOrders[] = { SpotOrder::Age, SpotOrder::Call, SpotOrder::Frequency,
    SpotOrder::Time, SpotOrder::WhoHeard, SpotOrder::LogStatus };
QByteArray tagOf(SpotOrder order);
const char* menuCaptionOf(SpotOrder order);
std::optional<SpotOrder> orderOfTag(const QByteArray& tag);
std::optional<SpotOrder> orderOfColumn(int column);

// The colours a grid cell can take, named after the settings that hold them.
enum class ColourRole {
    Default,
    HotFade,
    WarmFade,
    ColdFade,
    AlertCallLine,
    RowWorked,
    RowQsld,
    CallInLogFont,
    CallInLogBrush,
    SecondLogFont,
    SecondLogBrush
};
// The stored colour of a role; Default has none (the grid's own).
std::optional<ColourValue> colourOf(ColourRole role, const Settings& settings);

// What the colouring of a row reads from it.
struct SpotFacts {
    qint64 ageMinutes = 0;
    QByteArray call;
    QByteArray spotter;
    QByteArray status;
    bool inLog = false;
    bool inSecondLog = false;
};

struct LookContext {
    FadeTimes fade;
    QByteArray alertCall;
    QByteArray myCall;
    static LookContext from(const Settings& settings);
};

struct CellLook {
    ColourRole text = ColourRole::Default;
    ColourRole background = ColourRole::Default;
    bool bold = false;
    bool operator==(const CellLook&) const = default;
};

// The text colour follows the age (or the alert call), the background the log
// status; the call, the first and the spotter column mark the log checks.
CellLook cellLook(const SpotFacts& spot, const LookContext& context, int column);

// A double click (or "Extract call") on a spot: which call becomes current,
// where the radio goes and what the log's band and mode boxes get. The mode
// stays empty in contest mode and when the frequency lies in no band.
struct SpotPick {
    QByteArray call;
    double kHz = 0.0;
    QByteArray band;
    QByteArray mode;
};
SpotPick pickSpot(int column, const QByteArray& call, const QByteArray& spotter, double kHz,
    const BandTable& bands, bool contest);

// The prefix the PX check looks up and the prefix box shows.
QByteArray spotPrefix(const QByteArray& call, bool contest);

// A box's list of texts (the spot window's prefixes, the telnet window's
// ignore texts): shown sorted; when full, the entry added longest ago
// makes room for a new one.
class PrefixList {
public:
    PrefixList();
    explicit PrefixList(QList<QByteArray> initial)
        : byAge_(std::move(initial))
    {
    }
    // False (list unchanged) for an empty text or one already listed.
    bool add(const QByteArray& text, int maxEntries);
    QList<QByteArray> sorted() const;

private:
    QList<QByteArray> byAge_; // oldest first
};

} // namespace dx
