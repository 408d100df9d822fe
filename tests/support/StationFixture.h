#pragma once
#include "core/Station.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QTemporaryDir>

// The station every test of the logic starts from: a prompter that records
// and answers, a clock that stands still, no station directory. A test's own
// fixture derives from it and sets in its constructor what differs.
struct StationFixture {
    TestClock clock;
    ScriptedPrompter prompter;
    Station station { clock, prompter, QString() };
};

// A fresh directory for the station's files. Listed as the first base of a
// fixture, it outlives the station and everything built over it.
struct TemporaryStationDir {
    QTemporaryDir dir;
};
