#pragma once
#include <QByteArray>
#include <QList>

// The WAS state codes and the ARRL sections a Sweepstakes exchange names.
namespace awards {

// One US call area of the WAS panel and its state codes, in panel order.
struct WasCallArea {
    const char* area; // "W1" ... "W0"
    QList<QByteArray> codes;
};
// The 50 state codes, W1 to W0. Wisconsin is "WS" and Nebraska "NB".
const QList<WasCallArea>& wasCallAreas();
// Whether `code` is one of the 50.
bool isWasState(const QByteArray& code);

// The WAS state of an ARRL section: the state of the first entry whose section
// equals `section` (its first four characters), or "*" when the section names
// no state (Canada, the Caribbean) or is unknown.
QByteArray sectionToState(const QByteArray& section);

} // namespace awards
