#pragma once
// What the screen can show.

// Bits per pixel of the primary screen; 32 when there is no screen to ask.
int ScreenBitsPerPixel();
