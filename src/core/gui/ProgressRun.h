#pragma once
#include <QString>
#include <functional>

class QWidget;

// Runs long work in slices from the event loop under a window-modal progress
// dialog with a Cancel button, so the windows keep drawing and the station
// keeps receiving. `step` does about `sliceMs` of work and returns true while
// more remains; `progress` gives the work done and the whole (0 and 0 while
// unknown). Returns true when the work ran to its end, false when the
// operator cancelled (the work then stops between two slices: what `step`
// finished stays done).
bool runInSlices(QWidget* parent, const QString& label, const std::function<bool()>& step,
    const std::function<std::pair<qint64, qint64>()>& progress);

// The slice a step should aim at, in milliseconds.
inline constexpr int kSliceMs = 20;
