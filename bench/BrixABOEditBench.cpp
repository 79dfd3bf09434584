// Opening the board's collection editor on a board of 1,000 buttons (the form made from its layout, the
// board file read into its table, the grid laid out and one screen of it painted, the form freed), beside
// reading the same file into a table and painting one screen of a grid of the same size over it.
#include "GuiBenchMain.h"

#include "dataui/BrixABOEditFrm.h"
#include "dataui/BrixDBGrid.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataSource.h"
#include "platform/gui/Graphics.h"
#include "platform/os/Folders.h"

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// Rows written into the board file; the editor benchmark reports the count it sees in the "rows"
// counter, so the two can be checked against each other.
constexpr int Buttons = 1000;

// Set once by WriteBoardFile before any benchmark runs, read by both benchmarks, and used by main
// afterwards to find the folder it removes.
String BoardFile;

// A board collection whose two overrides do nothing, so the editor can be handed a board with
// nothing behind it.
class TQuietBoard : public IBrixBoardCollection {
public:
    void ShowIndexLocal(std::optional<int>) override {}
    void LoadCollection(const String&) override {}
};
// A single instance for the whole run; each editor is given only its address, so it has to outlive
// every iteration.
TQuietBoard Board;

void WriteBoardFile() {
    // The process id in the folder name keeps two runs at the same time from writing to the same
    // folder.
    const String folder = TempFolder() + "/brx_aboedit_bench_" + IntToStr(static_cast<int>(::getpid()));
    std::filesystem::create_directories(folder.toStdString());
    BoardFile = folder + "/FrmGroupMain.ABO_";
    // A nonzero size makes a string field of that many characters and a zero size makes an integer
    // field, as the loop below decides; fields not set per row, such as ActionName, FONTSTYLE and
    // TxtShadow, stay empty in every row.
    const std::pair<const char*, int> fields[] = {
        {"IndexLocal", 0}, {"ActionName", 150}, {"Text", 150},    {"Command", 150}, {"Left", 0},
        {"Color", 0},      {"Top", 0},          {"Width", 0},     {"Height", 0},    {"FONTNAME", 150},
        {"FONTSTYLE", 0},  {"FONTSIZE", 0},     {"FONTCOLOR", 0}, {"Is3D", 0},      {"Shape", 0},
        {"TxtShadow", 0},  {"IsTxtBottom", 0},  {"IsTxtTop", 0},
    };
    TClientDataSet ds(nullptr);
    for (const auto& [name, size] : fields)
        ds.FieldDefs()->Add(name, size ? ftString : ftInteger, size);
    ds.CreateDataSet();
    for (int i = 0; i < Buttons; ++i) {
        ds.Append();
        ds.FieldByName("IndexLocal")->SetAsInteger(i + 1);
        ds.FieldByName("Text")->SetAsString(QStringLiteral("Buton %1#al doilea rand").arg(i));
        ds.FieldByName("Command")->SetAsString(QStringLiteral("poza%1.jpeg").arg(i));
        // Buttons sit 40 to a row, 30 pixels apart: for i = 85, Left = 85 % 40 * 30 = 150 and Top
        // = 85 / 40 * 30 = 60.
        ds.FieldByName("Left")->SetAsInteger(i % 40 * 30);
        ds.FieldByName("Top")->SetAsInteger(i / 40 * 30);
        ds.FieldByName("Color")->SetAsInteger(0x94AD65 + i);
        ds.FieldByName("Width")->SetAsInteger(250);
        ds.FieldByName("Height")->SetAsInteger(60);
        ds.FieldByName("FONTNAME")->SetAsString("Tahoma");
        ds.FieldByName("FONTSIZE")->SetAsInteger(10);
        ds.FieldByName("FONTCOLOR")->SetAsInteger(0);
        // i % 12 cycles the shape through the values 0 to 11.
        ds.FieldByName("Shape")->SetAsInteger(i % 12);
        ds.FieldByName("Is3D")->SetAsInteger(1);
        ds.Post();
    }
    ds.SaveToFile(BoardFile);
}

void BM_OpenCollectionEditor(benchmark::State& State) {
    // One bitmap for every iteration; SetSize below matches it to the grid each time.
    TBitmap shot;
    for (auto _ : State) {
        // The unique_ptr frees the editor at the end of each iteration, so freeing it is timed
        // along with making it.
        std::unique_ptr<TBrixABOEditFrm> editor(TBrixABOEditFrm::Create(Application));
        // FPath and ABO are both assigned before Show.
        editor->FPath = BoardFile;
        editor->ABO = &Board;
        editor->Show();
        shot.SetSize(editor->Grid->Width(), editor->Grid->Height());
        editor->Grid->PaintTo(shot.Canvas(), 0, 0);
        // Reading a pixel keeps the paint from being optimized away.
        benchmark::DoNotOptimize(shot.Canvas()->Pixels(5, 5));
        State.counters["rows"] = editor->CD->RecordCount();
        editor->CD->AfterScroll = nullptr;
        editor->Hide();
    }
}
BENCHMARK(BM_OpenCollectionEditor)->Unit(benchmark::kMillisecond);

// The reference: the file read into a table and one screen of a grid of the editor's size painted.
void BM_ReadBoardFileAndPaintAScreen(benchmark::State& State) {
    // The form and grid are built once, outside the loop, with the editor's grid bounds, so only
    // reading the file and painting are timed.
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 1154, 654);
    TDataSource source(&form);
    auto* grid = new TBrixDBGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 31, 1154, 563);
    grid->SetDataSource(&source);
    TBitmap shot(1154, 563);
    for (auto _ : State) {
        // A new table each iteration, so the whole file is read every time.
        TClientDataSet table(nullptr);
        table.LoadFromFile(BoardFile);
        source.SetDataSet(&table);
        grid->PaintTo(shot.Canvas(), 0, 0);
        benchmark::DoNotOptimize(shot.Canvas()->Pixels(5, 5));
        State.counters["rows"] = table.RecordCount();
        // Detached before the table goes out of scope, so the source never points at a destroyed
        // table.
        source.SetDataSet(nullptr);
    }
}
BENCHMARK(BM_ReadBoardFileAndPaintAScreen)->Unit(benchmark::kMillisecond);

void Prepare() {
    InitImageSource();
    WriteBoardFile();
}

} // namespace

int main(int argc, char** argv) {
    const int rc = RunGuiBenchmarks(argc, argv, &Prepare);
    // ExtractFilePath gives back the folder WriteBoardFile made, removed after the benchmarks have
    // run and before the result is returned.
    std::filesystem::remove_all(ExtractFilePath(BoardFile).toStdString());
    return rc;
}
