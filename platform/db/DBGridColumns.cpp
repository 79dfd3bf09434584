// The data grid's columns and their titles: values set on a column win, the others come from its field
// and its grid each time they are read.
#include "platform/gui/DBGrids.h"

#include "platform/gui/TypInfo.h"
#include "platform/os/StringList.h"

#include <map>

namespace {

// Holds the column class used by default and the registry of extra column classes, keyed by
// lower-cased name.
struct TColumnClasses {
    TColumnClass Default = ItemClassOf<TColumn>("TColumn");
    std::map<String, TColumnClass> ByName;
};

// The function-local static is built on first call, so registrations made from other static
// initializers, such as the one at the end of this file, find it ready whatever the initialization
// order.
TColumnClasses& Classes() {
    static TColumnClasses classes;
    return classes;
}

} // namespace

void SetDefaultColumnClass(const TColumnClass& ColumnClass) {
    // A class without a Create function is not kept: the default falls back to the built-in
    // TColumn class.
    Classes().Default = ColumnClass.Create ? ColumnClass : ItemClassOf<TColumn>("TColumn");
}

const TColumnClass& DefaultColumnClass() {
    return Classes().Default;
}

void RegisterColumnClass(const TColumnClass& ColumnClass) {
    // Keys are lower-cased so lookups ignore case, and registering a name again replaces the
    // earlier entry.
    Classes().ByName[ColumnClass.Name.toLower()] = ColumnClass;
}

TColumnClass FindColumnClass(const String& Name) {
    // "TColumn" in any case returns the built-in class straight away, so a map entry under that
    // name is never consulted.
    if (Name.compare(QLatin1String("TColumn"), Qt::CaseInsensitive) == 0)
        return ItemClassOf<TColumn>("TColumn");
    auto it = Classes().ByName.find(Name.toLower());
    // An unknown name yields a default-constructed TColumnClass rather than an error.
    return it == Classes().ByName.end() ? TColumnClass{} : it->second;
}

// --- TColumnTitle
// -------------------------------------------------------------------------------------------

TColumnTitle::TColumnTitle(TColumn* Column) : FColumn(Column), FFont(std::make_unique<TFont>()) {
    // Any change made to the font from outside reaches FontChanged, which marks the title font as
    // set on the column.
    FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TColumnTitle::~TColumnTitle() {
    // Detaches the callback so a change fired while the font is torn down never reaches this
    // half-destroyed title.
    FFont->OnChange = nullptr;
}

// The assigned flags live on the owning column and are shared by column and title. A title without
// a column reports none, so every getter returns its default.
TColumnValues TColumnTitle::AssignedValues() const {
    return FColumn ? FColumn->FAssigned : TColumnValues();
}

void TColumnTitle::Changed(bool AllItems) {
    if (FColumn) FColumn->Changed(AllItems);
}

void TColumnTitle::Assign(TPersistent* Source) {
    // A source that is not a title is handed to the base class.
    auto* src = dynamic_cast<TColumnTitle*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Only values explicitly set on the source are copied, so the source's defaults are not frozen
    // into this title. Values already set here that the source lacks stay set.
    const TColumnValues set = src->AssignedValues();
    if (set.Contains(cvTitleAlignment)) SetAlignment(src->Alignment());
    if (set.Contains(cvTitleColor)) SetColor(src->Color());
    if (set.Contains(cvTitleCaption)) SetCaption(src->Caption());
    if (set.Contains(cvTitleFont)) SetFont(src->Font());
}

TAlignment TColumnTitle::Alignment() const {
    return AssignedValues().Contains(cvTitleAlignment) ? FAlignment : taLeftJustify;
}

void TColumnTitle::SetAlignment(TAlignment Value) {
    // The early return needs both the flag and an equal value. Setting a value equal to the
    // default still marks it set: SetAlignment(taLeftJustify) on a fresh title stops it following
    // the default.
    if (AssignedValues().Contains(cvTitleAlignment) && Value == FAlignment) return;
    FAlignment = Value;
    // Without a column the value is stored but not flagged, so the getter keeps returning the
    // default.
    if (FColumn) FColumn->Include(cvTitleAlignment);
    Changed(false);
}

// Caption fallback chain: the field's display name, else the column's field name, else empty when
// there is no column.
String TColumnTitle::DefaultCaption() const {
    if (!FColumn) return String();
    if (TField* f = FColumn->Field()) return f->DisplayName();
    return FColumn->FieldName();
}

String TColumnTitle::Caption() const {
    return AssignedValues().Contains(cvTitleCaption) ? FCaption : DefaultCaption();
}

void TColumnTitle::SetCaption(const String& Value) {
    if (AssignedValues().Contains(cvTitleCaption) && Value == FCaption) return;
    FCaption = Value;
    if (FColumn) FColumn->Include(cvTitleCaption);
    Changed(false);
}

TColor TColumnTitle::Color() const {
    // Unset color follows the grid's fixed color, or clBtnFace when the column has no grid.
    if (AssignedValues().Contains(cvTitleColor)) return FColor;
    TCustomDBGrid* grid = FColumn ? FColumn->Grid() : nullptr;
    return grid ? grid->FixedColor() : clBtnFace;
}

void TColumnTitle::SetColor(TColor Value) {
    if (AssignedValues().Contains(cvTitleColor) && Value == FColor) return;
    FColor = Value;
    if (FColumn) FColumn->Include(cvTitleColor);
    Changed(false);
}

TFont* TColumnTitle::Font() const {
    // An unset font is recopied from the grid's title font on every read. FSettingFont keeps that
    // copy from reaching FontChanged and marking the font as set; const_cast is needed because a
    // const read refreshes the cached font.
    if (!AssignedValues().Contains(cvTitleFont)) {
        TCustomDBGrid* grid = FColumn ? FColumn->Grid() : nullptr;
        if (grid) {
            auto* self = const_cast<TColumnTitle*>(this);
            self->FSettingFont = true;
            self->FFont->Assign(grid->TitleFont());
            self->FSettingFont = false;
        }
    }
    // The font stays owned by the title. A caller that edits the returned font triggers
    // FontChanged, which marks the font as set.
    return FFont.get();
}

void TColumnTitle::SetFont(TFont* Value) {
    // Null is ignored. Copying fires OnChange, so a non-null value marks the font as set.
    if (Value) FFont->Assign(Value);
}

void TColumnTitle::FontChanged() {
    // Without a column there is nowhere to record the flag, so the change is dropped.
    if (FSettingFont || !FColumn) return;
    FColumn->Include(cvTitleFont);
    Changed(false);
}

void TColumnTitle::RestoreDefaults() {
    if (!FColumn) return;
    // Clears the four title flags. Stored color, alignment and font are kept but ignored until set
    // again; only the caption text is emptied.
    FColumn->FAssigned.Exclude(cvTitleColor);
    FColumn->FAssigned.Exclude(cvTitleCaption);
    FColumn->FAssigned.Exclude(cvTitleAlignment);
    FColumn->FAssigned.Exclude(cvTitleFont);
    FCaption.clear();
    Changed(false);
}

// --- TColumn
// ------------------------------------------------------------------------------------------------

TColumn::TColumn(TCollection* Collection) : TCollectionItem(Collection), FFont(std::make_unique<TFont>()) {
    FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TColumn::~TColumn() {
    FFont->OnChange = nullptr;
}

TColumnTitle* TColumn::Title() const {
    // Created lazily through the virtual CreateTitle, so a derived column can supply its own title
    // type.
    if (!FTitle) FTitle.reset(const_cast<TColumn*>(this)->CreateTitle());
    return FTitle.get();
}

TColumnTitle* TColumn::CreateTitle() {
    return new TColumnTitle(this);
}

String TColumn::GetDisplayName() const {
    // An empty caption falls back to the collection item's own display name.
    return Title()->Caption().isEmpty() ? TCollectionItem::GetDisplayName() : Title()->Caption();
}

void TColumn::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TColumn*>(Source);
    if (!src) {
        TCollectionItem::Assign(Source);
        return;
    }
    TCollection* list = Collection();
    // Wraps the copy in BeginUpdate/EndUpdate. The catch calls EndUpdate before rethrowing, so a
    // failing setter cannot leave the collection stuck in update.
    if (list) list->BeginUpdate();
    try {
        // Resets first, so values unset on the source return to defaults instead of keeping this
        // column's own.
        RestoreDefaults();
        SetFieldName(src->FieldName());
        const TColumnValues set = src->AssignedValues();
        if (set.Contains(cvColor)) SetColor(src->Color());
        if (set.Contains(cvWidth)) SetWidth(src->Width());
        if (set.Contains(cvFont)) SetFont(src->Font());
        if (set.Contains(cvAlignment)) SetAlignment(src->Alignment());
        if (set.Contains(cvReadOnly)) SetReadOnly(src->ReadOnly());
        // These properties have no assigned flags and are copied unconditionally.
        SetVisible(src->Visible());
        SetButtonStyle(src->ButtonStyle());
        SetDropDownRows(src->DropDownRows());
        SetExpanded(src->Expanded());
        // The pick list is copied only when the source has one; otherwise this column's existing
        // list is kept.
        if (src->FPickList) PickList()->Assign(src->FPickList.get());
        Title()->Assign(src->Title());
    } catch (...) {
        if (list) list->EndUpdate();
        throw;
    }
    if (list) list->EndUpdate();
}

TCustomDBGrid* TColumn::Grid() const {
    // A grid is reachable only while the column belongs to a TDBGridColumns collection.
    auto* list = dynamic_cast<TDBGridColumns*>(Collection());
    return list ? list->Grid() : nullptr;
}

TField* TColumn::Field() const {
    TCustomDBGrid* grid = Grid();
    // Outside a grid no lookup happens, and whatever SetField stored is returned.
    if (!grid) return FField;
    // The lookup runs once and caches even a null result. A link that is inactive at first read
    // leaves the field null until SetFieldName clears FFieldLooked.
    if (!FFieldLooked) {
        FFieldLooked = true;
        FField = nullptr;
        TDataLink* link = grid->DataLink();
        if (link && link->Active() && !FFieldName.isEmpty()) FField = link->DataSet()->FindField(FFieldName);
    }
    return FField;
}

void TColumn::SetField(TField* Value) {
    FField = Value;
    // Marks the lookup done when a field is given, or when there is no grid to search. Passing
    // null inside a grid forces a new lookup, which finds nothing because the name is cleared.
    FFieldLooked = Value != nullptr || !Grid();
    FFieldName = Value ? Value->FieldName() : String();
    Changed(false);
}

void TColumn::SetFieldName(const String& Value) {
    // The same name is skipped only after a lookup. Otherwise re-setting it resets the cache.
    if (Value == FFieldName && FFieldLooked) return;
    FFieldName = Value;
    FField = nullptr;
    FFieldLooked = false;
    Changed(false);
}

int TColumn::DefaultWidth() const {
    TCustomDBGrid* grid = Grid();
    // Without a grid the width is 64; without a field it is the grid's default column width.
    if (!grid) return 64;
    TField* f = Field();
    if (!f) return grid->DefaultColWidth();
    TCanvas* canvas = grid->Canvas();
    canvas->Font()->Assign(Font());
    // Character count times the width of "0", plus 4. For example, DisplayWidth 10 with a 7-pixel
    // "0" gives 74. With titles shown, a wider caption plus 4 wins. The grid canvas is left with
    // the last font assigned.
    int w = f->DisplayWidth() * canvas->TextWidth("0") + 4;
    if (grid->Options().Contains(dgTitles)) {
        canvas->Font()->Assign(Title()->Font());
        w = std::max(w, canvas->TextWidth(Title()->Caption()) + 4);
    }
    return w;
}

int TColumn::Width() const {
    return FAssigned.Contains(cvWidth) ? FWidth : DefaultWidth();
}

void TColumn::SetWidth(int Value) {
    if (FAssigned.Contains(cvWidth) && Value == FWidth) return;
    FWidth = Value;
    Include(cvWidth);
    Changed(false);
}

void TColumn::SetVisible(bool Value) {
    // Visibility has no assigned flag and, unlike most setters, passes true to Changed.
    if (Value == FVisible) return;
    FVisible = Value;
    Changed(true);
}

bool TColumn::DefaultReadOnly() const {
    TCustomDBGrid* grid = Grid();
    TField* f = Field();
    // Read-only when either the grid or the field is read-only. A missing grid or field counts as
    // writable.
    return (grid && grid->ReadOnly()) || (f && f->ReadOnly());
}

bool TColumn::ReadOnly() const {
    return FAssigned.Contains(cvReadOnly) ? FReadOnly : DefaultReadOnly();
}

void TColumn::SetReadOnly(bool Value) {
    if (FAssigned.Contains(cvReadOnly) && Value == FReadOnly) return;
    FReadOnly = Value;
    Include(cvReadOnly);
    Changed(false);
}

TStringList* TColumn::PickList() const {
    // Reading creates the list, so a read alone makes a later Assign copy an empty list.
    if (!FPickList) FPickList = std::make_unique<TStringList>();
    return FPickList.get();
}

void TColumn::SetPickList(TStringList* Value) {
    // Null discards the list; a non-null value is copied, never adopted.
    if (!Value) {
        FPickList.reset();
        return;
    }
    PickList()->Assign(Value);
}

void TColumn::SetButtonStyle(TColumnButtonStyle Value) {
    if (Value == FButtonStyle) return;
    FButtonStyle = Value;
    Changed(false);
}

TAlignment TColumn::DefaultAlignment() const {
    TField* f = Field();
    return f ? f->Alignment() : taLeftJustify;
}

TAlignment TColumn::Alignment() const {
    return FAssigned.Contains(cvAlignment) ? FAlignment : DefaultAlignment();
}

void TColumn::SetAlignment(TAlignment Value) {
    if (FAssigned.Contains(cvAlignment) && Value == FAlignment) return;
    FAlignment = Value;
    Include(cvAlignment);
    Changed(false);
}

TColor TColumn::DefaultColor() const {
    TCustomDBGrid* grid = Grid();
    return grid ? grid->Color() : clWindow;
}

TColor TColumn::Color() const {
    return FAssigned.Contains(cvColor) ? FColor : DefaultColor();
}

void TColumn::SetColor(TColor Value) {
    if (FAssigned.Contains(cvColor) && Value == FColor) return;
    FColor = Value;
    Include(cvColor);
    Changed(false);
}

TFont* TColumn::DefaultFont() const {
    TCustomDBGrid* grid = Grid();
    return grid ? grid->Font() : nullptr;
}

TFont* TColumn::Font() const {
    if (!FAssigned.Contains(cvFont)) {
        if (TFont* def = DefaultFont()) {
            auto* self = const_cast<TColumn*>(this);
            self->FSettingFont = true;
            self->FFont->Assign(def);
            self->FSettingFont = false;
        }
    }
    return FFont.get();
}

void TColumn::SetFont(TFont* Value) {
    if (Value) FFont->Assign(Value);
}

void TColumn::FontChanged() {
    if (FSettingFont) return;
    Include(cvFont);
    Changed(false);
}

void TColumn::SetDropDownRows(int Value) {
    // Stores the value without calling Changed, so no notification follows.
    FDropDownRows = Value;
}

void TColumn::SetExpanded(bool Value) {
    if (Value == FExpanded) return;
    FExpanded = Value;
    Changed(true);
}

void TColumn::RestoreDefaults() {
    // Notifies only if some flag was set. Touching Title() creates the title if needed, and its
    // caption text is emptied either way.
    const bool changed = !FAssigned.Empty();
    FAssigned = TColumnValues();
    Title()->FCaption.clear();
    if (changed) Changed(false);
}

// --- TDBGridColumns
// ---------------------------------------------------------------------------------------------

TDBGridColumns::TDBGridColumns(TCustomDBGrid* Grid, TColumnClass ColumnClass)
    : TCollection(Grid, std::move(ColumnClass)), FGrid(Grid) {}

TDBGridColumns::~TDBGridColumns() = default;

TDBGridColumnsState TDBGridColumns::State() const {
    // The columns count as customized as soon as any one of them is marked stored.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FStored) return TDBGridColumnsState::csCustomized;
    return TDBGridColumnsState::csDefault;
}

void TDBGridColumns::SetState(TDBGridColumnsState Value) {
    if (Value == State()) return;
    if (Value == TDBGridColumnsState::csDefault) {
        // Returning to the default state drops every column and asks the grid to redo its layout.
        Clear();
        if (FGrid) FGrid->LayoutChanged();
    } else {
        // Customizing marks every existing column stored, inside one collection update.
        TCollectionUpdate hold(this);
        for (int i = 0; i < Count(); ++i)
            Items(i)->FStored = true;
    }
}

void TDBGridColumns::RebuildColumns() {
    // Keeps the collection in update for the whole scope, so the clear and every add are reported
    // together.
    TCollectionUpdate hold(this);
    Clear();
    TDataLink* link = FGrid ? FGrid->DataLink() : nullptr;
    // With no grid, no link or an inactive link, the collection is left empty.
    if (!link || !link->Active()) return;
    TDataSet* ds = link->DataSet();
    for (int i = 0; i < ds->FieldCount(); ++i) {
        TField* f = ds->Fields()->Fields(i);
        // Hidden fields get no column. The name is written directly, skipping SetFieldName and its
        // per-column Changed. FStored false keeps the rebuilt set in the default state.
        if (!f->Visible()) continue;
        TColumn* c = Add();
        c->FFieldName = f->FieldName();
        c->FStored = false;
    }
}

void TDBGridColumns::RestoreDefaults() {
    TCollectionUpdate hold(this);
    for (int i = 0; i < Count(); ++i)
        Items(i)->RestoreDefaults();
}

void TDBGridColumns::Update(TCollectionItem* Item) {
    if (!FGrid) return;
    // The cast assumes every item in this collection is a TColumn.
    FGrid->ColumnsChanged(static_cast<TColumn*>(Item));
}

void TDBGridColumns::Notify(TCollectionItem* Item, TCollectionNotification Action) {
    TCollection::Notify(Item, Action);
    // The base collection is notified first, then the grid.
    if (FGrid) FGrid->ColumnNotify(static_cast<TColumn*>(Item), Action);
}

// --- published properties, for layouts
// ---------------------------------------------------------------------------

namespace {

// Runs the registrations during static initialization; the bool exists only to give the lambda's
// result a place to live.
const bool registered = [] {
    RegisterEnum<TColumnButtonStyle>({{"cbsAuto", TColumnButtonStyle::cbsAuto},
                                      {"cbsEllipsis", TColumnButtonStyle::cbsEllipsis},
                                      {"cbsNone", TColumnButtonStyle::cbsNone}});
    RegisterClassInfo<TCollectionItem, TCollectionItem>("TCollectionItem");
    RegisterClassInfo<TColumnTitle, TColumnTitle>("TColumnTitle")
        .Prop("Alignment", &TColumnTitle::Alignment, &TColumnTitle::SetAlignment)
        .Prop("Caption", &TColumnTitle::Caption, &TColumnTitle::SetCaption)
        .ColorProp("Color", &TColumnTitle::Color, &TColumnTitle::SetColor)
        .ObjectProp("Font", &TColumnTitle::Font);
    RegisterClassInfo<TColumn, TCollectionItem>("TColumn")
        .Prop("Alignment", &TColumn::Alignment, &TColumn::SetAlignment)
        .Prop("ButtonStyle", &TColumn::ButtonStyle, &TColumn::SetButtonStyle)
        .ColorProp("Color", &TColumn::Color, &TColumn::SetColor)
        .Prop("DropDownRows", &TColumn::DropDownRows, &TColumn::SetDropDownRows)
        .Prop("Expanded", &TColumn::Expanded, &TColumn::SetExpanded)
        .Prop("FieldName", &TColumn::FieldName, &TColumn::SetFieldName)
        .ObjectProp("Font", &TColumn::Font)
        .StringsProp("PickList", &TColumn::PickList)
        .Prop("ReadOnly", &TColumn::ReadOnly, &TColumn::SetReadOnly)
        .ObjectProp("Title", &TColumn::Title)
        .Prop("Visible", &TColumn::Visible, &TColumn::SetVisible)
        .Prop("Width", &TColumn::Width, &TColumn::SetWidth);
    // Registers TColumn by name, although FindColumnClass answers that name before reaching the
    // map.
    RegisterColumnClass(ItemClassOf<TColumn>("TColumn"));
    return true;
}();

} // namespace
