#pragma once
// One ActiveBoard button: a coloured shape with a caption, drawn on its window's surface, that runs a
// window action or a command when clicked while its board is locked, and that is selected, moved and
// resized with the mouse while the board is being edited.
#include "framework/BrixBoardHooks.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Controls.h"

class TABO_Obj;
class TPopupMenu;

// Shapes, by number as the board file stores them.
enum TBrixGraphShape {
    gsRectangle,   // "Dreptunghi"
    gsRoundRect,   // "Dreptunghi rotunjit"
    gsEllipse,     // "Circular "
    gsLineNS,      // "Linie N-S"
    gsLineEV,      // "Linie E-V "
    gsLineNVSE,    // "Linie NV-SE "
    gsLineNESV,    // "Linie NE-SV"
    gsFrame,       // "Chenar"
    gsConnectorNS, // "Legatura N-S"
    gsConnectorSN, // "Legatura S-N"
    gsConnectorEV, // "Legatura E-V"
    gsConnectorVE, // "Legatura V-E"
    gsShapeCount
};

class TBrixGraph : public TGraphicControl {
public:
    explicit TBrixGraph(TComponent* AOwner);
    // Tells the board, whose counter counts the button's going as a change.
    ~TBrixGraph() override;

    // --- the board ---
    TABO_Obj* ABOObj() const { return FABOObj; }
    void SetABOObj(TABO_Obj* Value) { FABOObj = Value; }
    // Ordinal and z-order key: a higher one lies on top.
    int IndexLocal() const { return FIndexLocal; }
    void SetIndexLocal(int Value) { FIndexLocal = Value; }
    // Raises the board's change counter.
    virtual void IncABOObjChanges();

    // --- what it runs ---
    const String& Command() const { return FCommand; }
    // A command that is not empty replaces the action.
    void SetCommand(const String& Value);
    TCustomAction* Action() const { return FAction; }
    // An action replaces the command; the caption follows the action's when there is none yet or the action
    // changes.
    void SetAction(TCustomAction* Value);
    // OnClick runs through Click only while the button cannot be moved (its board is locked).
    void Click() override;
    void DblClick() override;

    // --- look ---
    // The colour the face takes in the normal state (Color); the four shades follow it.
    TColor EnabledColor() const { return Color(); }
    TColor EnabledFontColor() const { return Font()->Color(); }
    TColor DarkColor() const { return FDark; }
    TColor LightColor() const { return FLight; }
    TColor SlightDarkColor() const { return FSlightDark; }
    TColor SlightLightColor() const { return FSlightLight; }
    TAlignment TextAlign() const { return FTextAlign; }
    void SetTextAlign(TAlignment Value);
    bool IsTxtTop() const { return FTxtTop; }
    void SetIsTxtTop(bool Value);
    bool IsTxtBottom() const { return FTxtBottom; }
    void SetIsTxtBottom(bool Value);
    bool TxtShadow() const { return FTxtShadow; }
    void SetTxtShadow(bool Value);
    bool NoText() const { return FNoText; }
    void SetNoText(bool Value);
    bool Is3D() const { return FIs3D; }
    void SetIs3D(bool Value);
    int Shape() const { return FShape; }
    void SetShape(int Value);
    // 0 normal, 1 the disabled look, 2 hot (the caption underlined).
    int Stare() const { return FStare; }
    void SetStare(int Value);
    String TipText() const { return Hint(); }
    void SetTipText(const String& Value) { SetHint(Value); }

    // --- state ---
    bool Selectat() const { return FSelectat; }
    // Keeps the board's count of selected buttons.
    void SetSelectat(bool Value);
    // The board's current button: its 3D layers take the slight shades.
    bool IsCurrent() const { return FCurrent; }
    void SetCurrent(bool Value);
    // Moving and resizing with the mouse (the board is being edited).
    bool AllowResize() const { return FAllowResize; }
    void SetAllowResize(bool Value);
    // 0 none, 1 move, 2-9 the edges and corners being dragged; each has its cursor.
    int ResizeMode() const { return FResizeMode; }
    void SetResizeMode(int Value);
    bool Pressed() const { return FPressed; }
    void SetPressed(bool Value);
    // A drag or resize has taken a step since the press: the button shows as a dotted frame only.
    bool Moved() const { return FMoved; }
    void SetMoved(bool Value);
    bool MouseOver() const { return FMouseOver; }

    // The menu of a right click while editing; nullptr until the first one.
    TPopupMenu* ItemMenu() const { return FItemMenu; }

    TNotifyEvent OnSetAction;
    TNotifyEvent OnFocusReceived;

    // Pixels of the 3D shadow, and the corner of the rounded rectangle.
    static constexpr int ShadowSize = 2;
    static constexpr int CornerSize = 10;
    // Neither side of a button may become smaller than this with the mouse.
    static constexpr int MinSide = BrixBoardMinSide;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;
    void WMEraseBkgnd(TWMEraseBkgnd& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool Editing() const;
    void ComputeShades();
    void PaintShape(TCanvas* Canvas);
    void PaintText(TCanvas* Canvas);
    // The resize mode of the zone P (the parent's coordinates) lies in.
    int ZoneAt(TPoint P) const;
    void Step(TPoint P);
    void ShowItemMenu(int X, int Y);
    void ItemMenuClick(int Item);

    TABO_Obj* FABOObj = nullptr;
    int FIndexLocal = 1;
    String FCommand;
    TCustomAction* FAction = nullptr;
    TColor FDark = 0;
    TColor FLight = 0;
    TColor FSlightDark = 0;
    TColor FSlightLight = 0;
    TAlignment FTextAlign = taCenter;
    bool FTxtTop = false;
    bool FTxtBottom = false;
    bool FTxtShadow = false;
    bool FNoText = false;
    bool FIs3D = false;
    int FShape = gsRectangle;
    int FStare = 0;
    bool FSelectat = false;
    bool FCurrent = false;
    bool FAllowResize = false;
    bool FMouseOver = false;
    bool FPressed = false;
    bool FMoved = false;
    bool FDblClicked = false;
    int FResizeMode = 0;
    TPoint FOldPoint;
    TPopupMenu* FItemMenu = nullptr;
};
