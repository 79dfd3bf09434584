#pragma once
// Two costs of a start need not hold up the GUI thread: loading the window system's font database (the
// largest single one, which the first text laid out waits for) and connecting to the desktop's session
// bus (which the accessibility bridge asks for, and waits for, when the first window appears). Both may
// be done from any thread, so the application starts helper threads for them as soon as the GUI exists;
// its first windows are built meanwhile and find them ready.
namespace brx::gui {
// Starts both; call once the GUI exists. A second call does nothing.
void StartWarmUp();
// Waits for the helpers; call before the GUI is taken down.
void FinishWarmUp();
} // namespace brx::gui
