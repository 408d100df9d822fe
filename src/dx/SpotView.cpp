/*
 * Supplies the rules behind the spot grid: column titles, sort orders, cell colours, what a picked
 * spot sets, and the prefix texts. The free functions keep no state and work from their arguments
 * and constant tables; PrefixList alone holds data between calls. Colouring takes two steps:
 * cellLook turns a row's facts and a LookContext into colour roles, and colourOf then looks a role
 * up in the settings. Sorting by a column goes through its title, which doubles as the tag name.
 */
#include "dx/SpotView.h"

#include "dx/BandTable.h"

#include <algorithm>

namespace dx {

namespace {

    struct OrderRow {
        SpotOrder order;
        const char* tag;
        const char* caption;
    };

    // The tags must match the titles in columnTitle, or orderOfColumn finds no order for that
    // column.
    constexpr OrderRow kOrderRows[] = {
        { SpotOrder::Age, "AGE", "By &Age" },
        { SpotOrder::Call, "DXCALL", "By &Call" },
        { SpotOrder::Frequency, "DXFREQ", "By &Frequency" },
        { SpotOrder::Time, "TIME", "By &Time" },
        { SpotOrder::WhoHeard, "WHOHEARD", "By &Who heard it" },
        { SpotOrder::LogStatus, "STATUS", "By &Log status" },
    };

    // Every SpotOrder needs a row in the table: the search result is dereferenced without a check
    // for the end.
    const OrderRow& rowOf(SpotOrder order)
    {
        return *std::find_if(std::begin(kOrderRows), std::end(kOrderRows),
            [order](const OrderRow& r) { return r.order == order; });
    }

} // namespace

QByteArray columnTitle(int column)
{
    static const char* const titles[] = { "DXFREQ", "DXCALL", "TIME", "AGE", "WHOHEARD", "STATUS" };
    return column >= 0 && column < SpotColumnCount ? QByteArray(titles[column]) : QByteArray();
}

SpotTable::Field fieldOfColumn(int column)
{
    // The grid shows the table's first six fields in their own order.
    return SpotTable::Field(column);
}

QByteArray tagOf(SpotOrder order)
{
    return rowOf(order).tag;
}

const char* menuCaptionOf(SpotOrder order)
{
    return rowOf(order).caption;
}

std::optional<SpotOrder> orderOfTag(const QByteArray& tag)
{
    for (const OrderRow& r : kOrderRows)
        if (tag.compare(r.tag, Qt::CaseInsensitive) == 0)
            return r.order;
    return std::nullopt;
}

std::optional<SpotOrder> orderOfColumn(int column)
{
    // Column 3 gives "AGE" and so SpotOrder::Age; a column out of range gives an empty title,
    // which matches no tag and ends as nullopt.
    return orderOfTag(columnTitle(column));
}

std::optional<ColourValue> colourOf(ColourRole role, const Settings& s)
{
    switch (role) {
    case ColourRole::Default:
        return std::nullopt;
    case ColourRole::HotFade:
        return s.dxHotFade;
    case ColourRole::WarmFade:
        return s.dxWarmFade;
    case ColourRole::ColdFade:
        return s.dxColdFade;
    case ColourRole::AlertCallLine:
        return s.colours.dxAlertCallLine;
    case ColourRole::RowWorked:
        return s.dxRowcolourWorked;
    case ColourRole::RowQsld:
        return s.dxRowcolourQsld;
    case ColourRole::CallInLogFont:
        return s.dxCallInLogFont;
    case ColourRole::CallInLogBrush:
        return s.dxCallInLogBrush;
    case ColourRole::SecondLogFont:
        return s.dxCallIn2ndLogFont;
    case ColourRole::SecondLogBrush:
        return s.dxCallIn2ndLogBrush;
    }
    return std::nullopt;
}

LookContext LookContext::from(const Settings& s)
{
    // Both calls are trimmed and put in upper case once here, because cellLook compares them with
    // a plain ==.
    return { { s.hotFadeTime, s.warmFadeTime, s.coldFadeTime }, s.dxAlertCall.trimmed().toUpper(),
        s.myCallsign.trimmed().toUpper() };
}

CellLook cellLook(const SpotFacts& spot, const LookContext& context, int column)
{
    CellLook look;
    // An empty call never matches the alert call or the own call.
    const bool isAlert = !spot.call.isEmpty() && spot.call == context.alertCall;
    // The alert colour replaces the age colour in the whole row, though the log marks further down
    // can still override it in a single cell.
    if (isAlert) {
        look.text = ColourRole::AlertCallLine;
    } else {
        switch (heatOf(spot.ageMinutes, context.fade)) {
        case SpotHeat::Hot:
            look.text = ColourRole::HotFade;
            break;
        case SpotHeat::Warm:
            look.text = ColourRole::WarmFade;
            break;
        case SpotHeat::Cold:
        case SpotHeat::Expired: // until the next ageing pass deletes it
            look.text = ColourRole::ColdFade;
            break;
        }
    }
    const QByteArray status = spot.status.trimmed().toUpper();
    if (status == "W")
        look.background = ColourRole::RowWorked;
    else if (status == "Q" || spot.status.trimmed() == "B")
        look.background = ColourRole::RowQsld;

    const bool ownCall = !context.myCall.isEmpty() && spot.call == context.myCall;
    // The spotter counts as own when it is this station or when a station spotted itself. The test
    // for an empty spotter also keeps an unset own call from matching.
    const bool ownSpotter
        = !spot.spotter.isEmpty() && (spot.spotter == context.myCall || spot.spotter == spot.call);
    // These marks come last because they overwrite the row's colours for one cell: a worked row
    // keeps its background except in the call or frequency cell that is marked.
    if (column == ColCall && (ownCall || spot.inLog)) {
        look.text = ColourRole::CallInLogFont;
        look.background = ColourRole::CallInLogBrush;
    } else if (column == ColFreq && spot.inSecondLog) {
        look.text = ColourRole::SecondLogFont;
        look.background = ColourRole::SecondLogBrush;
    } else if (column == ColWhoHeard && ownSpotter) {
        look.bold = true;
    }
    return look;
}

SpotPick pickSpot(int column, const QByteArray& call, const QByteArray& spotter, double kHz,
    const BandTable& bands, bool contest)
{
    SpotPick pick;
    pick.call = column == ColWhoHeard ? spotter : call;
    pick.kHz = kHz;
    // A frequency outside the bands leaves band and mode empty, but the call and kHz are still
    // picked.
    if (const auto slot = bands.slotFor(kHz)) {
        pick.band = bands.slot(*slot).name;
        if (!contest)
            pick.mode = bands.planMode(*slot, kHz);
    }
    return pick;
}

QByteArray spotPrefix(const QByteArray& call, bool contest)
{
    if (contest)
        return call.left(10);
    return call.size() >= 3 ? call.left(2) : QByteArray("???");
}

PrefixList::PrefixList()
    : byAge_ { "3", "9", "G", "V", "Z" }
{
}

bool PrefixList::add(const QByteArray& text, int maxEntries)
{
    // A text already listed keeps its old place, so adding it again does not save it from being
    // dropped next.
    if (text.isEmpty() || byAge_.contains(text))
        return false;
    // Room is made before the append, so the new text always stays, even with a limit of 0, which
    // counts as 1. With five entries and a limit of 3, the three oldest go and the list ends at
    // three.
    while (!byAge_.isEmpty() && byAge_.size() >= std::max(1, maxEntries))
        byAge_.removeFirst();
    byAge_.append(text);
    return true;
}

QList<QByteArray> PrefixList::sorted() const
{
    // The sort works on a copy, since the order of byAge_ is what tells add which entry is oldest.
    QList<QByteArray> out = byAge_;
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace dx
