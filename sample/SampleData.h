#pragma once
// The sample program's data: one connection to the server (scripts/pg-server's BRX_PG* variables, else
// libpq's own PGHOST, PGPORT, PGDATABASE, PGUSER), the articles as a paging view, the documents and the
// partners as views read whole into client datasets, and the post log that the end-to-end checks compare with the
// server.
#include "data/BrixDBDataConnection.h"
#include "data/BrixDBDataView.h"
#include "data/BrixDBTables.h"
#include "data/BrixSQLConnection.h"
#include "platform/db/DataSource.h"

#include <memory>

class TSampleData {
public:
    TSampleData();
    ~TSampleData();
    TSampleData(const TSampleData&) = delete;
    TSampleData& operator=(const TSampleData&) = delete;

    // Connects and opens both views; raises with the server's message when it cannot.
    void Open();

    TBrixSQLConnection* Connection() { return &FConn; }
    TDataSet* Articles() const { return FArticles.get(); }
    TDataSet* Documents() const { return FDocuments.get(); }
    // The documents once more, as a detailed view: what the extended search form shows.
    TDataSet* DetailedDocuments() const { return FDetailedDocuments.get(); }
    // The views' descriptions: what their search forms show and edit.
    TBrixDBDataViewInfo* ArticlesInfo() { return &FArticlesInfo; }
    TBrixDBDataViewInfo* DocumentsInfo() { return &FDocumentsInfo; }
    TBrixDBDataViewInfo* DetailedDocumentsInfo() { return &FDetailedDocumentsInfo; }
    // The partners, whose key (ID, the view's first field) is not the code documents name them by (COD).
    TDataSet* Partners() const { return FPartners.get(); }
    TBrixDBDataViewInfo* PartnersInfo() { return &FPartnersInfo; }
    // The lookups' data connections: a document's partner and a line's article are chosen through them.
    TBrixDBDataConnection* PartnersConnection() { return &FPartnersConnection; }
    TBrixDBDataConnection* ArticlesConnection() { return &FArticlesConnection; }
    // The partners once more, as a plain source: the list dialog of the documents' partner column.
    TDataSource* PartnerListSource() { return &FPartnerListSource; }
    TDataSource* ArticlesSource() { return &FArticlesSource; }
    TDataSource* DocumentsSource() { return &FDocumentsSource; }
    // The link of each view: what the net tables edit through.
    TBrixDBDataViewProps* ArticlesProps() const;
    TBrixDBDataViewProps* DocumentsProps() const;
    // The net tables that edit each view's objects: the article, the document with its lines and lots.
    TBrixDBMasterTable* ArticleTable() { return &FArticleTable; }
    TBrixDBMasterTable* DocumentTable() { return &FDocumentTable; }
    TBrixDBDetailTable* LinesTable() { return &FLinesTable; }
    TBrixDBDetailTable* LotsTable() { return &FLotsTable; }
    TDataSource* LinesSource() { return &FLinesSource; }
    TDataSource* LotsSource() { return &FLotsSource; }

private:
    void MakeTables();
    TBrixSQLConnection FConn{nullptr};
    // Made before the views and gone after them: each view's link holds its table.
    TBrixDBMasterTable FArticleTable{nullptr};
    TBrixDBMasterTable FDocumentTable{nullptr};
    TDataSource FDocumentSource{nullptr};
    TBrixDBDetailTable FLinesTable{nullptr};
    TDataSource FLinesSource{nullptr};
    TBrixDBDetailTable FLotsTable{nullptr};
    TDataSource FLotsSource{nullptr};
    TBrixDBDataViewInfo FArticlesInfo{nullptr};
    TBrixDBDataViewInfo FDocumentsInfo{nullptr};
    TBrixDBDataViewInfo FDetailedDocumentsInfo{nullptr};
    TBrixDBDataViewInfo FPartnersInfo{nullptr};
    std::unique_ptr<TDataSet> FArticles;
    std::unique_ptr<TDataSet> FDocuments;
    std::unique_ptr<TDataSet> FDetailedDocuments;
    std::unique_ptr<TDataSet> FPartners;
    std::unique_ptr<TDataSet> FPartnerList;
    TDataSource FArticlesSource{nullptr};
    TDataSource FDocumentsSource{nullptr};
    // After the views: a connection lets go of its view as it goes.
    TBrixDBDataConnection FPartnersConnection{nullptr};
    TBrixDBDataConnection FArticlesConnection{nullptr};
    TDataSource FPartnerListSource{nullptr};
};

// Appends a line to the file named by BRX_SAMPLE_POST_LOG (nothing without it): one line per object the
// program posted or deleted, "<kind>\t<key>\t<text>" or "<kind>\t<key>\t<deleted>".
void SamplePostLog(const String& Kind, std::int64_t Key, const String& Text);
