#pragma once
// A soundcard TNC for tests: Debian's direwolf with its AGW port on
// 127.0.0.1, its audio through a private PulseAudio server (PulseServer):
// it transmits into one null sink and listens to another sink's source, so
// two of them hear each other.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
