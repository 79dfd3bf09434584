#pragma once
// Panels, splitters, pictures, bevels and timers.
#include "platform/gui/Controls.h"

#include <functional>
#include <memory>

class QTimer;

// --- panel
// ---------------------------------------------------------------------------------------------------
class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* AOwner);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut v);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut v);
    TBevelWidth BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(TBevelWidth v);
    // bsSingle draws a one-pixel frame inside the panel's edge (aligned children stay within it).
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    bool FullRepaint() const { return FFullRepaint; }
    void SetFullRepaint(bool v) { FFullRepaint = v; }
    bool Locked() const { return FLocked; }
    void SetLocked(bool v) { FLocked = v; }

    // Leaves the border width, the frame and the bevels to the panel.
    void AdjustClientRect(TRect& Rect) override;

protected:
    void Paint() override;
    void CMTextChanged(TMessage& Message) override;

    TAlignment FAlignment = taCenter;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    TBevelWidth FBevelWidth = 1;
    TBorderStyle FBorderStyle = bsNone;
    bool FFullRepaint = true;
    bool FLocked = false;
};

class TPanel : public TCustomPanel {
public:
    explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
};

// --- bevel
// ----------------------------------------------------------------------------------------------------
enum TBevelStyle { bsLowered, bsRaised };
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };

class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* AOwner);
    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape v);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle v);

protected:
    void Paint() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

// --- splitter
// --------------------------------------------------------------------------------------------------
enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };
using TCanResizeSplitEvent = std::function<void(TObject* Sender, int& NewSize, bool& Accept)>;

// Drags the size of the aligned control beside it (the one it follows in its alignment). rsUpdate resizes
// while dragging; rsLine and rsPattern show where the edge will go and resize on release.
class TSplitter : public TGraphicControl {
public:
    explicit TSplitter(TComponent* AOwner);
    ~TSplitter() override;

    bool AutoSnap() const { return FAutoSnap; }
    void SetAutoSnap(bool v) { FAutoSnap = v; }
    bool Beveled() const { return FBeveled; }
    void SetBeveled(bool v);
    int MinSize() const { return FMinSize; }
    void SetMinSize(int v) { FMinSize = v > 0 ? v : 1; }
    TResizeStyle ResizeStyle() const { return FResizeStyle; }
    void SetResizeStyle(TResizeStyle v) { FResizeStyle = v; }
    // The sizes a drag may give the control the splitter sizes, as the parent is now: from MinSize (or 0,
    // snapped, with AutoSnap) up to what leaves MinSize for the rest. False without such a control.
    bool SizeLimits(int& Min, int& Max) const;

    TCanResizeSplitEvent OnCanResize;
    TNotifyEvent OnMoved;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void RequestAlign() override;
    virtual bool DoCanResize(int& NewSize);

private:
    TControl* FindControl() const;
    void CalcSplitSize(int X, int Y, int& NewSize, int& Split) const;
    void UpdateControlSize();
    void ShowLine(bool Show);
    void StopSizing();

    bool FAutoSnap = true;
    bool FBeveled = false;
    int FMinSize = 30;
    int FMaxSize = 0;
    TResizeStyle FResizeStyle = rsPattern;
    TControl* FControl = nullptr;
    TPoint FDownPos;
    int FNewSize = 0;
    int FOldSize = -1;
    int FSplit = 0;
    class QWidget* FLine = nullptr;
};

// --- pictures
// -------------------------------------------------------------------------------------------------- A
// picture of any registered kind; bitmaps (PNG, BMP) are built in, other kinds register a maker for their
// file extension (RegisterFileFormat).
class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;

    TGraphic* Graphic() const { return FGraphic.get(); }
    // Takes a copy of Value (nullptr empties the picture).
    void SetGraphic(TGraphic* Value);
    // The picture as a bitmap; an empty picture or one of another kind becomes a bitmap first.
    TBitmap* Bitmap();
    void SetBitmap(TBitmap* Value) { SetGraphic(Value); }
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }
    // By the file's extension; raises EInvalidGraphic for an unknown kind.
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);
    void Assign(TPersistent* Source) override;
    // Layout data: the graphic's class name (length byte and letters) followed by its data.
    void ReadData(const std::vector<unsigned char>& Data);
    // A picture compiled into the program (TBitmap::LoadFromResourceName); a layout names it with
    // `Picture.ResourceName = 'Name'`. EResNotFound when there is none.
    void LoadFromResourceName(const String& Name);

    using TGraphicMaker = std::function<TGraphic*()>;
    static void RegisterFileFormat(const String& Extension, const String& Description, TGraphicMaker Maker);

    TNotifyEvent OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> FGraphic;
};

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* v) { FPicture->Assign(v); }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool v);
    bool Center() const { return FCenter; }
    void SetCenter(bool v);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool v);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    // Drawing on the picture itself (it becomes a bitmap of the control's size when empty).
    TCanvas* Canvas();
    // Where the picture is drawn inside the control.
    TRect DestRect() const;

    TNotifyEvent OnProgress;

protected:
    void Paint() override;

private:
    void PictureChanged();
    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FProportional = false;
    bool FTransparent = false;
    bool FAutoSize = false;
};

// --- timer
// --------------------------------------------------------------------------------------------------------
// Runs OnTimer every Interval milliseconds while Enabled (and Interval > 0), from the message loop.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);
    int Interval() const { return FInterval; }
    void SetInterval(int v);
    void Loaded() override;

    TNotifyEvent OnTimer;

protected:
    virtual void Timer();

private:
    void UpdateTimer();
    bool FEnabled = true;
    int FInterval = 1000;
    QTimer* FTimer = nullptr;
};
