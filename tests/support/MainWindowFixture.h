#pragma once
#include "station/gui/TFormMain.h"
#include "support/FakeTncLink.h"
#include "support/StationFixture.h"

#include <QDateTime>
#include <memory>

// The main window over a station in a fresh directory, on a fake TNC link
// (closed unless the test opens it), the clock at 2026-12-15 09:30 UTC and
// no CR delay. startUp() runs the start-up ticks as the first seconds would.
struct MainWindowFixture : TemporaryStationDir, StationFixture {
    FakeTncLink link;
    std::unique_ptr<TFormMain> form;

    explicit MainWindowFixture(bool linkOpen = false, TFormMain::Services services = {})
        : link(linkOpen)
    {
        station.stationDir = dir.path();
        station.settings.terminalCrLfDelay = 0;
        clock.setUtc(QDateTime(QDate(2026, 12, 15), QTime(9, 30), Qt::UTC));
        form = std::make_unique<TFormMain>(station, link, std::move(services));
    }
    void startUp()
    {
        for (int i = 0; i < 4; ++i)
            form->lifecycle().tick();
    }
};
