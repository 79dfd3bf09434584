#include "sample/SampleData.h"

#include "data/BrixDBSearchTable.h"
#include "data/BrixDrav32Global.h"
#include "data/Permissions.h"
#include "platform/gui/Forms.h"

#include <cstdlib>
#include <memory>
#include <fstream>

namespace {

String Env(const char* Name) {
    const char* v = std::getenv(Name);
    return v ? String::fromUtf8(v) : String();
}

// Rows between two bookmark rows of the articles' paging view.
constexpr int kBookmarkDistance = 50;

} // namespace

TSampleData::TSampleData() = default;

TSampleData::~TSampleData() {
    FArticleTable.Close();
    FDocumentTable.Close();
    FArticlesSource.SetDataSet(nullptr);
    FDocumentsSource.SetDataSet(nullptr);
    FPartnersConnection.SetDataSet(nullptr);
    FArticlesConnection.SetDataSet(nullptr);
    FPartnerListSource.SetDataSet(nullptr);
    FPartnerList.reset();
    FPartners.reset();
    FArticles.reset();
    FDocuments.reset();
    FDetailedDocuments.reset();
    SetMainConnection(nullptr);
}

void TSampleData::Open() {
    // The throwaway server's names first; what is not given comes from libpq's environment.
    FConn.Params()->SetValues("HostName", Env("BRX_PGHOST"));
    FConn.Params()->SetValues("Port", Env("BRX_PGPORT"));
    FConn.Params()->SetValues("Database", Env("BRX_PGDATABASE"));
    FConn.Params()->SetValues("User_Name", Env("BRX_PGUSER"));
    FConn.Params()->SetValues("EnableBCD", "true");
    FConn.SetLoginPrompt(false);
    FConn.Open();
    // The sample objects live in the owner schema "brx".
    FConn.SetAdmin("BRX");
    SetMainConnection(&FConn);
    // The sample runs without a rights table of its own: every view may be opened and edited.
    Application->SetTag(BrixUnrestrictedModeTag);
    // Its user is the one BRX_SAMPLE_USER names (1 by default, to whom sample/seed.sql gives the right to
    // configure grids); a server without the rights schema leaves nobody signed in.
    try {
        const String user = Env("BRX_SAMPLE_USER");
        GetDrepturiUser(user.isEmpty() ? 1 : user.toInt());
    } catch (const Exception&) {
        GetDrepturiUser(0);
    }

    // The paging view walks the articles by name through their bookmark rows, made anew at each start.
    FConn.ExecuteDirect(QStringLiteral("call brx.\"pkg_articol$sp_bookmarks\"(%1)").arg(kBookmarkDistance));
    TBrixDBDataViewCfg* cfg = FArticlesInfo.ViewConfig();
    cfg->SearchTableName = "ARTICOL";
    cfg->SearchFields()->SetText("DENUMIRE");
    cfg->SearchBookmarks()->SetText("BOOKMARK_ARTICOL");
    cfg->SearchIndexes()->SetText("IDX_ARTICOL_DENUMIRE");
    cfg->Fields()->SetText("ID\nDENUMIRE\nPRET\nDATA_CRT");
    cfg->PrimaryKeyField = "ID";
    cfg->DefaultBookmarkIdx = 0;
    // A line's article is shown by name: a page of the view never holds every article, so the names come
    // from the server.
    FArticlesInfo.InfoDecodeTable = "ARTICOL";
    FArticlesInfo.DecodeFromServerObj = true;
    FArticlesInfo.SetName("Articole");
    FArticlesInfo.Caption = "Articole";
    FArticlesInfo.SetSQLConnection(&FConn);
    FArticlesInfo.ViewMode = vmSQLTable;
    FArticlesInfo.Package = "PKG_ARTICOL";
    FArticlesInfo.EditMode = {eoAdd, eoView, eoEdit, eoDelete};
    FArticlesInfo.SetTable(&FArticleTable);
    FArticles.reset(FArticlesInfo.CustomCreateView(1));
    if (auto* search = dynamic_cast<TBrixDBSearchTable*>(FArticles.get())) {
        search->SetSQLConnection(&FConn);
        search->SetBookmarkDistance(kBookmarkDistance);
    }
    if (!FArticles->Active()) FArticles->Open();

    // The documents, read whole into a client dataset.
    FDocumentsInfo.SetName("Documente");
    FDocumentsInfo.Caption = "Documente";
    FDocumentsInfo.SetSQLConnection(&FConn);
    FDocumentsInfo.ViewMode = vmQuery;
    FDocumentsInfo.Package = "PKG_DOCUMENT";
    FDocumentsInfo.SQL()->SetText(
        "select id, numar, partener, total, blocat, anulat, cod_partener from brx.document order by id");
    FDocumentsInfo.EditMode = {eoAdd, eoView, eoEdit, eoDelete};
    FDocumentsInfo.SetTable(&FDocumentTable);
    FDocuments.reset(FDocumentsInfo.CustomCreateView(2));
    if (!FDocuments->Active()) FDocuments->Open();

    // The documents as a detailed view, for the extended search form (docked or modal).
    FDetailedDocumentsInfo.SetName("DocumenteDetaliate");
    FDetailedDocumentsInfo.Caption = "Documente detaliate";
    FDetailedDocumentsInfo.SetSQLConnection(&FConn);
    FDetailedDocumentsInfo.ViewMode = vmQuery;
    FDetailedDocumentsInfo.Detailed = true;
    // Docked, the form is kept inside its panel; modal, it takes the screen's width and this height.
    FDetailedDocumentsInfo.Width = 960;
    FDetailedDocumentsInfo.Height = 420;
    FDetailedDocumentsInfo.Package = "PKG_DOCUMENT";
    FDetailedDocumentsInfo.SQL()->SetText(FDocumentsInfo.SQL()->Text());
    FDetailedDocumentsInfo.EditMode = {eoAdd, eoView, eoEdit, eoDelete};
    FDetailedDocumentsInfo.SetTable(&FDocumentTable);
    FDetailedDocuments.reset(FDetailedDocumentsInfo.CustomCreateView(3));
    if (!FDetailedDocuments->Active()) FDetailedDocuments->Open();

    // The partners, read whole: only looked at and chosen from.
    FPartnersInfo.SetName("Parteneri");
    FPartnersInfo.Caption = "Parteneri";
    FPartnersInfo.SetSQLConnection(&FConn);
    FPartnersInfo.ViewMode = vmQuery;
    FPartnersInfo.SQL()->SetText("select id, denumire, cod, oras from brx.partener order by denumire");
    FPartnersInfo.InfoDecodeTable = "PARTENER";
    FPartnersInfo.EditMode = {eoView};
    FPartners.reset(FPartnersInfo.CustomCreateView(4));
    if (!FPartners->Active()) FPartners->Open();
    FPartnersConnection.SetName("LookupParteneri");
    FPartnersConnection.ConnectView(FPartners.get());
    FArticlesConnection.SetName("LookupArticole");
    FArticlesConnection.ConnectView(FArticles.get());
    // A view of its own: the list dialog sorts what it is given.
    FPartnerList.reset(FPartnersInfo.CustomCreateView(5));
    if (!FPartnerList->Active()) FPartnerList->Open();
    FPartnerListSource.SetDataSet(FPartnerList.get());

    FArticlesSource.SetDataSet(FArticles.get());
    FDocumentsSource.SetDataSet(FDocuments.get());
    MakeTables();
}

namespace {
// Each post and delete of Table goes to the post log under Kind, with the text of TextField.
void LogPosts(TBrixDBMasterTable& Table, const String& Kind, const String& TextField) {
    Table.AfterNetPost = [Kind, TextField](TBrixDBTable* t) {
        SamplePostLog(Kind, t->LastRecId(), t->FieldByName(TextField)->AsString());
    };
    auto deleting = std::make_shared<std::int64_t>(0);
    Table.BeforeNetDelete = [deleting](TBrixDBTable* t) { *deleting = t->MasterRecord(); };
    Table.AfterNetDelete = [deleting, Kind](TBrixDBTable*) { SamplePostLog(Kind, *deleting, "<deleted>"); };
}
} // namespace

void TSampleData::MakeTables() {
    FArticleTable.SetName("Articol");
    FArticleTable.SetSQLConnection(&FConn);
    FArticleTable.SetTableName("TMP_ARTICOL");
    FArticleTable.SetCurrentView(ArticlesProps());
    LogPosts(FArticleTable, "articol", "DENUMIRE");

    FDocumentTable.SetName("Document");
    FDocumentTable.SetSQLConnection(&FConn);
    FDocumentTable.SetTableName("TMP_DOCUMENT");
    FDocumentTable.SetClearTempsName("SP_CLEARTEMPS");
    FDocumentTable.SetCurrentView(DocumentsProps());
    FDocumentSource.SetDataSet(&FDocumentTable);
    LogPosts(FDocumentTable, "document", "NUMAR");
    // The lines (numbered by NR_CRT) and their lots: details edited while the document is.
    FLinesTable.SetName("Linii");
    FLinesTable.SetTableName("TMP_DOCUMENT_LINIE");
    FLinesTable.SetMasterTable(&FDocumentTable);
    FLinesTable.SetMasterSource(&FDocumentSource);
    FLinesTable.SetMasterFields("ID");
    FLinesTable.SetIndexFieldNames("ID_DOCUMENT");
    FLinesTable.SetAutoNumbering(true);
    FLinesTable.SetAutoNumberingFieldName("NR_CRT");
    FLinesSource.SetDataSet(&FLinesTable);
    FLotsTable.SetName("Loturi");
    FLotsTable.SetTableName("TMP_DOCUMENT_LOT");
    FLotsTable.SetMasterTable(&FDocumentTable);
    FLotsTable.SetMasterSource(&FLinesSource);
    FLotsTable.SetMasterFields("ID");
    FLotsTable.SetIndexFieldNames("ID_LINIE");
    FLotsSource.SetDataSet(&FLotsTable);
}

TBrixDBDataViewProps* TSampleData::ArticlesProps() const {
    return GetDataViewProps(FArticles.get());
}

TBrixDBDataViewProps* TSampleData::DocumentsProps() const {
    return GetDataViewProps(FDocuments.get());
}

void SamplePostLog(const String& Kind, std::int64_t Key, const String& Text) {
    const String path = Env("BRX_SAMPLE_POST_LOG");
    if (path.isEmpty()) return;
    std::ofstream f(path.toStdString(), std::ios::app);
    String line = Text;
    line.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
    f << (Kind + '\t' + String::number(Key) + '\t' + line + '\n').toStdString();
}
