/*
 * A data-bound button that stores a numeric code in a field and shows the text that code resolves
 * to in a lookup source. Field changes come through a TFieldDataLink to DataChange, which reads
 * the code, batches the codes of sibling lookups for the resolver and redraws. All lookups with
 * the same source, key field, display fields and separator share one resolver through a global map
 * of weak pointers. A click, or a typed starting character, opens the lookup source's search. A
 * chosen record with a new code or changed display is validated, stored through SetKeyValue and
 * posted with UpdateRecord. A shared alive flag lets Click stop after any event handler that frees
 * the button.
 */
#include "dataui/BrixDBLookup.h"

#include "data/BrixDBDataConnection.h"
#include "data/BrixDBDataView.h"
#include "dataui/BrixDBLookupCore.h"
#include "framework/BrixDBEditForm.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixPaint.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ComponentWatch.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// The wizard panel's colour while the search it waits for is open.
constexpr TColor WizardPanelBusyColor = 13230052;
// Face pictures: the dark face and the light one (the default).
constexpr int DarkFace = 3;
constexpr int LightFace = 15;
// The strip's border copied to the corners and edges; the rest is its middle repeated.
constexpr int FaceBorder = 8;
// Height of the text line below the button.
constexpr int TextBelowHeight = 16;

// The lookups of one source, key field, display fields and separator share one resolver, so that the
// codes a record shows in several of them are resolved together.
using TResolverKey = std::tuple<const TDataSource*, String, String, String>;
// The entries hold weak pointers, so a resolver lives only while some lookup holds it.
// ForgetExpiredResolvers prunes the dead entries.
std::map<TResolverKey, std::weak_ptr<TBrixLookupResolver>>& SharedResolvers() {
    // Never destroyed: a lookup of a form freed late in the program's end still finds it.
    static auto* resolvers = new std::map<TResolverKey, std::weak_ptr<TBrixLookupResolver>>();
    return *resolvers;
}

// Called after each rebind and in the destructor, so entries whose resolvers are gone do not pile
// up.
void ForgetExpiredResolvers() {
    auto& all = SharedResolvers();
    for (auto it = all.begin(); it != all.end();)
        it = it->second.expired() ? all.erase(it) : std::next(it);
}

// Copies Source of the face strip into Dest, keyed: the corners as they are, the edges and the middle
// repeated along the rectangle.
void DrawFaceStrip(TCanvas* Canvas, TBitmap* Face, int Strip, int Strips, const TRect& Dest) {
    // The face picture holds Strips equal columns side by side, and Strip picks one. Example: a
    // 120 by 24 picture with 6 strips gives sw 20 and b = min(8, 10, 12) = 8, leaving a middle mw
    // of 4 and mh of 8.
    const int sw = Face->Width() / Strips;
    const int sh = Face->Height();
    const int b = std::min({FaceBorder, sw / 2, sh / 2});
    const int x0 = Strip * sw;
    const int W = Dest.Right - Dest.Left, H = Dest.Bottom - Dest.Top;
    // Nothing is drawn into an empty rectangle, or from a strip with no middle left between its
    // borders.
    if (W <= 0 || H <= 0 || sw <= 2 * b || sh <= 2 * b) return;
    const int mw = sw - 2 * b, mh = sh - 2 * b;
    // Rows: the top border, the middle rows repeated, the bottom border; columns alike.
    auto row = [&](int SrcTop, int SrcHeight, int Y, int Height) {
        // Source rows repeat downward, and the last copy is cut to the rows that remain.
        for (int dy = 0; dy < Height; dy += SrcHeight) {
            const int h = std::min(SrcHeight, Height - dy);
            const int y = Y + dy;
            // The left border is cut to W when the rectangle is narrower than the border.
            DrawKeyed(Canvas, Face, Rect(x0, SrcTop, x0 + std::min(b, W), SrcTop + h), Dest.Left, y);
            for (int dx = b; dx < W - b; dx += mw) {
                const int w = std::min(mw, W - b - dx);
                DrawKeyed(Canvas, Face, Rect(x0 + b, SrcTop, x0 + b + w, SrcTop + h), Dest.Left + dx, y);
            }
            // The right border sits flush with Dest.Right, so when W is below 2*b it overlaps the
            // left one.
            if (W > b)
                DrawKeyed(Canvas, Face, Rect(x0 + sw - b, SrcTop, x0 + sw, SrcTop + h), Dest.Right - b, y);
        }
    };
    // Example with b 8 and H 20: the top border fills 8 rows, the next 4 rows come from the
    // strip's middle, and the bottom border's 8 rows end at Dest.Bottom.
    row(0, std::min(b, H), Dest.Top, std::min(b, H));
    if (H > 2 * b) row(b, mh, Dest.Top + b, H - 2 * b);
    // Drawn whenever H exceeds b, so when H lies between b and 2*b it overlaps the top border.
    if (H > b) row(sh - b, b, Dest.Bottom - b, b);
}

} // namespace

// The lookup source's link: only its activation matters to the shown text.
class TBrixDBLookup::TLookupLink : public TDataLink {
public:
    explicit TLookupLink(TBrixDBLookup* Owner) : FOwner(Owner) {}

protected:
    // Forwards to LookupLinkActive, which ignores re-entry.
    void ActiveChanged() override { FOwner->LookupLinkActive(this); }

private:
    TBrixDBLookup* FOwner;
};

TBrixDBLookup::TBrixDBLookup(TComponent* AOwner)
    : TBrixNiceButton(AOwner), FDataLink(std::make_unique<TFieldDataLink>()),
      FLookupLink(std::make_unique<TLookupLink>(this)), FAlive(std::make_shared<bool>(true)) {
    // By default the caption and text are shown on the button over the dark face picture, and
    // every edit operation is allowed.
    FLookupShowOptions = {lsoShowCaption, lsoShowText, lsoUsePicture, lsoTextOnButton, lsoDark};
    FEditMode = {eoAdd, eoAddChild, eoView, eoEdit, eoDelete};
    FSkipOverButton = true;
    FDataLink->SetControl(this);
    // The data link's events reach the methods below. The destructor clears these handlers before
    // unlinking.
    FDataLink->OnDataChange = [this](TObject* s) { DataChange(s); };
    FDataLink->OnUpdateData = [this](TObject* s) { UpdateData(s); };
    FDataLink->OnActiveChange = [this](TObject* s) { FieldLinkActive(s); };
    // Keeps the position and sets a default size of 120 by 40.
    SetBounds(Left(), Top(), 120, 40);
}

// FAlive is set false first, so a Click still on the stack stops at its next check. The link
// handlers are dropped before the sources are unlinked, so unlinking calls none of them.
TBrixDBLookup::~TBrixDBLookup() {
    *FAlive = false;
    FDataLink->OnDataChange = nullptr;
    FDataLink->OnUpdateData = nullptr;
    FDataLink->OnActiveChange = nullptr;
    SetDataSource(nullptr);
    SetLookupSource(nullptr);
    SetEventProxy(nullptr);
    // Releasing this lookup's hold before pruning lets its map entry go when no other lookup
    // shares the resolver.
    FResolver.reset();
    ForgetExpiredResolvers();
}

// --- properties ------------------------------------------------------------------------------------------

String TBrixDBLookup::DataField() const {
    return FDataLink->FieldName();
}

void TBrixDBLookup::SetDataField(const String& Value) {
    FDataLink->SetFieldName(Value);
}

String TBrixDBLookup::LookupField() const {
    return FLookupField;
}

// The key field, the display fields and the separator each belong to the resolver's sharing key,
// so changing any one of them (here and in the setters below) rebinds the resolver.
void TBrixDBLookup::SetLookupField(const String& Value) {
    if (Value == FLookupField) return;
    FLookupField = Value;
    RebindResolver();
    UpdateText();
}

TDataSource* TBrixDBLookup::DataSource() const {
    return FDataLink->DataSource();
}

// One source may be both the data and the lookup source. Its free notification is kept while the
// other role still uses it.
void TBrixDBLookup::SetDataSource(TDataSource* Value) {
    TDataSource* old = FDataLink->DataSource();
    if (old == Value) return;
    if (old && old != LookupSource()) old->RemoveFreeNotification(this);
    FDataLink->SetDataSource(Value);
    if (Value) Value->FreeNotification(this);
}

TDataSource* TBrixDBLookup::LookupSource() const {
    return FLookupLink->DataSource();
}

// A new lookup source also picks a shared resolver for it and refreshes the active flag and the
// shown text.
void TBrixDBLookup::SetLookupSource(TDataSource* Value) {
    TDataSource* old = FLookupLink->DataSource();
    if (old == Value) return;
    if (old && old != DataSource()) old->RemoveFreeNotification(this);
    FLookupLink->SetDataSource(Value);
    if (Value) Value->FreeNotification(this);
    RebindResolver();
    FLookupActive = FLookupLink->Active();
    UpdateText();
}

void TBrixDBLookup::SetLookupDisplay(const String& Value) {
    if (Value == FLookupDisplay) return;
    FLookupDisplay = Value;
    RebindResolver();
    UpdateText();
}

void TBrixDBLookup::SetLookupShowOptions(TBrixLookupShowOptions Value) {
    if (Value == FLookupShowOptions) return;
    FLookupShowOptions = Value;
    Invalidate();
}

void TBrixDBLookup::SetSeparator(const String& Value) {
    if (Value == FSeparator) return;
    FSeparator = Value;
    RebindResolver();
    UpdateText();
}

void TBrixDBLookup::SetText(const String& Value) {
    if (Value == FText) return;
    FText = Value;
    Invalidate();
}

void TBrixDBLookup::SetTextToRightWidth(int Value) {
    if (Value == FTextToRightWidth) return;
    FTextToRightWidth = Value;
    Invalidate();
}

void TBrixDBLookup::SetEventProxy(TBrixDBEventProxy* Value) {
    if (Value == FEventProxy) return;
    if (FEventProxy) FEventProxy->RemoveFreeNotification(this);
    FEventProxy = Value;
    if (FEventProxy) FEventProxy->FreeNotification(this);
}

TField* TBrixDBLookup::Field() const {
    return FDataLink->Field();
}

TBrixDBDataConnection* TBrixDBLookup::Get_Source() const {
    return dynamic_cast<TBrixDBDataConnection*>(LookupSource());
}

TBrixDBDataViewProps* TBrixDBLookup::ViewProps() const {
    TBrixDBDataConnection* source = Get_Source();
    return source ? source->Props() : nullptr;
}

bool TBrixDBLookup::DecodificareDePeServer() const {
    TBrixDBDataViewProps* props = ViewProps();
    return props && props->Info() && props->Info()->DecodeFromServerObj;
}

// On removal of the data source, the lookup source or the event proxy, that pointer is dropped; a
// source is unlinked through its setter.
void TBrixDBLookup::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixNiceButton::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
    if (FLookupLink && AComponent == FLookupLink->DataSource()) SetLookupSource(nullptr);
    if (AComponent == FEventProxy) FEventProxy = nullptr;
}

// DataChange ignores changes during loading, so the code is read here once all properties are set.
void TBrixDBLookup::Loaded() {
    TBrixNiceButton::Loaded();
    FLookupActive = FLookupLink->Active();
    if (FDataLink->Active()) DataChange(this);
    UpdateText();
}

// Any point counts as over the button.
bool TBrixDBLookup::OverButton(TPoint) {
    return true;
}

// --- the shown text --------------------------------------------------------------------------------------

void TBrixDBLookup::RebindResolver() {
    // The old resolver is released before the lookup, so one held only by this lookup expires; the
    // same key then gets a new resolver and the old entry's resolver is gone.
    FResolver.reset();
    TDataSource* source = LookupSource();
    if (source) {
        const TResolverKey key{source, FLookupField, FLookupDisplay, FSeparator};
        // operator[] makes an empty slot for a new key. A slot whose resolver expired is refilled
        // below.
        std::weak_ptr<TBrixLookupResolver>& slot = SharedResolvers()[key];
        FResolver = slot.lock();
        if (!FResolver) {
            FResolver = std::make_shared<TBrixLookupResolver>();
            FResolver->SetSource(source, true);
            FResolver->SetLookupField(FLookupField);
            FResolver->SetLookupDisplay(FLookupDisplay);
            FResolver->SetSeparator(FSeparator);
            slot = FResolver;
        }
    }
    ForgetExpiredResolvers();
}

// Gathers the nonzero codes the resolver does not know yet. They come from this lookup and from
// every lookup of the same owner that shares the resolver and watches the same dataset. Example:
// codes 5, 0 and 9, all unknown, give a batch of {5, 9}; if only 5 is unknown, nothing is batched.
void TBrixDBLookup::PrefetchSiblings() {
    if (!FResolver || !FDataLink->Active()) return;
    // A sibling told of the record before this one asked for this code too.
    if (FResolver->Known(BrixLookupFieldCode(Field()))) return;
    TDataSet* data = FDataLink->DataSet();
    std::vector<std::int64_t> codes;
    auto add = [&](const TBrixDBLookup* L) {
        const std::int64_t code = BrixLookupFieldCode(L->Field());
        if (code != 0 && !FResolver->Known(code)) codes.push_back(code);
    };
    add(this);
    if (TComponent* owner = Owner())
        for (int i = 0; i < owner->ComponentCount(); ++i) {
            auto* other = dynamic_cast<TBrixDBLookup*>(owner->Components(i));
            if (other && other != this && other->FResolver == FResolver && other->FDataLink->Active() &&
                other->FDataLink->DataSet() == data)
                add(other);
        }
    // One lookup alone gains nothing from the batch: its text is asked for right after.
    if (codes.size() > 1) FResolver->Prefetch(codes);
}

void TBrixDBLookup::UpdateText() {
    // Without a lookup connection, or while a choice is in progress, the text is left as it is. A
    // zero code or a missing resolver shows "?".
    if (!Get_Source() || FChoosing) return;
    String text = "?";
    if (FResolver && FKeyValue != 0) FResolver->Text(FKeyValue, text);
    FText = text;
    if (OnTextChange) OnTextChange(this);
    Invalidate();
}

// --- data flow -------------------------------------------------------------------------------------------

void TBrixDBLookup::SetKeyValue(std::int64_t Code) {
    // The data link is marked modified only while it is editing. UpdateData later writes FKeyValue
    // into the field.
    if (Code == FKeyValue) return;
    if (FDataLink->Editing()) FDataLink->Modified();
    FKeyValue = Code;
    UpdateText();
}

void TBrixDBLookup::DataChange(TObject*) {
    // Ignored while loading; Loaded calls this once loading ends.
    if (ComponentState().Contains(csLoading)) return;
    FKeyValue = BrixLookupFieldCode(FDataLink->Field());
    PrefetchSiblings();
    UpdateText();
}

void TBrixDBLookup::UpdateData(TObject*) {
    TField* field = FDataLink->Field();
    if (!field) return;
    // The held code goes into the field as a variant, and only then is the event proxy told.
    field->SetAsVariant(Variant(FKeyValue));
    if (FEventProxy) FEventProxy->FieldChanged(this, field);
}

void TBrixDBLookup::FieldLinkActive(TObject*) {
    FLookupActive = FLookupLink->Active();
    if (FDataLink->Active() && !ComponentState().Contains(csLoading))
        FKeyValue = BrixLookupFieldCode(FDataLink->Field());
    UpdateText();
}

void TBrixDBLookup::LookupLinkActive(TObject*) {
    // Re-entry while this runs is dropped. The scoped value restores the flag on exit.
    if (FInLookupLinkActive) return;
    TScopedValue<bool> guard(FInLookupLinkActive, true);
    FLookupActive = FLookupLink->Active();
    UpdateText();
}

// Takes a snapshot of the view's display field texts before the search, so DisplayModified can
// tell afterwards whether the record was edited. A field that is missing is stored as an empty
// string.
void TBrixDBLookup::GetLookupRecord() {
    FDisplayNames.clear();
    FDisplayValues.clear();
    TBrixDBDataViewProps* props = ViewProps();
    TDataSet* view = props ? props->GetView() : nullptr;
    if (!view || !view->Active() || view->IsEmpty()) return;
    for (const String& name : BrixLookupDisplayNames(FLookupDisplay)) {
        TField* f = view->FindField(name);
        FDisplayNames.push_back(name);
        FDisplayValues.push_back(f ? BrixLookupFieldText(f) : String());
    }
}

// Compares the texts by position with the snapshot. An empty snapshot, taken from an inactive or
// empty view, answers false.
bool TBrixDBLookup::DisplayModified() const {
    TBrixDBDataViewProps* props = ViewProps();
    TDataSet* view = props ? props->GetView() : nullptr;
    if (!view || !view->Active()) return false;
    for (std::size_t i = 0; i < FDisplayNames.size(); ++i) {
        TField* f = view->FindField(FDisplayNames[i]);
        if ((f ? BrixLookupFieldText(f) : String()) != FDisplayValues[i]) return true;
    }
    return false;
}

// --- keys ------------------------------------------------------------------------------------------------

void TBrixDBLookup::KeyDown(Word& Key, TShiftState Shift) {
    // Example: numpad 7 with no modifier, or with Shift only, gives '7' and opens the search.
    // Ctrl+A gives no start character, and the key goes on to the base class.
    FStartChar = QChar();
    const TShiftState mods = Shift * TShiftState{ssShift, ssAlt, ssCtrl};
    const bool plain = mods.Empty() || mods == TShiftState{ssShift};
    if (plain && Key >= VK_NUMPAD0 && Key <= VK_NUMPAD0 + 9)
        FStartChar = QChar('0' + (Key - VK_NUMPAD0));
    else if (Key == VK_RETURN)
        FStartChar = QChar(13);
    else if (plain && ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')))
        FStartChar = QChar(Key);
    if (!FStartChar.isNull()) {
        Key = 0;
        Click();
        return;
    }
    // A key that does not start a search resets the start character to Enter before the base class
    // runs, so a click it causes searches from the current code.
    FStartChar = QChar(13);
    TBrixNiceButton::KeyDown(Key, Shift);
}

void TBrixDBLookup::KeyPress(Char& Key) {
    // Escape with an active data link resets the link and swallows the key.
    if (Key.unicode() == 27 && FDataLink->Active()) {
        FDataLink->Reset();
        Key = QChar();
        return;
    }
    TBrixNiceButton::KeyPress(Key);
}

// --- choosing --------------------------------------------------------------------------------------------

void TBrixDBLookup::Click() {
    // The search starts with the typed character, or on the current code.
    Char key = FStartChar.isNull() ? QChar(13) : FStartChar;
    // Cleared at once, so a later click with no typed character starts on the current code.
    FStartChar = QChar(13);
    // This copy outlives the button. Each check after a handler stops the click if that handler
    // freed the button.
    const std::shared_ptr<bool> alive = FAlive;
    TBrixNiceButton::Click();
    if (!*alive) return;
    TBrixDBDataConnection* source = Get_Source();
    if (!source) return;

    // The wizard's step panel waits in another colour while the search is open; its colour and its
    // focused control come back however the search ends (the panel may go meanwhile).
    auto* form = dynamic_cast<TBrixDBEditForm*>(Owner());
    // There is a panel only when the owner is an edit form whose accelerator panel is in use.
    auto* panel = form && form->IsAccelPanel() ? dynamic_cast<TControl*>(form->GetAccelPanel()) : nullptr;
    TComponentWatch panelWatch(panel);
    const TColor panelColor = panel ? panel->Color() : TColor(0);
    if (panel) {
        panel->SetColor(WizardPanelBusyColor);
        panel->Repaint();
    }
    // The watch loses its target if the panel is freed, and then the restore skips it.
    TScopeExit panelBack([&panelWatch, panelColor] {
        auto* p = dynamic_cast<TControl*>(panelWatch.Target());
        if (!p) return;
        p->SetColor(panelColor);
        if (auto* f = dynamic_cast<TCustomForm*>(p))
            if (TWinControl* active = f->ActiveControl(); active && active->CanFocus()) active->SetFocus();
    });

    TBrixDBDataViewProps* props = source->Props();
    TDataSet* data = source->DataSet();
    // A view info asking for a closed view lets the search open the dataset here. Otherwise a
    // closed dataset ends the click.
    if (props && props->Info() && props->Info()->GetViewClosed && !FChoosing && data && !data->Active())
        data->Open();
    if (!data || !data->Active()) return;
    // When bound, the record must first go into edit, and a false answer from TryEdit ends the
    // click.
    if (FDataLink->Active() && !TryEdit(FDataLink.get())) return;

    // The view is prepared with the shown text held back (moving the view must not rewrite it).
    std::int64_t initCode = -1;
    {
        // FChoosing holds UpdateText off until this block ends. It is cleared only if the button
        // still lives.
        FChoosing = true;
        TScopeExit endChoosing([this, &alive] {
            if (*alive) FChoosing = false;
        });
        // A handler replaces the default preparation and may change the props, so they are read
        // again afterwards.
        if (OnPrepareView) {
            OnPrepareView(this, key, source);
            if (!*alive) return;
            props = source ? source->Props() : nullptr;
        } else if (props) {
            props->CreateSearch();
            // The default creates a search and moves the view to the current code, if there is
            // one.
            if (FKeyValue > 0 && props->GetView()) BrixFindLookupRecord(props, FLookupField, FKeyValue);
        }
        // The search form goes to its view's key: the key of the record that holds the code, which need
        // not be the code itself.
        TDataSet* view = props ? props->GetView() : nullptr;
        // initCode stays -1 when there is no positive code or the view did not land on it.
        if (FKeyValue > 0 && view && view->Active() && !view->IsEmpty())
            if (TField* f = view->FindField(FLookupField); f && BrixLookupFieldCode(f) == FKeyValue)
                initCode = props->CrtRecCod();
    }
    if (!props) return;

    // The scope and the comeback guard both last until Click returns. OnComeback fires on every
    // return after this point while the button lives.
    TBrixLookupChooseScope scope(props, FEditMode);
    GetLookupRecord();
    TScopeExit comeback([this, &alive] {
        if (*alive && OnComeback) OnComeback(this);
    });
    // The search form gets the typed character (or Enter) and the record to start on.
    const int result = props->ShowSearch(key, this, 0, initCode);
    if (!*alive || result != mrOk) return;
    // After the search, the props are read again from the scope.
    TBrixDBDataViewProps* still = scope.Props();
    TDataSet* view = still ? still->GetView() : nullptr;
    if (!view || !view->Active() || view->IsEmpty()) return;
    const std::int64_t code = BrixLookupFieldCode(view->FieldByName(FLookupField));
    // Example: if code 12 is chosen again but its name was edited in the search, DisplayModified
    // is true. Code 12 is then forgotten, UpdateText reloads its text, and OnChange fires.
    if (code != FKeyValue || DisplayModified()) {
        bool canPost = true;
        // OnValidate can refuse by clearing canPost. UpdateRecord below still runs either way.
        if (OnValidate) OnValidate(this, canPost);
        if (!*alive) return;
        if (canPost) {
            // The record may have been edited in the search form: its text is read anew.
            if (FResolver) FResolver->Forget(code);
            if (code != FKeyValue)
                SetKeyValue(code);
            else
                UpdateText();
            if (OnChange) OnChange(this);
            if (!*alive) return;
        }
    }
    // If the post fails, focus returns to the button and the exception goes on.
    try {
        FDataLink->UpdateRecord();
    } catch (...) {
        if (*alive && CanFocus()) SetFocus();
        throw;
    }
}

// --- painting --------------------------------------------------------------------------------------------

void TBrixDBLookup::DrawItem(const TDrawItemStruct& DrawItemStruct) {
    TCanvas* canvas = DrawItemStruct.hDC;
    if (!canvas) return;
    const TBrixLookupShowOptions o = FLookupShowOptions;
    const bool showCaption = o.Contains(lsoShowCaption), showText = o.Contains(lsoShowText);
    const bool textOnButton = o.Contains(lsoTextOnButton), textRight = o.Contains(lsoTextRight);
    const bool allOnButton = textOnButton && showCaption && showText;
    // FForcedDown draws the pressed face even without a selected state.
    const bool down = FForcedDown || (DrawItemStruct.itemState & ODS_SELECTED);
    const int W = Width(), H = Height();

    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(Rect(0, 0, W, H));

    // The button part, and where the text goes when it is not on the button.
    TRect button = Rect(0, 0, W, H);
    TRect textArea;
    if (!allOnButton) {
        // With no option set, the text goes below: the button loses TextBelowHeight rows (W 120
        // and H 40 give a 120 by 24 button over a strip from 24 to 40). Text on the right needs
        // both caption and text shown and takes FTextToRightWidth pixels. In any other case the
        // text stays on the button.
        if (!textOnButton && !textRight) {
            button.Bottom = std::max(0, H - TextBelowHeight);
            textArea = Rect(0, button.Bottom, W, H);
        } else if (textRight && showCaption && showText) {
            button.Right = std::max(0, W - FTextToRightWidth);
            textArea = Rect(button.Right, 0, W, H);
        }
    }

    // The picture is used when it is asked for, or when caption and text both sit on the button.
    // The face has 6 strips: strip 3 when down, strip 0 when up.
    if (!o.Contains(lsoUsePicture) && !allOnButton) {
        DrawButtonFace(canvas, button, 1, bsNew, false, down, false);
    } else {
        TBitmap* face = TBrixCustomImageProvider::FacesGetImage(o.Contains(lsoDark) ? DarkFace : LightFace);
        if (HasPicture(face)) DrawFaceStrip(canvas, face, down ? 3 : 0, 6, button);
    }

    canvas->SetFont(Font());
    canvas->Brush()->SetStyle(bsClear);
    // Carriage returns of a "#" separator break the text into lines.
    String text = FText;
    text.replace(QChar(13), QChar(10));
    auto write = [&](const String& S, TRect R, unsigned Flags) {
        if (S.isEmpty() || R.Right <= R.Left || R.Bottom <= R.Top) return;
        if (!Enabled())
            DrawDisabledText(canvas, R, S, clGrayText, Flags);
        else
            PaintLabelText(canvas, S, R, Flags, clRed);
    };
    const unsigned centred = DT_CENTER | DT_VCENTER | DT_NOCLIP;
    const TRect inner = Rect(button.Left + 4, button.Top + 2, button.Right - 4, button.Bottom - 2);
    const String caption = showCaption ? Caption() : String();
    const String shown = showText ? text : String();
    if (textArea.Right > textArea.Left) {
        write(caption, inner, centred | DT_SINGLELINE);
        // A line too low for two keeps the text's lines side by side.
        const bool oneLine = textArea.Bottom - textArea.Top < 2 * canvas->TextHeight("Wg");
        String lines = shown;
        // Example: "Name" and "City" on two lines, in a strip 20 high with 16-pixel lines, become
        // "Name  City" on one line.
        if (oneLine) lines.replace(QChar(10), "  ");
        write(lines, Rect(textArea.Left + 2, textArea.Top, textArea.Right - 2, textArea.Bottom),
              DT_LEFT | DT_VCENTER | DT_NOCLIP | (lines.contains(QChar(10)) ? 0u : DT_SINGLELINE));
    } else if (!caption.isEmpty() && !shown.isEmpty()) {
        // Both on the button: the caption on its first line, the text below it.
        const int th = canvas->TextHeight("Wg");
        write(caption, Rect(inner.Left, inner.Top, inner.Right, inner.Top + th), DT_LEFT | DT_SINGLELINE);
        write(shown, Rect(inner.Left, inner.Top + th, inner.Right, inner.Bottom), DT_LEFT | DT_NOCLIP);
    } else {
        // Only one of the caption and the text, or neither, is left; it is centred on the button.
        const String one = caption.isEmpty() ? shown : caption;
        write(one, inner, centred | (one.contains(QChar(10)) ? 0u : DT_SINGLELINE));
    }
}

// --- layouts ---------------------------------------------------------------------------------------------

namespace {
// Registers the names of both option sets and the lookup's properties and events when this unit is
// initialised.
const bool registered = [] {
    RegisterEnum<TBrixLookupShowOption>({{"lsoShowCaption", lsoShowCaption},
                                         {"lsoShowText", lsoShowText},
                                         {"lsoUsePicture", lsoUsePicture},
                                         {"lsoTextOnButton", lsoTextOnButton},
                                         {"lsoTextRight", lsoTextRight},
                                         {"lsoDark", lsoDark}});
    RegisterEnum<TBrixDBEditOperation>({{"eoAdd", eoAdd},
                                        {"eoAddChild", eoAddChild},
                                        {"eoView", eoView},
                                        {"eoEdit", eoEdit},
                                        {"eoDelete", eoDelete}});
    using L = TBrixDBLookup;
    RegisterClassInfo<L, TBrixNiceButton>("TBrixDBLookup")
        .Prop("DataField", &L::DataField, &L::SetDataField)
        .Prop("LookupField", &L::LookupField, &L::SetLookupField)
        .RefProp("DataSource", &L::DataSource, &L::SetDataSource)
        .RefProp("LookupSource", &L::LookupSource, &L::SetLookupSource)
        .Prop("LookupDisplay", &L::LookupDisplay, &L::SetLookupDisplay)
        .Prop("LookupShowOptions", &L::LookupShowOptions, &L::SetLookupShowOptions)
        .Prop("Separator", &L::Separator, &L::SetSeparator)
        .Prop("Text", &L::Text, &L::SetText)
        .Prop("TextToRightWidth", &L::TextToRightWidth, &L::SetTextToRightWidth)
        .Prop("EditMode", &L::EditMode, &L::SetEditMode)
        .RefProp("EventProxy", &L::EventProxy, &L::SetEventProxy)
        .EventProp("OnChange", &L::OnChange)
        .EventProp("OnPrepareView", &L::OnPrepareView)
        .EventProp("OnComeback", &L::OnComeback)
        .EventProp("OnValidate", &L::OnValidate)
        .EventProp("OnTextChange", &L::OnTextChange);
    return true;
}();
} // namespace
