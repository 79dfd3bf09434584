// A fill-in wizard template of 500 steps, saved and loaded again by the wizard (the step table written as
// an XML data packet into the wizard's folder, read back, each step's control found on a form of 500
// edits), beside its yardstick in the same run: the same 500 rows written with Qt's XML stream writer to
// a file saved in place and read back with its stream reader. The target: within twice the yardstick.
#include "bench/GuiBenchMain.h"
#include "dataui/BrixAccelObj.h"
#include "framework/BrixActiveCtrls.h"
#include "platform/db/DBClient.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/Folders.h"

#include <QSaveFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The step count: one edit on the form and one template row for each step.
constexpr int kSteps = 500;

// A form whose layout is only its class, width and height, so it holds just the edits Prepare
// adds.
class TBenchForm : public TBrixDBEditForm {
public:
    explicit TBenchForm(TComponent* AOwner) : TBrixDBEditForm(AOwner, 0) {}
    void ReadLayout() override {
        ReadLayoutText(this, "object FrmBench: TBenchForm\n  Width = 800\n  Height = 600\nend\n");
        TBrixDBEditForm::ReadLayout();
    }
};

// Registers the form class by name before main runs, so the class-info lookup can find TBenchForm.
const bool registered = [] {
    RegisterClassInfo<TBenchForm, TBrixDBEditForm>("TBenchForm");
    return true;
}();

// One wizard step, with fields that mirror the columns of the template table.
struct TRow {
    int Order;
    String Name;
    int Type;
    String Label;
    String Value;
    int IsDefault;
    int IsModify;
};

// Set up once by Prepare and shared by both benchmarks.
QTemporaryDir* Dir = nullptr;
TBenchForm* Form = nullptr;
std::vector<TRow> Rows;

void Prepare() {
    Dir = new QTemporaryDir;
    // Points the program folder at the temporary directory, so the wizard's table path and
    // template file land there.
    SetProgramFolderForTests(Dir->path());
    Form = CreateForm<TBenchForm>(static_cast<TComponent*>(nullptr));
    Form->SetCaption("Bench");
    for (int i = 0; i < kSteps; ++i) {
        auto* e = new TBrixActiveEdit(Form);
        e->SetName(QStringLiteral("Ed%1").arg(i));
        e->SetParent(Form);
        // Orders run 10, 20, 30 and so on; step 0 gets IsDefault 0 and IsModify 1, step 1 gets 1
        // and 0, and the two flags keep alternating.
        Rows.push_back({10 * (i + 1), e->Name(), static_cast<int>(recEdit),
                        QStringLiteral("Eticheta %1").arg(i), QStringLiteral("Valoare implicita %1").arg(i),
                        i % 2, (i + 1) % 2});
    }
    // The editor runner is stubbed to answer mrOk, so no dialog waits for a user.
    SetBrixAccelEditorRunner([](int, String&, String&) { return mrOk; });
    // The template the wizard starts from.
    TAccellObj w(Form);
    // The table folder must exist before the template can be saved into it.
    ForceDirectories(w.TablePath());
    const auto table = BrixAccelMakeTable(false);
    TClientDataSet& t = *table;
    for (const TRow& r : Rows) {
        t.Append();
        t.FieldByName("Order")->SetAsInteger(r.Order);
        t.FieldByName("Name")->SetAsString(r.Name);
        t.FieldByName("Type")->SetAsInteger(r.Type);
        t.FieldByName("Label")->SetAsString(r.Label);
        t.FieldByName("Value")->SetAsString(r.Value);
        t.FieldByName("IsDefault")->SetAsInteger(r.IsDefault);
        t.FieldByName("IsModify")->SetAsInteger(r.IsModify);
        t.Post();
    }
    // Written as UTF-8 XML to the file that Load reads back in the benchmark.
    t.SaveToFile(w.TemplateFile(), dfXMLUTF8);
}

void BM_WizardLoadAndSave500Steps(benchmark::State& State) {
    TAccellObj w(Form);
    for (auto _ : State) {
        // Each iteration must load all 500 steps; otherwise the run is marked as an error.
        if (!w.Load() || w.AccelColl().size() != kSteps) State.SkipWithError("template not loaded");
        w.Save();
    }
}
BENCHMARK(BM_WizardLoadAndSave500Steps)->Unit(benchmark::kMillisecond);

void BM_QtXmlStreamWriteAndRead500Rows(benchmark::State& State) {
    const String file = Dir->path() + "/yardstick.xml";
    for (auto _ : State) {
        {
            // QSaveFile writes to a temporary file and replaces the target only on commit, which
            // is the "saved in place" half of the yardstick.
            QSaveFile out(file);
            out.open(QIODevice::WriteOnly);
            QXmlStreamWriter x(&out);
            x.writeStartDocument();
            x.writeStartElement("DATAPACKET");
            x.writeStartElement("ROWDATA");
            for (const TRow& r : Rows) {
                x.writeStartElement("ROW");
                x.writeAttribute("Order", QString::number(r.Order));
                x.writeAttribute("Name", r.Name);
                x.writeAttribute("Type", QString::number(r.Type));
                x.writeAttribute("Label", r.Label);
                x.writeAttribute("Value", r.Value);
                x.writeAttribute("IsDefault", QString::number(r.IsDefault));
                x.writeAttribute("IsModify", QString::number(r.IsModify));
                x.writeEndElement();
            }
            x.writeEndDocument();
            // The writer and file go out of scope here, so the file is complete and closed before
            // it is read back.
            out.commit();
        }
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        QXmlStreamReader x(&in);
        std::vector<TRow> read;
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("ROW")) {
                const QXmlStreamAttributes a = x.attributes();
                read.push_back({a.value("Order").toInt(), a.value("Name").toString(), a.value("Type").toInt(),
                                a.value("Label").toString(), a.value("Value").toString(),
                                a.value("IsDefault").toInt(), a.value("IsModify").toInt()});
            }
        if (read.size() != kSteps) State.SkipWithError("rows not read");
        // Keeps the vector that was read from being optimised away.
        benchmark::DoNotOptimize(read.data());
    }
}
BENCHMARK(BM_QtXmlStreamWriteAndRead500Rows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Prepare is handed over to set up the folder, form and template before the benchmarks run.
    const int result = RunGuiBenchmarks(argc, argv, Prepare);
    return result;
}
