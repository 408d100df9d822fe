/*
 * Gathers the present state of the station into one JSON object. snapshot() reads the terminal
 * core anew on each call and caches nothing, then calls the functions registered with addField(),
 * in the order their names were first added. Whatever those functions capture must therefore stay
 * alive for as long as snapshots are taken.
 */
#include "automation/StationState.h"

#include "core/CommMode.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "core/TncModel.h"
#include "station/TerminalCore.h"

#include <QJsonArray>
#include <QJsonDocument>

StationState::StationState(TerminalCore& core)
    : core_(core)
{
}

void StationState::addField(const QString& name, Field field)
{
    for (auto& f : fields_) {
        if (f.first == name) {
            // Replacing in place keeps the field's position and leaves one entry for each name.
            f.second = std::move(field);
            return;
        }
    }
    fields_.append({ name, std::move(field) });
}

QJsonObject StationState::snapshot() const
{
    const Station& station = core_.station();
    QJsonObject o;
    o.insert(QStringLiteral("ownCall"), QString::fromLatin1(station.settings.myCallsign));
    o.insert(QStringLiteral("tncModel"), QString::fromLatin1(tncNameOf(station.tncModel)));
    o.insert(QStringLiteral("commMode"), int(station.commMode));
    o.insert(QStringLiteral("commModeName"), modeDisplayName(station.commMode, station.pskSpeed));
    o.insert(QStringLiteral("linkState"), qint64(station.linkState));
    const AutoModes& autoModes = core_.autoModes();
    o.insert(QStringLiteral("linkStateText"),
        linkStateText(station.linkState,
            { station.currentCall, core_.modes().mailboxCalls(), autoModes.cqCount(),
                autoModes.secondsLeft() }));
    o.insert(QStringLiteral("currentCall"), QString::fromLatin1(station.currentCall));
    o.insert(QStringLiteral("transmitting"), station.transmitting);
    o.insert(QStringLiteral("tncPortOpen"), core_.portOpen());
    QJsonArray panels;
    for (const QString& text : core_.statusBar().text)
        panels.append(text);
    o.insert(QStringLiteral("statusBar"), panels);
    const LogBook& log = core_.log().book();
    // With no log open the keys are still there, as an empty path and 0 rows, so a reader need not
    // test for them.
    o.insert(QStringLiteral("logPath"), log.isOpen() ? log.openPath() : QString());
    o.insert(QStringLiteral("logRows"), log.isOpen() ? log.rowCount() : 0);
    // Added fields come last and insert() overwrites: one named "logRows" would replace the value
    // set above. An empty function would throw here.
    for (const auto& [name, field] : fields_)
        o.insert(name, field());
    return o;
}

QByteArray StationState::json() const
{
    return QJsonDocument(snapshot()).toJson(QJsonDocument::Compact);
}
