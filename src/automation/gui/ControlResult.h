#pragma once
#include <QString>
#include <utility>

// What became of a script's call on a control: done, or why not, in words
// the script shows its user.
struct ControlResult {
    bool ok = false;
    QString problem; // why not, for the script's error message ("no enabled control named X", ...)
    // The name fits no control at all (rather than one that refused).
    bool noSuchControl = false;

    static ControlResult done() { return { true, {}, false }; }
    static ControlResult refused(QString why) { return { false, std::move(why), false }; }
    static ControlResult missing(QString why) { return { false, std::move(why), true }; }
};
