#pragma once
#include <QString>

struct Station;

// The device path of a port number 1..8 from "Serial devices"; empty for
// 0 (no port) or a number out of range. A relative path (a simulator's
// link) lies in the station directory.
QString serialDevicePath(const Station& station, int portNumber);
