#pragma once
// What the main-window frame asks of the board its window carries (the launcher's ActiveBoard): whether
// the board is being edited, and the buttons to select once a rubber band has been drawn. The board's
// own unit implements it; the frame only keeps a pointer.

class IBrixBoard {
public:
    virtual ~IBrixBoard() = default;
    // -1 while the board is locked (its buttons run), 0 while it is being edited.
    virtual int EditLevel() const = 0;
    // Selects the buttons lying wholly inside the band; X, Y is where the band started and W, H its signed
    // size (negative when drawn up or to the left).
    virtual void SelectItems(int X, int Y, int W, int H) = 0;
};
