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

    TControl* ArticlesList() const { return FArticlesList; }
    TControl* DocumentsList() const { return FDocumentsList; }

private:
    void LayOut();
    TSampleData* FData;
    TControl* FArticlesList = nullptr;
    TControl* FDocumentsList = nullptr;
    TControl* FArticlesTitle = nullptr;
    TControl* FDocumentsTitle = nullptr;
    TButton* FButtons[4] = {};
};

// The edit form of the article under the view's cursor, or of a new one; shown modally by the caller.
TBrixDBEditForm* MakeArticleForm(TComponent* Owner, TSampleData& Data, bool Append);
TBrixDBEditForm* MakeDocumentForm(TComponent* Owner, TSampleData& Data, bool Append);
