#pragma once
// The sample program's windows: the main window with the articles (a paging view) and the documents (a
// client dataset), and the edit forms of an article and of a document with the navigator toolbar.
#include "platform/gui/Forms.h"

class TSampleData;
class TBrixDBEditForm;
class TButton;
class TControl;

class TSampleMainForm : public TForm {
public:
    TSampleMainForm(TComponent* AOwner, int Dummy, TSampleData* Data);

    // Opens the edit form of the current article or document (a new one with Append) and waits for it.
    void EditArticle(bool Append);
    void EditDocument(bool Append);

    // The articles' standard search form, modal (F2, "Cauta articol"): the chosen article becomes the
    // list's current one.
    void SearchArticle();
    // The documents' extended search form, docked into the window's lower panel (F6) or modal (F7).
    void SearchDocuments(bool Docked);
    const String& Chosen() const { return FChosen; }

    TControl* ArticlesList() const { return FArticlesList; }
    TControl* DocumentsList() const { return FDocumentsList; }

private:
    void LayOut();
    TSampleData* FData;
    TControl* FArticlesList = nullptr;
    TControl* FDocumentsList = nullptr;
    TControl* FArticlesTitle = nullptr;
    TControl* FDocumentsTitle = nullptr;
    void DescribeSearches();
    TButton* FButtons[7] = {};
    TControl* FDockPanel = nullptr;
    TControl* FChosenLabel = nullptr;
    String FChosen;
};

// The edit form of the article under the view's cursor, or of a new one; shown modally by the caller.
TBrixDBEditForm* MakeArticleForm(TComponent* Owner, TSampleData& Data, bool Append);
TBrixDBEditForm* MakeDocumentForm(TComponent* Owner, TSampleData& Data, bool Append);
// The same forms for a search form, which opens the table (for the current record or a new one) itself.
TBrixDBEditForm* MakeArticleEditor(TComponent* Owner, TSampleData& Data);
TBrixDBEditForm* MakeDocumentEditor(TComponent* Owner, TSampleData& Data);
