#pragma once
// The framework's file chooser: a folder tree with the volume list on the left, the filter, the file name
// and the folder's files on the right, and in save mode the export separator. Open_FileName shows it for
// a filter and answers an existing file. The dialog is made on first use, owned by the application, and
// kept for the run; its mode fields are cleared at every close, so a caller sets them before each show.
#include "framework/BrixDBEditForm.h"

class TPanel;
class TLabel;
class TFilterComboBox;
class TFileListBox;
class TDriveComboBox;
class TShellTreeView;
class TShellTreeNode;
class TBrixActiveEdit;
class TBrixActiveCheckBox;
class TBrixRadioGroup;
class TBrixButton;

class TBrixOpenDlg : public TBrixDBEditForm {
public:
    explicit TBrixOpenDlg(TComponent* AOwner);
    ~TBrixOpenDlg() override;
    BRX_FORM(TBrixOpenDlg)

    void ReadLayout() override;

    // --- components of the layout ---
    TPanel* PFiles = nullptr;
    TFilterComboBox* FilterComboBox1 = nullptr;
    TBrixActiveEdit* EFileName = nullptr;
    TFileListBox* FileListBox1 = nullptr;
    TPanel* pSeparator = nullptr;
    TBrixRadioGroup* RSeparator = nullptr;
    TBrixActiveCheckBox* CHeader = nullptr;
    TBrixActiveCheckBox* CFooter = nullptr;
    TPanel* PTree = nullptr;
    TBrixButton* BUp = nullptr;
    TDriveComboBox* Combo = nullptr;
    TShellTreeView* Tree = nullptr;
    TBrixButton* BOk = nullptr;
    TBrixButton* BCancel = nullptr;

    // --- modes, set by the caller before a show ---
    bool ChooseDir = false; // choose a folder
    bool SaveFile = false;  // choose a file to save, with the separator panel
    bool ForceDrive = false;
    bool RootNesetat = true; // the user has not entered the volume list yet
    bool FixedPath = false;  // the tree may not be used
    // The export separator chosen in save mode.
    String Separator = ",";

    // The filter, and a start file: its folder opened when it exists, the file selected when it exists,
    // its name in the edit in any case.
    void SetFile(const String& Filter, const String& FileName);

    // The stored width is the whole form's, also while the file panel is hidden.
    void WriteMasterObj() override;

    // --- handlers of the layout ---
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void TreeChange(TObject* Sender);
    void ComboChange(TObject* Sender);
    void ComboEnter(TObject* Sender);
    void BUpClick(TObject* Sender);
    void RSeparatorClick(TObject* Sender);
    void FileListBox1DblClick(TObject* Sender);
    void EnterKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

private:
    // The volume list follows a path, without that change moving the tree.
    void SetDrive(const String& Path);
    // Opens the tree at a folder.
    void SetDir(const String& Path);
    // The tree's top node shows the file system's root or a volume.
    bool AtVolumeRoot() const;
    bool FPanelHidden = false;
    // What hiding the file panel took off the form's width (the size constraints may allow less than
    // the panel's width).
    int FNarrowedBy = 0;
};

// The kept dialog, made by the first Open_FileName.
extern TBrixOpenDlg* BrixOpenDlg;

// Shows the chooser for Filter ("description|mask|..."), starting at FileName. True with FileName set to
// the existing file chosen; false when the user cancels (FileName then holds the last name taken from the
// dialog, if any). Doubled separators in the start name are reduced first; a network path keeps the two
// that lead it.
bool Open_FileName(const String& Filter, String& FileName);

// The root of a path: for a network path ("//server/share/..."), the leading separators, the server, a
// separator and the share; otherwise everything before the first separator ("" for an absolute path).
// WithSlash appends a separator. An empty path has an empty root.
void RootDir(const String& Path, bool WithSlash, String& Root);

// Every run of separators made one, except the two that lead a network path.
String ReduceDoubledSeparators(const String& Path);

// Walks Path (relative to Node's folder) down from Node: opens each node, takes the child named by the
// path's first part (its exact name first, else ignoring case) and goes on with the rest. Selects and
// answers the last node found.
TShellTreeNode* GasesteNod(TShellTreeNode* Node, const String& Path);
