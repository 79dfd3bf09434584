#pragma once
// A pair of eyes whose pupils follow the mouse anywhere on the screen (the search form's information
// panel carries one). A window timer polls the cursor every 50 ms; when it has moved, the eyes are drawn
// afresh over a copy of what lies beneath the control, in an off-screen picture that every paint then
// shows, so that an uncovered control shows its eyes again without waiting for the mouse.
#include "platform/gui/Controls.h"

#include <memory>

// The pupil's offset from the eye's centre for a cursor at (DX, DY) from it: the cursor's direction,
// walked one pixel at a time until it reaches the cursor or the ellipse of half-axes A and B.
TPoint CalcEye(int A, int B, int DX, int DY);

class TBrixEyes : public TCustomControl {
public:
    static constexpr UINT_PTR TimerId = 3;
    static constexpr UINT TimerPeriod = 50;

    explicit TBrixEyes(TComponent* AOwner);
    ~TBrixEyes() override;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetParent(TWinControl* AParent) override;

    int A() const { return a; }
    int B() const { return b; }
    int R() const { return r; }
    int E() const { return e; }
    TPoint LeftEye() const { return TPoint(FLeftX, FCenterY); }
    TPoint RightEye() const { return TPoint(FRightX, FCenterY); }
    // The pupils' centres of the last picture (control coordinates).
    TPoint LeftPupil() const { return TPoint(OldS, OldYS); }
    TPoint RightPupil() const { return TPoint(OldD, OldYD); }
    // Draws the eyes afresh when the cursor has moved since the last picture (what each tick does).
    void Track();

protected:
    void Paint() override;
    void WMEraseBkgnd(TWMEraseBkgnd& Message) override;
    void WMTimer(TWMTimer& Message) override;
    void WMSize(TWMSize& Message) override;
    void WMMove(TWMMove& Message) override;
    void CMShowingChanged(TMessage& Message) override;
    void CMParentColorChanged(TMessage& Message) override;

private:
    void SetBitmap();
    void Compose(TPoint Cursor);

    int a = 0;
    int b = 0;
    int r = 0;
    int e = 0;
    int FLeftX = 0;
    int FRightX = 0;
    int FCenterY = 0;
    int OldYS = 0;
    int OldYD = 0;
    int OldS = 0;
    int OldD = 0;
    TPoint OldMouse{-1, -1};
    bool FHasPicture = false;
    bool FCapturing = false;
    std::unique_ptr<TBitmap> FBitmap;
};
