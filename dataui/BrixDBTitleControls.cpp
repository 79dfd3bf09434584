/*
 * Holds the settings of a column title's embedded button or check box, builds and places that
 * control in the grid, and exposes the settings to layouts. A setter on a title's properties calls
 * Changed, which reaches TBrixDBColumnTitle::UpdateCtrlProps; that creates the title control on
 * first need, copies the settings into the control's own copy and re-places the control once the
 * title has been drawn. Drawing goes the other way: DrawControl hands the cell rectangle to the
 * title control, whose UpdateControl refreshes the button or check box and its visibility.
 * FAssigning turns batches of setter calls into a single Changed at their end.
 */
#include "dataui/BrixDBTitleControls.h"

#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "framework/BrixImageSource.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"

// --- properties ------------------------------------------------------------------------------------------

TBrixDBColumnTitleCtrlProps::TBrixDBColumnTitleCtrlProps(TPersistent* AOwner)
    : FOwner(AOwner), FGlyph(std::make_unique<TBitmap>()), FFont(std::make_unique<TFont>()) {
    // A change made through Font (a layout's "Font.Style") refreshes the control as an assignment does.
    FFont->OnChange = [this](TObject*) { Changed(); };
}

// The font's handler captures this; clearing it keeps the lambda from running once destruction has
// begun.
TBrixDBColumnTitleCtrlProps::~TBrixDBColumnTitleCtrlProps() {
    FFont->OnChange = nullptr;
}

// Only a title owner is told; the copy owned by a TBrixDBColumnTitleCtrl stops here, so changes
// made to it go no further.
void TBrixDBColumnTitleCtrlProps::Changed() {
    if (FAssigning) return;
    if (auto* title = dynamic_cast<TBrixDBColumnTitle*>(FOwner)) title->UpdateCtrlProps();
}

// Any other source goes to the base Assign; a props source is copied field by field with notices
// held back, then announced once.
void TBrixDBColumnTitleCtrlProps::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TBrixDBColumnTitleCtrlProps*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    {
        // The guard restores the previous flag, so an Assign nested in another guarded batch stays
        // silent at its Changed too.
        const TScopedValue<bool> assigning(FAssigning, true);
        SetLeft(s->FLeft);
        SetTop(s->FTop);
        SetWidth(s->FWidth);
        SetHeight(s->FHeight);
        SetAlign(s->FAlign);
        SetCaption(s->FCaption);
        SetGlyph(s->FGlyph.get());
        SetKind(s->FKind);
        SetButtonLayout(s->FButtonLayout);
        SetFont(s->FFont.get());
        SetCtrlType(s->FCtrlType);
        SetChecked(s->FChecked);
        SetAlignment(s->FAlignment);
        SetActive(s->FActive);
        SetShowHint(s->FShowHint);
        SetHint(s->FHint);
        SetEnabled(s->FEnabled);
    }
    Changed();
}

// Each setter is a no-op when the value is unchanged: SetWidth(10) twice notifies once.
#define BRX_TITLE_PROP_SETTER(Name, Type)                                                                    \
    void TBrixDBColumnTitleCtrlProps::Set##Name(Type Value) {                                                \
        if (F##Name == Value) return;                                                                        \
        F##Name = Value;                                                                                     \
        Changed();                                                                                           \
    }
BRX_TITLE_PROP_SETTER(Active, bool)
BRX_TITLE_PROP_SETTER(Align, TAlign)
BRX_TITLE_PROP_SETTER(Left, int)
BRX_TITLE_PROP_SETTER(Top, int)
BRX_TITLE_PROP_SETTER(Width, int)
BRX_TITLE_PROP_SETTER(Height, int)
BRX_TITLE_PROP_SETTER(Caption, const String&)
BRX_TITLE_PROP_SETTER(Kind, TBrixButtonKind)
BRX_TITLE_PROP_SETTER(ButtonLayout, TButtonLayout)
BRX_TITLE_PROP_SETTER(Checked, bool)
BRX_TITLE_PROP_SETTER(Alignment, TAlignment)
BRX_TITLE_PROP_SETTER(ShowHint, bool)
BRX_TITLE_PROP_SETTER(Hint, const String&)
BRX_TITLE_PROP_SETTER(Enabled, bool)
#undef BRX_TITLE_PROP_SETTER

void TBrixDBColumnTitleCtrlProps::SetGlyph(TBitmap* Value) {
    // A non-null bitmap is copied into the owned one, which stays owned here; null resets it to an
    // empty bitmap. Any other pointer notifies, even when the picture is equal.
    if (Value == FGlyph.get()) return;
    if (Value)
        FGlyph->Assign(Value);
    else
        FGlyph = std::make_unique<TBitmap>();
    Changed();
}

void TBrixDBColumnTitleCtrlProps::SetFont(TFont* Value) {
    // Null is ignored, unlike SetGlyph. The font's Assign fires its OnChange, which the guard
    // silences, leaving the single Changed below.
    if (!Value || Value == FFont.get()) return;
    {
        const TScopedValue<bool> assigning(FAssigning, true);
        FFont->Assign(Value);
    }
    Changed();
}

// The type is stored before the control is remade because CreateControl reads it back from these
// props; only a title-control owner is remade.
void TBrixDBColumnTitleCtrlProps::SetCtrlType(TBrixDBColumnTitleCtrlType Value) {
    if (FCtrlType == Value) return;
    FCtrlType = Value;
    if (auto* ctrl = dynamic_cast<TBrixDBColumnTitleCtrl*>(FOwner)) ctrl->CreateControl();
    Changed();
}

// Resets place and state (inactive, 10×10, aligned right, enabled) with one notice; a check box
// also becomes left-justified, and every other setting is kept.
void TBrixDBColumnTitleCtrlProps::SetDefaults(bool Checkbox) {
    {
        const TScopedValue<bool> assigning(FAssigning, true);
        SetActive(false);
        SetLeft(0);
        SetTop(0);
        SetWidth(10);
        SetHeight(10);
        SetAlign(alRight);
        SetEnabled(true);
        if (Checkbox) SetAlignment(taLeftJustify);
    }
    Changed();
}

// --- the controls ----------------------------------------------------------------------------------------

namespace {

// The caption and font a control shows: the properties', or the column title's for a control that fills
// the cell without a caption of its own.
void CaptionAndFont(TBrixDBColumnTitleCtrl* Ctrl, String& Caption, TFont*& Font) {
    const TBrixDBColumnTitleCtrlProps* p = Ctrl->CtrlProps();
    Caption = p->Caption();
    Font = p->Font();
    // Only a control filling the cell with an empty caption borrows the title's; an alRight
    // control with no caption shows none.
    if (Caption.isEmpty() && Ctrl->Column() && p->Align() == alClient) {
        Caption = Ctrl->Column()->Title()->Caption();
        Font = Ctrl->Column()->Title()->Font();
    }
}

// The control's bounds in the cell: empty while inactive, one pixel larger each way while active (the
// grid line is covered).
TRect ControlBounds(TBrixDBColumnTitleCtrl* Ctrl) {
    TRect r = Ctrl->CellRect();
    Ctrl->GetAlignRect(r);
    // An inactive control gets a zero rectangle, so it takes up no room even if shown.
    if (!Ctrl->CtrlProps()->Active()) return TRect(0, 0, 0, 0);
    return TRect(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
}

bool GridLoading(const TCustomDBGrid* Grid) {
    // csReading counts as loading too, so nothing is placed while a layout is still being read.
    return Grid->ComponentState().Contains(csLoading) || Grid->ComponentState().Contains(csReading);
}

// What the title's button and check box take alike from their control: place, enabled state, caption and
// font.
template <class TCtrl> void ApplyTitleCtrl(TCtrl& Control, TBrixDBColumnTitleCtrl* Ctrl) {
    const TRect r = ControlBounds(Ctrl);
    // Bounds are left alone during loading, while enabled state, caption and font are still
    // applied.
    if (!GridLoading(Ctrl->Grid())) Control.SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    Control.SetEnabled(Ctrl->ControlEnabled());
    String caption;
    TFont* font = nullptr;
    CaptionAndFont(Ctrl, caption, font);
    // The caption is set only when it differs; the font is assigned on every update.
    if (Control.Caption() != caption) Control.SetCaption(caption);
    Control.Font()->Assign(font);
}

} // namespace

TBrixDBColumnTitleButton::TBrixDBColumnTitleButton(TComponent* AOwner, TBrixDBColumnTitleCtrl* Ctrl)
    : TBrixButton(AOwner), FCtrl(Ctrl) {}

TBrixDBColumnTitleCtrl* TBrixDBColumnTitleButton::GetParentCtrl() {
    // The hint is refreshed from the properties each time the control is fetched, so every update
    // carries the current hint.
    SetShowHint(FCtrl->CtrlProps()->ShowHint());
    SetHint(FCtrl->CtrlProps()->Hint());
    return FCtrl;
}

void TBrixDBColumnTitleButton::UpdateButton() {
    TBrixDBColumnTitleCtrl* ctrl = GetParentCtrl();
    const TBrixDBColumnTitleCtrlProps* p = ctrl->CtrlProps();
    ApplyTitleCtrl(*this, ctrl);
    TBrixDBColumn* column = ctrl->Column();
    // A selector column shows image 27 from the image provider whatever glyph the properties hold.
    if (column && column->IsSelector())
        SetGlyph(TBrixCustomImageProvider::GlifeGetImage(27));
    else
        SetGlyph(p->Glyph());
    SetKind(p->Kind());
    SetButtonLayout(p->ButtonLayout());
    // An autocomplete column's button also gets a fixed color.
    if (column && column->IsAutoComplete()) SetColor(TColor(12639424));
}

void TBrixDBColumnTitleButton::WMPaint(TWMPaint& Message) {
    // Visibility is brought in line with the title control's before each paint, so a title
    // scrolled out of view hides its button.
    const bool visible = FCtrl->GetVisible();
    if (Visible() != visible) SetVisible(visible);
    TBrixButton::WMPaint(Message);
}

TBrixDBColumnTitleCheckbox::TBrixDBColumnTitleCheckbox(TComponent* AOwner, TBrixDBColumnTitleCtrl* Ctrl)
    : TBrixActiveCheckBox(AOwner), FCtrl(Ctrl) {}

TBrixDBColumnTitleCtrl* TBrixDBColumnTitleCheckbox::GetParentCtrl() {
    SetShowHint(FCtrl->CtrlProps()->ShowHint());
    SetHint(FCtrl->CtrlProps()->Hint());
    return FCtrl;
}

void TBrixDBColumnTitleCheckbox::UpdateCheckbox() {
    TBrixDBColumnTitleCtrl* ctrl = GetParentCtrl();
    const TBrixDBColumnTitleCtrlProps* p = ctrl->CtrlProps();
    ApplyTitleCtrl(*this, ctrl);
    SetChecked(p->Checked());
    SetAlignment(p->Alignment());
    if (ctrl->Column()) SetColor(ctrl->Column()->Title()->Color());
}

void TBrixDBColumnTitleCheckbox::Toggle() {
    // The new state is written to the control's properties only when the toggle changed it, so the
    // next UpdateCheckbox, which reads Checked, keeps it.
    const bool was = GetChecked();
    TBrixActiveCheckBox::Toggle();
    if (GetChecked() != was) FCtrl->CtrlProps()->SetChecked(GetChecked());
}

void TBrixDBColumnTitleCheckbox::WMPaint(TWMPaint& Message) {
    const bool visible = FCtrl->GetVisible();
    if (Visible() != visible) SetVisible(visible);
    TBrixActiveCheckBox::WMPaint(Message);
}

// --- the title control -----------------------------------------------------------------------------------

TBrixDBColumnTitleCtrl::TBrixDBColumnTitleCtrl(TCustomDBGrid* Grid, TBrixDBColumnTitleCtrlType CtrlType,
                                               TBrixDBColumn* Column, TBrixDBColumnTitle* Title)
    : TComponent(Grid), FGrid(Grid), FCtrlType(CtrlType), FColumn(Column), FTitle(Title),
      FProps(std::make_unique<TBrixDBColumnTitleCtrlProps>(this)) {
    // CreateControl takes its type from the properties, so a check box goes through the setter,
    // which stores the type and then makes the control.
    if (CtrlType == ctctButton)
        CreateControl();
    else
        FProps->SetCtrlType(CtrlType); // makes the control
}

TBrixDBColumnTitleCtrl::~TBrixDBColumnTitleCtrl() {
    // The title is told first; then the control's pointer is cleared and its free notice dropped
    // before Free, so Notification does not run for it.
    if (FTitle) FTitle->ControlGone();
    if (FControl) {
        TWinControl* c = FControl;
        FControl = nullptr;
        c->RemoveFreeNotification(this);
        c->Free();
    }
}

void TBrixDBColumnTitleCtrl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // A control freed elsewhere, for instance by the grid that owns it, is forgotten here, and
    // UpdateControl then skips it.
    if (Operation == opRemove && AComponent == FControl) FControl = nullptr;
}

void TBrixDBColumnTitleCtrl::CreateControl() {
    // The old control is freed before its replacement is made.
    if (FControl) {
        TWinControl* old = FControl;
        FControl = nullptr;
        old->RemoveFreeNotification(this);
        old->Free();
    }
    FCtrlType = FProps->CtrlType();
    TWinControl* c = nullptr;
    if (FCtrlType == ctctButton) {
        auto* b = new TBrixDBColumnTitleButton(FGrid, this);
        b->OnClick = [this](TObject* Sender) { DoOnClick(Sender); };
        c = b;
    } else {
        auto* b = new TBrixDBColumnTitleCheckbox(FGrid, this);
        b->OnClick = [this](TObject* Sender) { DoOnClick(Sender); };
        c = b;
    }
    // The new control, owned and parented by the grid, starts hidden and zero-sized until
    // UpdateControl places it.
    c->SetVisible(false);
    c->SetBounds(0, 0, 0, 0);
    c->SetParent(FGrid);
    c->FreeNotification(this);
    FControl = c;
    // The type's defaults then overwrite place and state; their Changed stops at this owner.
    if (FCtrlType == ctctButton)
        FProps->DefaultButtonProps();
    else
        FProps->DefaultCheckboxProps();
}

// A new control type, met in the middle of the copy, makes the control anew with its type's defaults; what
// the copy sets after it (state, hint, activity) wins over those.
void TBrixDBColumnTitleCtrl::SetCtrlProps(TBrixDBColumnTitleCtrlProps* Props) {
    FProps->Assign(Props);
}

// Rect enters as the cell and leaves as the control's place. With cell (100,0,200,20): alNone with
// Left 5, Top 2, Width 10, Height 10 gives (105,2,115,12); alRight with width 10 gives
// (190,0,200,20); alClient keeps the whole cell.
void TBrixDBColumnTitleCtrl::GetAlignRect(TRect& Rect) const {
    const TRect r = Rect;
    const TBrixDBColumnTitleCtrlProps* p = FProps.get();
    switch (p->Align()) {
    case alNone:
    case alCustom:
        Rect = TRect(r.Left + p->Left(), r.Top + p->Top(), r.Left + p->Left() + p->Width(),
                     r.Top + p->Top() + p->Height());
        break;
    case alTop:
        Rect = TRect(r.Left, r.Top, r.Right, r.Top + p->Height());
        break;
    case alBottom:
        Rect = TRect(r.Left, r.Bottom - p->Height(), r.Right, r.Bottom);
        break;
    case alLeft:
        Rect = TRect(r.Left, r.Top, r.Left + p->Width(), r.Bottom);
        break;
    case alRight:
        Rect = TRect(r.Right - p->Width(), r.Top, r.Right, r.Bottom);
        break;
    case alClient:
        break;
    }
}

bool TBrixDBColumnTitleCtrl::ControlEnabled() const {
    auto* grid = dynamic_cast<TBrixDBCustomGrid*>(FGrid);
    TDataSource* state = grid ? grid->StateDataSource() : nullptr;
    // Without a state data source the properties' Enabled decides.
    if (!state) return FProps->Enabled();
    // With one, a selector column is always enabled and any other only while that dataset edits,
    // inserts or sets a key; Enabled is then ignored, and a missing dataset disables.
    if (FColumn && FColumn->IsSelector()) return true;
    TDataSet* ds = state->DataSet();
    return ds && (ds->State() == dsEdit || ds->State() == dsInsert || ds->State() == dsSetKey);
}

bool TBrixDBColumnTitleCtrl::GetVisible() const {
    if (!FVisible || !FColumn || !FColumn->Visible()) return false;
    // A title scrolled out of view takes its control with it: the control would otherwise stay where it
    // was drawn last, over another column's title.
    const int raw = FGrid->DataToRawColumn(FColumn->Index());
    if (raw >= FGrid->ColCount()) return false;
    // A column out of view has an empty cell rectangle, Right not above Left.
    const TRect cell = FGrid->CellRect(raw, 0);
    return cell.Right > cell.Left;
}

void TBrixDBColumnTitleCtrl::Draw(const TRect& Rect) {
    // The cell is kept for ControlBounds before the control is refreshed.
    FRect = Rect;
    UpdateControl();
}

void TBrixDBColumnTitleCtrl::UpdateControl() {
    if (GridLoading(FGrid) || !FControl) return;
    // Marking it painted lets later property changes re-place it at once.
    FPainted = true;
    // FVisible follows Active on each update, so an inactive control is hidden.
    FVisible = FProps->Active();
    if (auto* b = dynamic_cast<TBrixDBColumnTitleButton*>(FControl))
        b->UpdateButton();
    else if (auto* c = dynamic_cast<TBrixDBColumnTitleCheckbox*>(FControl))
        c->UpdateCheckbox();
    const bool visible = GetVisible();
    if (FControl->Visible() != visible) FControl->SetVisible(visible);
}

void TBrixDBColumnTitleCtrl::DoOnClick(TObject* Sender) {
    // Button and check box alike forward to the column's handler, with the control as sender;
    // without a handler a click does nothing.
    if (FColumn && FColumn->OnTitleButtonClick) FColumn->OnTitleButtonClick(Sender);
}

// --- the title -------------------------------------------------------------------------------------------

TBrixDBColumnTitle::TBrixDBColumnTitle(TColumn* Column)
    : TColumnTitle(Column), FButtonProps(std::make_unique<TBrixDBColumnTitleCtrlProps>(this)) {}

TBrixDBColumnTitle::~TBrixDBColumnTitle() {
    // The pointer is cleared before Free, since the control's destructor calls back into this
    // title.
    if (FCtrl) {
        TBrixDBColumnTitleCtrl* c = FCtrl;
        FCtrl = nullptr;
        c->Free();
    }
}

void TBrixDBColumnTitle::SetCtrlProps(TBrixDBColumnTitleCtrlProps* Value) {
    // Assign already notifies this title; the explicit update pushes the copy to the control as
    // well.
    FButtonProps->Assign(Value);
    UpdateCtrlProps();
}

TBrixDBColumnTitleCtrl* TBrixDBColumnTitle::GetCtrl() {
    // The control is made on first need and owned by the grid; a column that is not a
    // TBrixDBColumn, or has no grid yet, gets none, so callers check for null.
    if (FCtrl) return FCtrl;
    auto* column = dynamic_cast<TBrixDBColumn*>(Column());
    TCustomDBGrid* grid = column ? column->Grid() : nullptr;
    if (!grid) return nullptr;
    FCtrl = new TBrixDBColumnTitleCtrl(grid, FButtonProps->CtrlType(), column, this);
    return FCtrl;
}

void TBrixDBColumnTitle::UpdateCtrlProps() {
    // No control is made for inactive properties; once made it is kept and only hidden when they
    // turn inactive.
    if (!FButtonProps->Active() && !FCtrl) return;
    TBrixDBColumnTitleCtrl* ctrl = GetCtrl();
    if (!ctrl) return;
    ctrl->SetCtrlProps(FButtonProps.get());
    ctrl->SetVisible(FButtonProps->Active());
    // Placed only once the title was drawn: before that there is no cell to put it in.
    if (ctrl->Painted()) ctrl->UpdateControl();
}

void TBrixDBColumnTitle::DrawControl(const TRect& CellRect) {
    // Drawing follows the same rule: inactive properties create nothing.
    if (!FButtonProps->Active() && !FCtrl) return;
    if (TBrixDBColumnTitleCtrl* ctrl = GetCtrl()) ctrl->Draw(CellRect);
}

void TBrixDBColumnTitle::GetPatchCaption(String& Caption) const {
    // A stored caption wins; otherwise the caption comes from the column.
    if (IsCaptionStored())
        Caption = this->Caption();
    else
        DefaultPatchCaption(Caption);
}

// The field's DisplayLabel is used, but when it equals the loaded field name apart from case the
// loaded casing wins: "CUSTNAME" with loaded "CustName" gives "CustName". Without a field it is
// the field name; a plain column leaves Caption as it was.
void TBrixDBColumnTitle::DefaultPatchCaption(String& Caption) const {
    auto* column = dynamic_cast<TBrixDBColumn*>(Column());
    if (!column) return;
    if (TField* field = column->Field()) {
        Caption = field->DisplayLabel();
        if (SameText(Caption, column->LoadedFieldName()) && !column->LoadedFieldName().isEmpty())
            Caption = column->LoadedFieldName();
    } else {
        Caption = column->FieldName();
    }
}

// Only hides: a control comes back through UpdateControl or its own paint. Titles that never made
// a control are skipped.
void HideTitleControlsOutOfView(TCustomDBGrid* Grid) {
    TDBGridColumns* columns = Grid->Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        auto* title = dynamic_cast<TBrixDBColumnTitle*>(columns->Items(i)->Title());
        TBrixDBColumnTitleCtrl* ctrl = title ? title->Ctrl() : nullptr;
        if (ctrl && ctrl->Control() && ctrl->Control()->Visible() && !ctrl->GetVisible())
            ctrl->Control()->SetVisible(false);
    }
}

// --- published properties, for layouts -------------------------------------------------------------------

namespace {

// Runs during static initialization, so the names exist before any layout is read.
const bool registered = [] {
    RegisterEnum<TBrixDBColumnTitleCtrlType>({{"ctctButton", ctctButton}, {"ctctCheckbox", ctctCheckbox}});
    using P = TBrixDBColumnTitleCtrlProps;
    RegisterClassInfo<P, TPersistent>("TBrixDBColumnTitleCtrlProps")
        .Prop("Active", &P::Active, &P::SetActive)
        .Prop("Align", &P::Align, &P::SetAlign)
        .Prop("Left", &P::Left, &P::SetLeft)
        .Prop("Top", &P::Top, &P::SetTop)
        .Prop("Width", &P::Width, &P::SetWidth)
        .Prop("Height", &P::Height, &P::SetHeight)
        .Prop("Caption", &P::Caption, &P::SetCaption)
        .ObjectProp("Glyph", &P::Glyph)
        .Prop("Kind", &P::Kind, &P::SetKind)
        .Prop("ButtonLayout", &P::ButtonLayout, &P::SetButtonLayout)
        .ObjectProp("Font", &P::Font)
        .Prop("Checked", &P::Checked, &P::SetChecked)
        .Prop("Alignment", &P::Alignment, &P::SetAlignment)
        .Prop("CtrlType", &P::CtrlType, &P::SetCtrlType)
        .Prop("ShowHint", &P::ShowHint, &P::SetShowHint)
        .Prop("Hint", &P::Hint, &P::SetHint)
        .Prop("Enabled", &P::Enabled, &P::SetEnabled);
    // ButtonProps is an object property: a layout writes into the title's own copy through its
    // setters, and each change reaches the title through Changed.
    RegisterClassInfo<TBrixDBColumnTitle, TColumnTitle>("TBrixDBColumnTitle")
        .ObjectProp("ButtonProps", &TBrixDBColumnTitle::ButtonProps);
    return true;
}();

} // namespace
