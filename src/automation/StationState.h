#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>

class TerminalCore;

// What a script sees of the station at a glance: one JSON object of plain
// values. The terminal's fields are built in; a window that has state of its
// own worth watching (telnet link, radio, PSK) adds a field.
class StationState {
public:
    using Field = std::function<QJsonValue()>;

    explicit StationState(TerminalCore& core);

    // A later field of the same name replaces the earlier one.
    void addField(const QString& name, Field field);
    QJsonObject snapshot() const;
    // The snapshot as compact JSON text (one line).
    QByteArray json() const;

private:
    TerminalCore& core_;
    QList<std::pair<QString, Field>> fields_;
};
