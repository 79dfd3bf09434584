#pragma once
// Loading the window system's font database is the largest single cost of a start. The database may be
// used from any thread, so a helper thread loads it while the GUI thread builds its first windows; the
// first text laid out then finds it ready.

// Starts loading it; call once the application is initialised. A second call does nothing.
void StartFontWarmUp();
// Waits for the helper thread (before the application is taken down).
void FinishFontWarmUp();
