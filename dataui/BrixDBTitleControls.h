#pragma once
// The small control a grid column's title may carry (a button or a check box) and the title class that
// owns its properties. The control lives on the grid over the title cell; the grid's title painting asks
// each title to place it (TBrixDBColumnTitle::DrawControl).
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "platform/gui/DBGrids.h"

#include <memory>

class TBrixDBColumn;
class TBrixDBColumnTitle;
class TBrixDBColumnTitleCtrl;

enum class TBrixDBColumnTitleCtrlType { ctctButton, ctctCheckbox };
using enum TBrixDBColumnTitleCtrlType;

// The properties of a title's control. Its owner is a title (a change refreshes the title's control) or
// a title control (its own copy).
class TBrixDBColumnTitleCtrlProps : public TPersistent {
public:
    explicit TBrixDBColumnTitleCtrlProps(TPersistent* AOwner);
    ~TBrixDBColumnTitleCtrlProps() override;
    void Assign(TPersistent* Source) override;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    int Left() const { return FLeft; }
    void SetLeft(int Value);
    int Top() const { return FTop; }
    void SetTop(int Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    const String& Caption() const { return FCaption; }
    void SetCaption(const String& Value);
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value);
    TBrixButtonKind Kind() const { return FKind; }
    void SetKind(TBrixButtonKind Value);
    TButtonLayout ButtonLayout() const { return FButtonLayout; }
    void SetButtonLayout(TButtonLayout Value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TBrixDBColumnTitleCtrlType CtrlType() const { return FCtrlType; }
    void SetCtrlType(TBrixDBColumnTitleCtrlType Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    const String& Hint() const { return FHint; }
    void SetHint(const String& Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);

    void DefaultButtonProps() { SetDefaults(false); }
    void DefaultCheckboxProps() { SetDefaults(true); }

private:
    void Changed();
    void SetDefaults(bool Checkbox);

    TPersistent* FOwner;
    bool FActive = false;
    TAlign FAlign = alRight;
    int FLeft = 0, FTop = 0, FWidth = 10, FHeight = 10;
    String FCaption;
    std::unique_ptr<TBitmap> FGlyph;
    TBrixButtonKind FKind = mkCustom;
    TButtonLayout FButtonLayout = blGlyphLeft;
    std::unique_ptr<TFont> FFont;
    bool FChecked = false;
    TAlignment FAlignment = taLeftJustify;
    TBrixDBColumnTitleCtrlType FCtrlType = ctctButton;
    bool FShowHint = false;
    String FHint;
    bool FEnabled = true;
    // Assign sets every value and refreshes once.
    bool FAssigning = false;
};

class TBrixDBColumnTitleButton : public TBrixButton {
public:
    TBrixDBColumnTitleButton(TComponent* AOwner, TBrixDBColumnTitleCtrl* Ctrl);
    // The owning title control, after the hint is taken from its properties.
    TBrixDBColumnTitleCtrl* GetParentCtrl();
    void UpdateButton();

protected:
    void WMPaint(TWMPaint& Message) override;

private:
    TBrixDBColumnTitleCtrl* FCtrl;
};

class TBrixDBColumnTitleCheckbox : public TBrixActiveCheckBox {
public:
    TBrixDBColumnTitleCheckbox(TComponent* AOwner, TBrixDBColumnTitleCtrl* Ctrl);
    TBrixDBColumnTitleCtrl* GetParentCtrl();
    void UpdateCheckbox();
    // The state a click leaves goes back into the properties.
    void Toggle() override;

protected:
    void WMPaint(TWMPaint& Message) override;

private:
    TBrixDBColumnTitleCtrl* FCtrl;
};

// Makes, places and refreshes one title's control; owned by the grid.
class TBrixDBColumnTitleCtrl : public TComponent {
public:
    TBrixDBColumnTitleCtrl(TCustomDBGrid* Grid, TBrixDBColumnTitleCtrlType CtrlType, TBrixDBColumn* Column,
                           TBrixDBColumnTitle* Title);
    ~TBrixDBColumnTitleCtrl() override;

    // Frees any control and makes the one of the type; the properties take that type's defaults.
    void CreateControl();
    // Remembers the title cell and refreshes the control there.
    void Draw(const TRect& Rect);
    // The control's rectangle inside the title cell Rect, by the properties' Align.
    void GetAlignRect(TRect& Rect) const;
    // The column is visible and the control should show.
    bool GetVisible() const;
    void SetVisible(bool Value) { FVisible = Value; }
    void SetCtrlProps(TBrixDBColumnTitleCtrlProps* Props);
    void UpdateControl();
    void DoOnClick(TObject* Sender);
    // Whether the control is enabled: the separator's always, another only while the grid's state data
    // source is editing (without one, as the properties say).
    bool ControlEnabled() const;

    TBrixDBColumnTitleCtrlProps* CtrlProps() const { return FProps.get(); }
    TWinControl* Control() const { return FControl; }
    TBrixDBColumn* Column() const { return FColumn; }
    TCustomDBGrid* Grid() const { return FGrid; }
    TBrixDBColumnTitleCtrlType CtrlType() const { return FCtrlType; }
    const TRect& CellRect() const { return FRect; }
    bool Painted() const { return FPainted; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomDBGrid* FGrid;
    TBrixDBColumnTitleCtrlType FCtrlType;
    TBrixDBColumn* FColumn;
    // Told when the grid frees the control first.
    TBrixDBColumnTitle* FTitle;
    std::unique_ptr<TBrixDBColumnTitleCtrlProps> FProps;
    TWinControl* FControl = nullptr;
    TRect FRect;
    bool FVisible = false;
    bool FPainted = false;
};

// The title of a framework grid column: the library title plus its control's properties.
class TBrixDBColumnTitle : public TColumnTitle {
public:
    explicit TBrixDBColumnTitle(TColumn* Column);
    ~TBrixDBColumnTitle() override;

    TBrixDBColumnTitleCtrlProps* ButtonProps() const { return FButtonProps.get(); }
    // Takes a copy of Value, then refreshes the control.
    void SetCtrlProps(TBrixDBColumnTitleCtrlProps* Value);
    void UpdateCtrlProps();
    // The control, made with the properties' type on first need (nullptr without a grid).
    TBrixDBColumnTitleCtrl* GetCtrl();
    // The control when one was made.
    TBrixDBColumnTitleCtrl* Ctrl() const { return FCtrl; }
    // The grid's title painting: places the control in the title cell (nothing while inactive and none
    // was made).
    void DrawControl(const TRect& CellRect);
    // The caption a title shows: the one assigned, else the field's display label (the loaded field
    // name when the two differ only in case), else the column's field name.
    void GetPatchCaption(String& Caption) const;
    void DefaultPatchCaption(String& Caption) const;
    void ControlGone() { FCtrl = nullptr; }

private:
    std::unique_ptr<TBrixDBColumnTitleCtrlProps> FButtonProps;
    TBrixDBColumnTitleCtrl* FCtrl = nullptr;
};

// After a scroll or a layout change: the controls of titles out of view (or of hidden columns) hide at once;
// the titles in view place theirs when they are painted.
void HideTitleControlsOutOfView(TCustomDBGrid* Grid);
