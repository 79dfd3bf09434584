#pragma once
// The fill-in wizard's records editor ("Wizzard records"): the steps of one template in a grid, where the
// user switches a step's two flags, deletes steps, opens another template of the form's wizard folder,
// saves it or saves it under a new name. The recorder opens it before recording (to choose a template)
// and after (to save).
#include "framework/BrixDBEditForm.h"

class TBrixButton;
class TBrixDBGrid;
class TClientDataSet;
class TDataSource;
class TField;
class TPanel;
class TTimer;

// The template file of Template in Folder: Folder + Template + ".XML".
String BrixTemplateFile(const String& Folder, const String& Template);
// Gives Table the seven fields of a template, empty, indexed on "Order".
void BrixCreateTemplateTable(TClientDataSet* Table);
// Indexes a loaded template table on "Order".
void BrixIndexTemplateTable(TClientDataSet* Table);

class TBrixMemoEditFrm : public TBrixDBEditForm {
public:
    explicit TBrixMemoEditFrm(TComponent* AOwner);
    // Named before the layout is read, so that it takes no name another form of the owner has.
    TBrixMemoEditFrm(TComponent* AOwner, const String& AName);
    ~TBrixMemoEditFrm() override;
    BRX_FORM(TBrixMemoEditFrm)

    void ReadLayout() override;

    // Shows the editor modally for the template Template of the wizard folder Folder. Mode 1 (before
    // recording) offers "Start"; mode 0 (after recording) offers saving, and starts as modified. Folder and
    // Template come back as the user left them (another template may have been opened). Answers the modal
    // result.
    static int Execute(int Mode, String& Folder, String& Template);

    // The templates of the folder (their ".XML" files): "" when there is none or the user cancelled the
    // choice; a single one is taken without asking.
    String GetTemplate();

    // --- components of the layout ---
    TClientDataSet* CD = nullptr;
    TDataSource* DataSource1 = nullptr;
    TBrixDBGrid* Grid = nullptr;
    TBrixButton* BOpen = nullptr;
    TPanel* PSave = nullptr;
    TBrixButton* BSave = nullptr;
    TPanel* PSaveAs = nullptr;
    TBrixButton* BSaveAs = nullptr;
    TPanel* PStart = nullptr;
    TBrixButton* BStart = nullptr;
    TBrixButton* BDelArt = nullptr;
    TBrixButton* BDelAll = nullptr;
    TTimer* FadeTimer = nullptr;

    String Folder;
    String Template;
    bool Modificat = false;
    bool FaraBlend = false;
    int Mode = 0;

    // --- handlers of the layout ---
    void FormShow(TObject* Sender);
    void FormResize(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void BOpenClick(TObject* Sender);
    void BSaveClick(TObject* Sender);
    void BSaveAsClick(TObject* Sender);
    void BDelArtClick(TObject* Sender);
    void BDelAllClick(TObject* Sender);
    void GridEditButtonClick(TObject* Sender);
    void FadeTimerTimer(TObject* Sender);

    // The grid's edit button on Field: "IsDefault" and "IsModify" switch between 0 and 1.
    void ToggleFlag(TField* Field);
    // Saves the table as Name's file and makes Name the template; false (with the error shown) when the
    // file could not be written.
    bool SaveAs(const String& Name);

private:
    // Loads the template's file, or makes the empty table when there is none.
    void LoadTemplate();
    // "Wizzard.ini" of the folder names Template as the one in use; false (error shown) when it failed.
    bool WriteTemplateName();
    void ShowTemplateName();
};
