#include "sample/SampleForms.h"

#include "data/BrixDBTables.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "dataui/BrixDBLookup.h"
#include "dataui/BrixDBNavigator.h"
#include "framework/BrixDBEditForm.h"
#include "dataui/BrixDBActiveCtrls.h"
#include "data/Rotunjiri.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/RichEdit.h"
#include "dataui/BrixDBSearchForms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/ScopeGuard.h"
#include "platform/os/StringList.h"
#include "sample/SampleData.h"

#include <memory>

namespace {

TPanel* MakePanel(TWinControl* Parent, TAlign Align, int Size) {
    auto* p = new TPanel(Parent);
    p->SetParent(Parent);
    p->SetBevelOuter(bvNone);
    if (Align == alLeft || Align == alRight)
        p->SetWidth(Size);
    else if (Size)
        p->SetHeight(Size);
    p->SetAlign(Align);
    return p;
}

TLabel* MakeTitle(TWinControl* Parent, const String& Caption) {
    auto* l = new TLabel(Parent);
    l->SetParent(Parent);
    l->SetCaption(Caption);
    l->SetAlign(alTop);
    l->Font()->SetStyle(TFontStyles{fsBold});
    return l;
}

// A data control of class T for Field at a row of the form, with its label (lit while it has the focus).
template <class T>
T* MakeFieldControl(TWinControl* Parent, TDataSource* Source, const String& Field, const String& Caption,
                    int Top, int Width = 260) {
    auto* l = new TLabel(Parent);
    l->SetParent(Parent);
    l->SetCaption(Caption);
    l->SetBounds(16, Top + 3, 90, 20);
    auto* e = new T(Parent);
    e->SetName("Ed" + Field);
    e->SetParent(Parent);
    e->SetBounds(110, Top, Width, 24);
    e->SetDataSource(Source);
    e->SetDataField(Field);
    if constexpr (requires { e->SetAssocLabel(l); }) e->SetAssocLabel(l);
    return e;
}

TBrixDBActiveEdit* MakeFieldEdit(TWinControl* Parent, TDataSource* Source, const String& Field,
                                 const String& Caption, int Top, int Width = 260) {
    return MakeFieldControl<TBrixDBActiveEdit>(Parent, Source, Field, Caption, Top, Width);
}

struct TColumnDef {
    const char* Field;
    const char* Title;
    int Width;
    // What the column's filter cell takes: fkText, fkNumber, fkDate or fkYesNo.
    int Kind = fkText;
};

// A framework grid over Source with the given columns. A read-only one only browses (its rows are
// opened in their edit forms); the others edit their dataset while it may be edited.
TBrixDBGrid* MakeGrid(TWinControl* Parent, const String& Name, TDataSource* Source,
                      std::initializer_list<TColumnDef> Columns, bool ReadOnly) {
    auto* g = new TBrixDBGrid(Parent);
    g->SetName(Name);
    g->SetParent(Parent);
    for (const TColumnDef& d : Columns) {
        auto* c = static_cast<TBrixDBColumn*>(g->Columns()->Add());
        c->SetFieldName(QString::fromLatin1(d.Field));
        c->Title()->SetCaption(QString::fromLatin1(d.Title));
        c->SetWidth(d.Width);
        c->SetDataType(d.Kind);
    }
    g->SetReadOnly(ReadOnly);
    g->SetDataSource(Source);
    return g;
}

// A column of Grid that shows the DENUMIRE of the record of Source whose LookupField holds the column's
// code, and chooses a new code in Source's search form (lcsView) or in a pick list (lcsDialog).
TBrixDBColumn* AddLookupColumn(TBrixDBGrid* Grid, const TColumnDef& Def, TBrixDBLookupColumnStyle Style,
                               TDataSource* Source, const String& LookupField) {
    auto* c = static_cast<TBrixDBColumn*>(Grid->Columns()->Add());
    c->SetFieldName(QString::fromLatin1(Def.Field));
    c->Title()->SetCaption(QString::fromLatin1(Def.Title));
    c->SetWidth(Def.Width);
    c->SetAlignment(taLeftJustify);
    c->SetButtonStyle(TBrixDBColumnButtonStyle::cbsLookupOnly);
    c->SetLookupStyle(Style);
    c->SetLookupSource(Source);
    c->SetLookupField(LookupField);
    c->SetLookupDisplay("DENUMIRE");
    return c;
}

// The filter row over a main grid: one cell a visible column, Enter filters (a paging view on the
// server, a client dataset in place).
TStringGrid* MakeFilterRow(TWinControl* Parent, TBrixDBGrid* Grid) {
    auto* row = new TStringGrid(Parent);
    row->SetName("Filtru" + Grid->Name());
    row->SetParent(Parent);
    row->SetHeight(22);
    row->SetAlign(alTop);
    row->SetRowCount(1);
    row->SetFixedRows(0);
    row->SetFixedCols(1);
    row->SetColWidths(0, 11);
    row->SetDefaultRowHeight(20);
    row->SetScrollBars(ssNone);
    row->SetOptions(row->Options() + TGridOptions{goEditing, goAlwaysShowEditor});
    Grid->SetUseFilter(true);
    Grid->SetFilterGrid(row);
    return row;
}

// What every edit form of the sample shares: the view's master table shown through the form's own source,
// and the navigator.
struct TEditParts {
    TBrixDBEditForm* Form;
    TBrixDBMasterTable* Master;
    TBrixDBDefNavigatorToolbar* Toolbar;
};

TEditParts MakeEditForm(TComponent* Owner, TBrixDBMasterTable* Master, const String& Caption) {
    std::unique_ptr<TBrixDBEditForm> form(TBrixDBEditForm::Create(Owner));
    form->SetCaption(Caption);
    form->SetName("Sample" + Caption);
    form->SetBounds(120, 80, 640, 420);
    form->MainSource()->SetDataSet(Master);
    auto* toolbar = new TBrixDBDefNavigatorToolbar(form.get());
    toolbar->SetName("Navigator");
    toolbar->SetParent(form.get());
    toolbar->SetAnchors(TAnchors{akTop, akRight});
    return TEditParts{form.release(), Master, toolbar};
}

// For a search form, which opens the table itself: closing after a save answers OK (the navigator's
// Iesire answers Cancel), as the search form asks of an edit form whose new record it is to choose.
TBrixDBEditForm* Bound(TEditParts& P) {
    P.Toolbar->SetDataSource(P.Form->MainSource());
    TBrixDBEditForm* form = P.Form;
    TBrixDBMasterTable* master = P.Master;
    form->OnClose = [form, master](TObject*, TCloseAction&) {
        if (!master->NetEditing()) form->SetModalResult(mrOk);
    };
    return form;
}

void Open(TEditParts& P, bool Append) {
    P.Toolbar->SetDataSource(P.Form->MainSource());
    if (Append)
        P.Master->NetAppend();
    else
        P.Master->Open();
}

} // namespace

namespace {
TEditParts BuildArticleForm(TComponent* Owner, TSampleData& Data) {
    TEditParts p = MakeEditForm(Owner, Data.ArticleTable(), "Articol");
    TDataSource* s = p.Form->MainSource();
    MakeFieldEdit(p.Form, s, "ID", "Cod", 30, 120)->SetEnabled(false);
    MakeFieldEdit(p.Form, s, "DENUMIRE", "Denumire", 62);
    MakeFieldEdit(p.Form, s, "PRET", "Pret", 94, 140);
    MakeFieldEdit(p.Form, s, "DATA_CRT", "Data", 126, 180);
    return p;
}
} // namespace

TBrixDBEditForm* MakeArticleForm(TComponent* Owner, TSampleData& Data, bool Append) {
    TEditParts p = BuildArticleForm(Owner, Data);
    Open(p, Append);
    return p.Form;
}

TBrixDBEditForm* MakeArticleEditor(TComponent* Owner, TSampleData& Data) {
    TEditParts p = BuildArticleForm(Owner, Data);
    return Bound(p);
}

namespace {
TEditParts BuildDocumentForm(TComponent* Owner, TSampleData& Data) {
    TEditParts p = MakeEditForm(Owner, Data.DocumentTable(), "Document");
    TDataSource* s = p.Form->MainSource();
    MakeFieldEdit(p.Form, s, "ID", "Cod", 30, 160)->SetEnabled(false);
    MakeFieldEdit(p.Form, s, "NUMAR", "Numar", 62, 160);
    auto* partner = MakeFieldControl<TBrixDBActiveCombo>(p.Form, s, "PARTENER", "Partener", 94);
    for (const char* name : {"Alfa SRL", "Bețiv SA", "Ştefan PFA", "Zeta"})
        partner->Items()->Add(String::fromUtf8(name));
    MakeFieldEdit(p.Form, s, "TOTAL", "Total", 126, 140);
    // The partner by its code, chosen in the partners' search form: the code is the view's COD, not its
    // first field (ID); the button shows the partner's name and town.
    auto* partnerCode = new TBrixDBLookup(p.Form);
    partnerCode->SetName("EdCOD_PARTENER");
    partnerCode->SetParent(p.Form);
    partnerCode->SetCaption("Partener (cod)");
    partnerCode->SetBounds(290, 28, 180, 64);
    partnerCode->SetLookupSource(Data.PartnersConnection());
    partnerCode->SetLookupField("COD");
    partnerCode->SetLookupDisplay("DENUMIRE;ORAS");
    partnerCode->SetSeparator(", ");
    partnerCode->SetEditMode({eoView});
    partnerCode->SetDataSource(s);
    partnerCode->SetDataField("COD_PARTENER");
    // The partner's name follows the partner chosen (the partners' view stands on it after the choice).
    partnerCode->OnChange = [&Data, s](TObject*) {
        TDataSet* partners = Data.Partners();
        TDataSet* document = s->DataSet();
        if (partners && partners->Active() && !partners->IsEmpty() && document &&
            (document->State() == dsEdit || document->State() == dsInsert))
            document->FieldByName("PARTENER")->SetAsString(partners->FieldByName("DENUMIRE")->AsString());
    };
    // Blocked or cancelled: the navigator never puts such a document into edit again.
    auto* blocked = new TBrixDBActiveCheckBox(p.Form);
    blocked->SetName("EdBLOCAT");
    blocked->SetParent(p.Form);
    blocked->SetCaption("Blocat");
    blocked->SetBounds(300, 126, 90, 24);
    blocked->SetValueCheck("1");
    blocked->SetValueUncheck("0");
    blocked->SetDataSource(s);
    blocked->SetDataField("BLOCAT");
    auto* state = new TBrixDBActiveRadioGroup(p.Form);
    state->SetName("EdANULAT");
    state->SetParent(p.Form);
    state->SetCaption("Stare");
    state->SetBounds(400, 100, 200, 54);
    state->SetColumns(2);
    state->Items()->Add("Activ");
    state->Items()->Add("Anulat");
    TStringList values;
    values.Add("0");
    values.Add("1");
    state->SetValues(&values);
    state->SetDataSource(s);
    state->SetDataField("ANULAT");
    auto* linesTitle = new TLabel(p.Form);
    linesTitle->SetParent(p.Form);
    linesTitle->SetCaption("Linii si loturi");
    linesTitle->SetBounds(16, 160, 200, 20);
    TBrixDBGrid* lines = MakeGrid(
        p.Form, "GridLinii", Data.LinesSource(),
        {{"NR_CRT", "Nr.", 40}, {"ARTICOL", "Articol", 200}, {"CANTITATE", "Cantitate", 90}}, false);
    // The line's article by its key, shown by name and chosen in the articles' search form (Enter or the
    // cell's button).
    AddLookupColumn(lines, {"ID_ARTICOL", "Articol ales", 220}, lcsView, Data.ArticlesConnection(), "ID");
    lines->SetBounds(16, 182, 608, 120);
    lines->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    TBrixDBGrid* lots = MakeGrid(p.Form, "GridLoturi", Data.LotsSource(),
                                 {{"LOT", "Lot", 160}, {"CANTITATE", "Cantitate", 100}}, false);
    lots->SetBounds(16, 310, 608, 90);
    lots->SetAnchors(TAnchors{akLeft, akRight, akBottom});
    return p;
}
} // namespace

TBrixDBEditForm* MakeDocumentForm(TComponent* Owner, TSampleData& Data, bool Append) {
    TEditParts p = BuildDocumentForm(Owner, Data);
    Open(p, Append);
    return p.Form;
}

TBrixDBEditForm* MakeDocumentEditor(TComponent* Owner, TSampleData& Data) {
    TEditParts p = BuildDocumentForm(Owner, Data);
    return Bound(p);
}

// ==========================================================================================================
// TSampleMainForm
// ==========================================================================================================
TSampleMainForm::TSampleMainForm(TComponent* AOwner, int Dummy, TSampleData* Data)
    : TForm(AOwner, Dummy), FData(Data) {
    SetCaption("BRX date - exemplu");
    SetName("SampleMain");
    SetBounds(40, 40, 980, 760);
    LayOut();
    DescribeSearches();
}

void TSampleMainForm::LayOut() {
    TPanel* buttons = MakePanel(this, alBottom, 62);
    // The extended search form of the documents docks here (F6).
    TPanel* dock = MakePanel(this, alBottom, 220);
    dock->SetName("PDetaliat");
    dock->SetCaption(String());
    dock->SetBevelOuter(bvLowered);
    FDockPanel = dock;
    auto* chosen = new TLabel(buttons);
    chosen->SetName("LAles");
    chosen->SetParent(buttons);
    chosen->SetBounds(8, 4, 600, 18);
    chosen->SetCaption(String());
    FChosenLabel = chosen;
    TPanel* left = MakePanel(this, alLeft, 560);
    TPanel* right = MakePanel(this, alClient, 0);
    FArticlesTitle = MakeTitle(left, "Articole (vedere paginata)");
    FDocumentsTitle = MakeTitle(right, "Documente (client dataset)");
    TBrixDBGrid* articles = MakeGrid(left, "Articole", FData->ArticlesSource(),
                                     {{"ID", "Cod", 60, fkNumber},
                                      {"DENUMIRE", "Denumire", 240},
                                      {"PRET", "Pret", 90, fkNumber},
                                      {"DATA_CRT", "Data", 140, fkDate}},
                                     true);
    articles->SetAlign(alClient);
    TBrixDBGrid* documents = MakeGrid(right, "Documente", FData->DocumentsSource(),
                                      {{"ID", "Cod", 100, fkNumber},
                                       {"NUMAR", "Numar", 80},
                                       {"PARTENER", "Partener", 140},
                                       {"TOTAL", "Total", 80, fkNumber},
                                       {"BLOCAT", "Blocat", 50, fkNumber},
                                       {"ANULAT", "Anulat", 50, fkNumber}},
                                      true);
    documents->SetAlign(alClient);
    // The partner's code shown by the partner's name, looked up in a plain list of the partners.
    AddLookupColumn(documents, {"COD_PARTENER", "Partener ales", 140}, lcsDialog, FData->PartnerListSource(),
                    "COD");
    // Each filter row sits between its list's title and its grid.
    MakeFilterRow(left, articles)->SetTop(articles->Top());
    MakeFilterRow(right, documents)->SetTop(documents->Top());
    FArticlesList = articles;
    FDocumentsList = documents;
    // Each list keeps its layout per user, and its configuration button (over its top-left cell, where a
    // refresh button would be, so placed once the window is laid out) leads to the column chooser.
    articles->SetHasRefreshButton(false);
    documents->SetHasRefreshButton(false);
    OnShow = [articles, documents, this](TObject*) {
        articles->InitConfig(Name(), "0");
        documents->InitConfig(Name(), "0");
    };
    // Enter opens the current row, Insert a new one.
    articles->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
        if (Key == VK_RETURN || Key == VK_INSERT) {
            const bool append = Key == VK_INSERT;
            Key = 0;
            EditArticle(append);
        }
    };
    documents->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
        if (Key == VK_RETURN || Key == VK_INSERT) {
            const bool append = Key == VK_INSERT;
            Key = 0;
            EditDocument(append);
        }
    };
    articles->OnDblClick = [this](TObject*) { EditArticle(false); };
    documents->OnDblClick = [this](TObject*) { EditDocument(false); };
    const struct {
        const char* Name;
        const char* Caption;
        std::function<void()> Do;
    } rows[] = {{"BArticol", "&Articol", [this] { EditArticle(false); }},
                {"BArticolNou", "Articol &nou", [this] { EditArticle(true); }},
                {"BDocument", "&Document", [this] { EditDocument(false); }},
                {"BDocumentNou", "Document n&ou", [this] { EditDocument(true); }},
                {"BCautaArticol", "&Cauta articol", [this] { SearchArticle(); }},
                {"BDocFixat", "Documente &fixat", [this] { SearchDocuments(true); }},
                {"BDocModal", "Documente &modal", [this] { SearchDocuments(false); }}};
    int left0 = 8;
    for (int i = 0; i < 7; ++i) {
        auto* b = new TButton(this);
        b->SetName(QString::fromLatin1(rows[i].Name));
        b->SetParent(buttons);
        b->SetCaption(QString::fromLatin1(rows[i].Caption));
        b->SetBounds(left0, 26, 128, 28);
        left0 += 136;
        b->OnClick = [f = rows[i].Do](TObject*) { f(); };
        FButtons[i] = b;
    }
    // F2 searches the articles; F6 and F7 open the documents' extended search, docked or modal.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) {
        if (!Shift.Empty()) return;
        if (Key == VK_F2) {
            Key = 0;
            SearchArticle();
        } else if (Key == VK_F6 || Key == VK_F7) {
            const bool docked = Key == VK_F6;
            Key = 0;
            SearchDocuments(docked);
        }
    };
}

void TSampleMainForm::DescribeSearches() {
    const auto columns = [](TBrixDBDataViewInfo* Info, std::initializer_list<TColumnDef> Defs) {
        Info->Columns()->Clear();
        for (const TColumnDef& d : Defs) {
            TColumn* c = Info->Columns()->Add();
            c->SetFieldName(QString::fromLatin1(d.Field));
            c->Title()->SetCaption(QString::fromLatin1(d.Title));
            c->SetWidth(d.Width);
            if (auto* b = dynamic_cast<TBrixDBColumn*>(c)) b->SetDataType(d.Kind);
        }
    };
    TBrixDBDataViewInfo* articles = FData->ArticlesInfo();
    columns(articles,
            {{"DENUMIRE", "Denumire", 300}, {"ID", "Cod", 80, fkNumber}, {"PRET", "Pret", 100, fkNumber}});
    articles->UseInfo = true;
    articles->EditClass = [this](TComponent* Owner) { return MakeArticleEditor(Owner, *FData); };
    // The information panel: the current article's price in the panel's rich text.
    articles->OnInfo = [](TDataSet* View, TControl* Text, TDateTime, bool, bool, bool, bool) {
        auto* rich = dynamic_cast<TRichEdit*>(Text);
        if (!rich || !View || !View->Active() || View->IsEmpty()) return;
        rich->Clear();
        rich->SelAttributes()->SetStyle(TFontStyles{fsBold});
        rich->Lines()->Add(View->FieldByName("DENUMIRE")->AsString());
        rich->SelAttributes()->SetStyle(TFontStyles{});
        rich->Lines()->Add("Pret: " + View->FieldByName("PRET")->AsString());
    };
    // The link's own handlers: a choice is shown under the buttons; the list follows the view by itself.
    TBrixDBDataViewProps* link = FData->ArticlesProps();
    link->OnInfo = articles->OnInfo;
    link->OnChoose = [this](TDataSet* View, bool&) {
        FChosen = View->FieldByName("DENUMIRE")->AsString();
        FChosenLabel->SetCaption("Ales: " + FChosen);
    };
    // The partners' search form, which the document's partner lookup opens.
    columns(FData->PartnersInfo(),
            {{"DENUMIRE", "Denumire", 240}, {"COD", "Cod", 80, fkNumber}, {"ORAS", "Oras", 160}});
    TBrixDBDataViewInfo* documents = FData->DetailedDocumentsInfo();
    columns(documents, {{"NUMAR", "Numar", 120},
                        {"PARTENER", "Partener", 200},
                        {"TOTAL", "Total", 100, fkNumber},
                        {"ID", "Cod", 80, fkNumber}});
    documents->EditClass = [this](TComponent* Owner) { return MakeDocumentEditor(Owner, *FData); };
}

void TSampleMainForm::SearchArticle() {
    Char key = QChar(13);
    TBrixDBDataViewProps* link = FData->ArticlesProps();
    const std::int64_t current = link->CrtRecCod();
    link->ShowSearch(key, nullptr, 0, current > 0 ? current : -1);
    if (auto* list = dynamic_cast<TWinControl*>(FArticlesList); list && list->CanFocus()) list->SetFocus();
}

void TSampleMainForm::SearchDocuments(bool Docked) {
    Char key = QChar(13);
    TBrixDBDataViewProps* link = GetDataViewProps(FData->DetailedDocuments());
    // Without the extended form's unit there is no form to show: nothing happens.
    link->ShowSearch(key, Docked ? FDockPanel : nullptr, 0, -1);
}

void TSampleMainForm::EditArticle(bool Append) {
    if (!Append && FData->Articles()->IsEmpty()) return;
    TBrixDBEditForm* form = MakeArticleForm(this, *FData, Append);
    // Whatever is still being edited is given up with the form (the navigator asked the user).
    TScopeExit free([this, form] {
        form->Free();
        FData->ArticleTable()->Close();
    });
    form->ShowModal();
}

void TSampleMainForm::EditDocument(bool Append) {
    if (!Append && FData->Documents()->IsEmpty()) return;
    TBrixDBEditForm* form = MakeDocumentForm(this, *FData, Append);
    // Whatever is still being edited is given up with the form (the navigator asked the user).
    TScopeExit free([this, form] {
        form->Free();
        FData->DocumentTable()->Close();
    });
    form->ShowModal();
}
