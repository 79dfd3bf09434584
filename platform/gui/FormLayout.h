#pragma once
// Form layouts: the text description of a form's components and their published properties, compiled
// into the program as "forms/<ClassName>.dfm" (format: docs/formats.md). A descendant's layout adds to
// its ancestors': components already there are named "inherited", new ones "object".
#include "platform/gui/Classes.h"

// True when a layout is compiled in for the class.
bool HasFormLayout(const String& ClassName);

// Reads the layouts of Root's registered class chain, the topmost ancestor's first, stopping before
// StopClass (never reading it or its ancestors). Answers whether any layout was read. Loaded runs once
// for Root and every component read, after the last layout. Errors raise EReadError naming the place.
bool ReadFormLayout(TComponent* Root, const String& StopClass = "TForm");

// Reads one layout text into Root (for layouts that do not come from resources, and for tests);
// Loaded runs as above.
void ReadLayoutText(TComponent* Root, const String& Text);
