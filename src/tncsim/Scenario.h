#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

// A scenario of timed on-air traffic for the simulated TNC. One event a line:
//   <seconds after the previous event> <text>
// Blank lines and lines starting with '#' are ignored. In the text, \r, \n,
// \\ and \xHH stand for those bytes; each event's text is sent followed by
// CR LF, as a TNC ends its lines.
//   wait <seconds> <text>
// waits until the station has sent text containing <text> (any case) while
// connected or keyed ("X" in an HF mode), or at most that many seconds, so a
// demo QSO answers the operator.
struct ScenarioEvent {
    int delayMs = 0; // for a wait: the longest wait
    QByteArray text;
    bool waitForStation = false;
};

struct Scenario {
    std::vector<ScenarioEvent> events;
    QString error; // empty when the whole file was read
};

Scenario parseScenario(const QByteArray& content);
QByteArray unescapeScenarioText(const QByteArray& text);
