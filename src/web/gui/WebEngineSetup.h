#pragma once

// Called in main() before the QApplication is made. Qt WebEngine needs the
// shared OpenGL contexts, and Chromium will not start as root with its
// sandbox on: as root the sandbox is turned off (unless the environment
// already says so), with one line on standard error. An ordinary user's
// browser keeps its sandbox.
void prepareWebEngine();
