// The board file: one client-dataset record per button, and the board's name for it.
#include "launcher/ABO_Obj.h"

#include "platform/db/DBClient.h"
#include "platform/gui/Forms.h"
#include "platform/os/Folders.h"

#include <algorithm>

namespace {

enum TBoardField {
    bfIndexLocal,
    bfActionName,
    bfText,
    bfCommand,
    bfLeft,
    bfColor,
    bfTop,
    bfWidth,
    bfHeight,
    bfFontName,
    bfFontStyle,
    bfFontSize,
    bfFontColor,
    bfIs3D,
    bfShape,
    bfTxtShadow,
    bfIsTxtBottom,
    bfIsTxtTop,
    bfFieldCount
};

struct TBoardFieldDef {
    const char* Name;
    int Size; // 0: an integer, else a string of this many characters
};

// In the file's order.
constexpr TBoardFieldDef kFields[bfFieldCount] = {
    {"IndexLocal", 0}, {"ActionName", 150}, {"Text", 150},    {"Command", 150}, {"Left", 0},
    {"Color", 0},      {"Top", 0},          {"Width", 0},     {"Height", 0},    {"FONTNAME", 150},
    {"FONTSTYLE", 0},  {"FONTSIZE", 0},     {"FONTCOLOR", 0}, {"Is3D", 0},      {"Shape", 0},
    {"TxtShadow", 0},  {"IsTxtBottom", 0},  {"IsTxtTop", 0},
};

// The board's fields of an open dataset, in the file's order; a missing one raises.
std::vector<TField*> BoardFields(const TClientDataSet& DataSet) {
    std::vector<TField*> fields;
    for (const TBoardFieldDef& f : kFields)
        fields.push_back(DataSet.FieldByName(f.Name));
    return fields;
}

// Raises for a value of a board file no board writes.
void CheckRange(const char* Field, int Value, int Record) {
    int min = 0, max = 0;
    if (!BrixBoardValueRange(String(Field), min, max)) return;
    if (Value < min || Value > max)
        throw Exception(String("button %1: %2 is %3, outside %4 to %5")
                            .arg(Record)
                            .arg(QLatin1String(Field))
                            .arg(Value)
                            .arg(min)
                            .arg(max));
}

} // namespace

int FontStyleToInt(TFontStyles Style) {
    return (Style.Contains(fsBold) ? 1 : 0) | (Style.Contains(fsItalic) ? 2 : 0) |
           (Style.Contains(fsUnderline) ? 4 : 0) | (Style.Contains(fsStrikeOut) ? 8 : 0);
}

TFontStyles IntToFontStyle(int Value) {
    TFontStyles s;
    if (Value & 1) s.Include(fsBold);
    if (Value & 2) s.Include(fsItalic);
    if (Value & 4) s.Include(fsUnderline);
    if (Value & 8) s.Include(fsStrikeOut);
    return s;
}

struct TABO_Obj::TBoardRecord {
    int Values[bfFieldCount] = {};
    String ActionName, Text, Command, FontName;
    // A flag is set only by the value 1.
    bool Flag(TBoardField F) const { return Values[F] == 1; }
};

void TABO_Obj::SetCfgName(const String& Name) {
    const String folder = IncludeTrailingPathDelimiter(ProgramFolder());
    if (Name == "?")
        FCfgName = folder + "BRX_" + FOwner->Name() + ".ABO";
    else if (!Name.contains(QLatin1Char(PathDelim)))
        FCfgName = folder + Name;
    else
        FCfgName = Name;
}

bool TABO_Obj::IsOwnFile(const String& Name) const {
    return Name == FCfgName;
}

// --- saving --------------------------------------------------------------------------------------------

void TABO_Obj::WriteButton(TClientDataSet& DataSet, TBrixGraph* Button) const {
    const std::vector<TField*> f = BoardFields(DataSet);
    DataSet.Append();
    if (TCustomAction* action = Button->Action())
        f[bfActionName]->SetAsString(FActionByTag ? IntToStr(static_cast<int>(Button->Tag()))
                                                  : action->Name());
    f[bfText]->SetAsString(Button->Text());
    f[bfCommand]->SetAsString(Button->Command());
    f[bfColor]->SetAsInteger(Button->EnabledColor());
    f[bfLeft]->SetAsInteger(Button->Left());
    f[bfTop]->SetAsInteger(Button->Top());
    f[bfWidth]->SetAsInteger(Button->Width());
    f[bfHeight]->SetAsInteger(Button->Height());
    f[bfFontName]->SetAsString(Button->Font()->Name());
    f[bfFontStyle]->SetAsInteger(FontStyleToInt(Button->Font()->Style()));
    f[bfFontSize]->SetAsInteger(Button->Font()->Size());
    f[bfFontColor]->SetAsInteger(Button->Font()->Color());
    f[bfShape]->SetAsInteger(Button->Shape());
    f[bfIndexLocal]->SetAsInteger(Button->IndexLocal());
    // The flags are written only when set; otherwise they stay null.
    if (Button->Is3D()) f[bfIs3D]->SetAsInteger(1);
    if (Button->TxtShadow()) f[bfTxtShadow]->SetAsInteger(1);
    if (Button->IsTxtBottom()) f[bfIsTxtBottom]->SetAsInteger(1);
    if (Button->IsTxtTop()) f[bfIsTxtTop]->SetAsInteger(1);
    DataSet.Post();
}

void TABO_Obj::SaveIcons(const String& Name, bool All) {
    if (Name.isEmpty() || Name == "?") return;
    TClientDataSet ds(nullptr);
    for (const TBoardFieldDef& f : kFields)
        ds.FieldDefs()->Add(f.Name, f.Size ? ftString : ftInteger, f.Size);
    ds.CreateDataSet();
    for (TBrixGraph* b : FIconsColl)
        if (All || b->Selectat()) WriteButton(ds, b);
    if (ds.RecordCount() > 0) {
        ds.SaveToFile(Name);
    } else if (FileExists(Name) && !DeleteFile(Name)) {
        // An empty board leaves no file; one left behind would bring the buttons back.
        throw EFCreateError("Cannot delete file \"" + Name + "\"");
    }
    // Only the board's own file holds what the board shows; the clipboard file does not.
    if (IsOwnFile(Name)) FChanges = 0;
}

// --- loading -------------------------------------------------------------------------------------------

std::vector<TABO_Obj::TBoardRecord> TABO_Obj::ReadBoardFile(const String& Name) const {
    TClientDataSet ds(nullptr);
    ds.LoadFromFile(Name);
    std::vector<TBoardRecord> records;
    try {
        const std::vector<TField*> f = BoardFields(ds);
        ds.AddIndex("ByIndexLocal", "IndexLocal", {});
        ds.SetIndexName("ByIndexLocal");
        records.reserve(static_cast<std::size_t>(ds.RecordCount()));
        for (ds.First(); !ds.Eof(); ds.Next()) {
            TBoardRecord r;
            for (int i = 0; i < bfFieldCount; ++i)
                if (kFields[i].Size == 0) r.Values[i] = f[i]->AsInteger();
            r.ActionName = f[bfActionName]->AsString();
            r.Text = f[bfText]->AsString();
            r.Command = f[bfCommand]->AsString();
            r.FontName = f[bfFontName]->AsString();
            CheckRecord(r, static_cast<int>(records.size()) + 1);
            records.push_back(std::move(r));
        }
    } catch (const Exception& e) {
        throw EDBClient("\"" + Name + "\" is not an ActiveBoard file: " + e.Message());
    }
    return records;
}

void TABO_Obj::CheckRecord(TBoardRecord& R, int Number) {
    // Keys could once shrink a button to nothing, and boards were saved so: such a button comes back at the
    // smallest size the board allows, where the mouse can reach it again.
    R.Values[bfWidth] = std::max(R.Values[bfWidth], TBrixGraph::MinSide);
    R.Values[bfHeight] = std::max(R.Values[bfHeight], TBrixGraph::MinSide);
    for (int i = 0; i < bfFieldCount; ++i)
        if (kFields[i].Size == 0) CheckRange(kFields[i].Name, R.Values[i], Number);
}

void TABO_Obj::PlaceButton(const TBoardRecord& R, bool Replace, int Offset) {
    TBrixGraph* b = NewButton();
    SetLastIcon(b);
    b->SetBounds(R.Values[bfLeft] + Offset, R.Values[bfTop] + Offset, R.Values[bfWidth], R.Values[bfHeight]);
    b->SetColor(R.Values[bfColor]);
    b->SetShape(R.Values[bfShape]);
    b->SetStare(0);
    TFont* font = b->Font();
    font->SetName(R.FontName);
    font->SetStyle(IntToFontStyle(R.Values[bfFontStyle]));
    font->SetSize(R.Values[bfFontSize]);
    font->SetColor(R.Values[bfFontColor]);
    b->SetIs3D(R.Flag(bfIs3D));
    b->SetTxtShadow(R.Flag(bfTxtShadow));
    b->SetIsTxtBottom(R.Flag(bfIsTxtBottom));
    b->SetIsTxtTop(R.Flag(bfIsTxtTop));
    b->SetText(R.Text);
    b->SetCommand(R.Command);
    if (!R.ActionName.isEmpty()) {
        int tag = 0;
        b->SetAction(GetActionByText(R.ActionName, tag));
        b->SetTag(tag);
    }
    if (Replace) {
        b->SetAllowResize(false);
        b->SetIndexLocal(R.Values[bfIndexLocal]);
        MaxActionIndex = std::max(MaxActionIndex, R.Values[bfIndexLocal]);
        MinActionIndex = std::min(MinActionIndex, R.Values[bfIndexLocal]);
    } else {
        ++MaxActionIndex;
        b->SetIndexLocal(MaxActionIndex);
        b->SetSelectat(true);
        b->SetAllowResize(true);
    }
    b->SetParent(FOwner);
    FIconsColl.push_back(b);
    b->BringToFront();
    b->Invalidate();
}

void TABO_Obj::LoadIcons(const String& Name, bool Replace) {
    if (Name == "?" || !FileExists(Name)) return;
    // Read whole before anything changes: a file that is not a board leaves the board as it was.
    const std::vector<TBoardRecord> records = ReadBoardFile(Name);
    // The window lays its children out and draws once, after the last button.
    TAlignLock align(*FOwner);
    TRedrawLock redraw(*FOwner);
    int offset = 0;
    if (Replace) {
        MinActionIndex = 0;
        MaxActionIndex = 0;
        ClearIcons();
    } else {
        FToateSelectate = true;
        ToggleAll();
        offset = 10;
    }
    // The end of the session waits for no board: what is placed stays, and a board read only in part is
    // not saved over its file.
    bool cut = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i % 64 == 0 && Application->EndRequested()) {
            cut = true;
            break;
        }
        PlaceButton(records[i], Replace, offset);
    }
    // The board is as its own file has it only when it was read from that file.
    FChanges = Replace && (cut || IsOwnFile(Name)) ? 0 : 1;
}
