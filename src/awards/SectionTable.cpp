/*
 * Holds the state codes grouped by US call area and translates contest section names into those
 * codes. Both lookups are linear scans over fixed tables with exact, case-sensitive comparison, so
 * callers must pass upper case. The two tables share one set of codes: each state named in the
 * section table is either a code from the call area list or "*", which stands for no state.
 */
#include "awards/SectionTable.h"

namespace awards {

const QList<WasCallArea>& wasCallAreas()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const QList<WasCallArea> areas = {
        { "W1", { "CT", "MA", "ME", "NH", "RI", "VT" } },
        { "W2", { "NY", "NJ" } },
        { "W3", { "DE", "PA", "MD" } },
        { "W4", { "AL", "GA", "KY", "NC", "SC", "FL", "TN", "VA" } },
        { "W5", { "AR", "LA", "MS", "NM", "TX", "OK" } },
        { "W6", { "CA", "HI" } },
        { "W7", { "AZ", "ID", "MT", "NV", "OR", "UT", "WA", "AK", "WY" } },
        { "W8", { "MI", "OH", "WV" } },
        { "W9", { "IL", "IN", "WS" } },
        { "W0", { "CO", "IA", "KS", "MN", "MO", "NB", "ND", "SD" } },
    };
    return areas;
}

// Follows this list's own spelling: "NB" and "WS" are accepted, "NE" and "WI" are not. The "*"
// from sectionToState and an empty code give false too.
bool isWasState(const QByteArray& code)
{
    for (const auto& area : wasCallAreas())
        if (area.codes.contains(code))
            return true;
    return false;
}

namespace {

    struct Section {
        // At most four characters, because the lookup cuts its key to four; a longer name here
        // could not match.
        const char* section;
        // A new entry must use a code from wasCallAreas, or isWasState will reject the result:
        // section "NE" therefore maps to "NB".
        const char* state;
    };

    // Searched in this order; the first equal section wins, so a repeated
    // section keeps its first state. San Diego is "SDG" ("SD" is South
    // Dakota) and the old Los Angeles section "LAX" ("LA" is Louisiana).
    const Section kSections[] = {
        { "CT", "CT" },
        { "EMA", "MA" },
        { "ME", "ME" },
        { "NH", "NH" },
        { "RI", "RI" },
        { "VT", "VT" },
        { "WMA", "MA" },
        { "ENY", "NY" },
        { "NYLI", "NY" },
        { "NNJ", "NJ" },
        { "SNJ", "NJ" },
        { "WNY", "NY" },
        { "DE", "DE" },
        { "EPA", "PA" },
        { "MD", "MD" },
        { "WPA", "PA" },
        { "AL", "AL" },
        { "GA", "GA" },
        { "KY", "KY" },
        { "NC", "NC" },
        { "NFL", "FL" },
        { "SC", "SC" },
        { "SFL", "FL" },
        { "TN", "TN" },
        { "VA", "VA" },
        { "WS", "WS" },
        { "AR", "AR" },
        { "LA", "LA" },
        { "MS", "MS" },
        { "NM", "NM" },
        { "NTX", "TX" },
        { "OK", "OK" },
        { "STX", "TX" },
        { "CZ", "*" },
        { "EBAY", "CA" },
        { "LAX", "CA" },
        { "ORG", "CA" },
        { "SB", "CA" },
        { "SCV", "CA" },
        { "SF", "CA" },
        { "SJV", "CA" },
        { "SV", "CA" },
        { "PCF", "HI" },
        { "AZ", "AZ" },
        { "ID", "ID" },
        { "MT", "MT" },
        { "NV", "NV" },
        { "OR", "OR" },
        { "UT", "UT" },
        { "WA", "WA" },
        { "AK", "AK" },
        { "WY", "WY" },
        { "MI", "MI" },
        { "OH", "OH" },
        { "WV", "WV" },
        { "IL", "IL" },
        { "IN", "IN" },
        { "WS", "WS" },
        { "CO", "CO" },
        { "IA", "IA" },
        { "KS", "KS" },
        { "MN", "MN" },
        { "MO", "MO" },
        { "NB", "NB" },
        { "ND", "ND" },
        { "SD", "SD" },
        { "MAR", "*" },
        { "QB", "*" },
        { "ONT", "*" },
        { "MAN", "*" },
        { "SK", "*" },
        { "AB", "*" },
        { "BC", "*" },
        { "NWT", "*" },
        { "EWA", "WA" },
        { "WWA", "WA" },
        { "SDG", "CA" },
        { "MDC", "MD" },
        { "WWA", "WA" },
        { "WTX", "TX" },
        { "EWA", "WA" },
        { "WI", "WS" },
        { "EBY", "CA" },
        { "HW", "HI" },
        { "HA", "HI" },
        // Sections of today's list that the table above lacks.
        { "NE", "NB" },
        { "NLI", "NY" },
        { "NNY", "NY" },
        { "WCF", "FL" },
        { "EB", "CA" },
        { "PAC", "HI" },
        { "PR", "*" },
        { "VI", "*" },
    };

} // namespace

QByteArray sectionToState(const QByteArray& section)
{
    // Cutting to four lets longer input match a four-letter section: "EBAYX" becomes "EBAY" and
    // gives "CA". Shorter input is kept whole, so "EB" is compared as "EB", not as a prefix of
    // "EBAY".
    const QByteArray key = section.left(4);
    if (!key.isEmpty())
        for (const Section& s : kSections)
            if (key == s.section)
                return QByteArray(s.state);
    // Reached for an empty or unknown section, giving the same answer as entries such as "ONT"
    // that are listed without a state.
    return QByteArrayLiteral("*");
}

} // namespace awards
