#pragma once

// Waits n milliseconds while the event loop keeps running, so receive events
// and timer ticks are handled during the wait. n <= 0 returns at once.
void WaitMs(int ms);
