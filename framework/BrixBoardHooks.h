#pragma once
// What the main-window frame asks of the board its window carries (the launcher's ActiveBoard): whether
// the board is being edited, and the buttons to select once a rubber band has been drawn. The board's
// own unit implements it; the frame only keeps a pointer.
#include "platform/os/SysUtils.h"

#include <optional>

class IBrixBoard {
public:
    virtual ~IBrixBoard() = default;
    // -1 while the board is locked (its buttons run), 0 while it is being edited.
    virtual int EditLevel() const = 0;
    // Selects the buttons lying wholly inside the band; X, Y is where the band started and W, H its signed
    // size (negative when drawn up or to the left).
    virtual void SelectItems(int X, int Y, int W, int H) = 0;
};

// What the collection editor (a higher layer) asks of the board whose file it shows as a table.
class IBrixBoardCollection {
public:
    virtual ~IBrixBoardCollection() = default;
    // Deselects the current button, then makes the buttons current in list order until one has this
    // IndexLocal and selects it. When none has it (or there is none), the last button stays current and
    // nothing is selected.
    virtual void ShowIndexLocal(std::optional<int> IndexLocal) = 0;
    // Replaces the board with the buttons of a board file; the board then counts as changed, so that it is
    // saved to its own file when its window closes.
    virtual void LoadCollection(const String& FileName) = 0;
};

// The values a board button may hold, by board-file field (compared without regard to case): what the
// board's reader accepts and what may be typed into the collection editor. False for a field without
// bounds.
bool BrixBoardValueRange(const String& FieldName, int& Min, int& Max);
// Neither side of a button may be smaller than this.
constexpr int BrixBoardMinSide = 21;
// Shapes are numbered 0 to this.
constexpr int BrixBoardMaxShape = 11;
