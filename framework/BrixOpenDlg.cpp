/*
 * Implements the file chooser and its path helpers. Open_FileName makes the kept dialog on first
 * use, gives it the filter and start file through SetFile, then shows it in a loop until the user
 * cancels or picks a regular file. ReadLayout binds the layout's components by name. The handlers
 * keep the volume list, the tree and the file list in step: a tree change moves the volume list
 * (with ForceDrive set, so the combo's own change does not re-root the tree) and points the file
 * list at the tree's folder. FormShow applies the mode fields, FormClose clears them, and
 * Open_FileName puts the caller's modes back before each show.
 */
#include "framework/BrixOpenDlg.h"

#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixTitleBar.h"
#include "framework/MLCtrl32.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FileCtrl.h"
#include "platform/gui/ShellCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/RegularFile.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>

// The destructor clears this when it points at the freed dialog, so the next Open_FileName makes a
// new one.
TBrixOpenDlg* BrixOpenDlg = nullptr;

namespace {

// Finds a named component of the loaded layout and checks its type. A missing or differently typed
// component throws EResNotFound instead of leaving a null field for the handlers.
template <class T> T* LayoutComponent(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EResNotFound(QStringLiteral("Component %1 not found in %2").arg(Name, Root->ClassName()));
    return c;
}

// The folder a start name lies in ("/" for a name at the root).
String FolderOf(const String& FileName) {
    // Cuts at the last '/': "/data/a.csv" gives "/data", "/a.csv" gives "/", and a bare "a.csv"
    // gives an empty string, which SetFile takes as no folder to open.
    const qsizetype slash = FileName.lastIndexOf(u'/');
    if (slash < 0) return String();
    return slash == 0 ? String("/") : FileName.left(slash);
}

} // namespace

// --- paths
// ----------------------------------------------------------------------------------------------------------

void RootDir(const String& Path, bool WithSlash, String& Root) {
    // Root is cleared first, so an empty Path leaves it empty instead of keeping the caller's old
    // value.
    Root.clear();
    if (Path.isEmpty()) return;
    // For "//srv/share/dir" the leading slashes are skipped (i = 2), server is the slash at 5 and
    // share the slash at 11, so the root is "//srv/share". With no slash after the share, the
    // whole path is the root.
    if (Path.startsWith(u"//")) {
        qsizetype i = 0;
        while (i < Path.size() && Path[i] == u'/')
            ++i;
        const qsizetype server = Path.indexOf(u'/', i);
        const qsizetype share = server < 0 ? -1 : Path.indexOf(u'/', server + 1);
        Root = share < 0 ? Path : Path.left(share);
    } else {
        // "a/b/c" gives "a". "/usr/x" has its first slash at 0, so its root is empty.
        const qsizetype first = Path.indexOf(u'/');
        Root = first < 0 ? Path : Path.left(first);
    }
    if (WithSlash) Root += u'/';
}

String ReduceDoubledSeparators(const String& Path) {
    // A '/' is kept only when the output does not already end in one, so "//srv//share///x"
    // becomes "/srv/share/x". A network path then gets back the slash it lost: "//srv/share/x".
    const bool network = Path.startsWith(u"//");
    String out;
    out.reserve(Path.size());
    for (const QChar c : Path)
        if (c != u'/' || !out.endsWith(u'/')) out += c;
    return network ? u'/' + out : out;
}

TShellTreeNode* GasesteNod(TShellTreeNode* Node, const String& Path) {
    // A null start node answers nullptr and touches no tree.
    if (!Node) return nullptr;
    TShellTreeNode* node = Node;
    String rest = Path;
    while (true) {
        // Leading slashes are dropped so RootDir gives the next name and not an empty root. An
        // empty part means the path is used up.
        while (rest.startsWith(u'/'))
            rest.remove(0, 1);
        String part;
        RootDir(rest, false, part);
        if (part.isEmpty()) break;
        rest = rest.mid(part.size());
        TShellTreeNode* next = node->Find(part);
        // A name not found under the node stops the walk there, so the deepest existing folder is
        // selected: "a/b/missing" ends at b.
        if (!next) break;
        node->Expand();
        node = next;
    }
    // The node reached is selected even when no part matched; the start node itself is selected
    // then.
    node->TreeView()->SetSelected(node);
    return node;
}

// --- the dialog
// -----------------------------------------------------------------------------------------------------

TBrixOpenDlg::TBrixOpenDlg(TComponent* AOwner) : TBrixDBEditForm(AOwner) {}

TBrixOpenDlg::~TBrixOpenDlg() {
    if (BrixOpenDlg == this) BrixOpenDlg = nullptr;
}

void TBrixOpenDlg::ReadLayout() {
    // The base reads the layout first; only then can the components be looked up. Any missing one
    // throws from LayoutComponent.
    TBrixDBEditForm::ReadLayout();
    PFiles = LayoutComponent<TPanel>(this, "PFiles");
    FilterComboBox1 = LayoutComponent<TFilterComboBox>(this, "FilterComboBox1");
    EFileName = LayoutComponent<TBrixActiveEdit>(this, "EFileName");
    FileListBox1 = LayoutComponent<TFileListBox>(this, "FileListBox1");
    pSeparator = LayoutComponent<TPanel>(this, "pSeparator");
    RSeparator = LayoutComponent<TBrixRadioGroup>(this, "RSeparator");
    CHeader = LayoutComponent<TBrixActiveCheckBox>(this, "CHeader");
    CFooter = LayoutComponent<TBrixActiveCheckBox>(this, "CFooter");
    PTree = LayoutComponent<TPanel>(this, "PTree");
    BUp = LayoutComponent<TBrixButton>(this, "BUp");
    Combo = LayoutComponent<TDriveComboBox>(this, "Combo");
    Tree = LayoutComponent<TShellTreeView>(this, "Tree");
    BOk = LayoutComponent<TBrixButton>(this, "BOk");
    BCancel = LayoutComponent<TBrixButton>(this, "BCancel");
    // The tree's first selection came before the handlers were set: let the lists follow it now.
    TreeChange(Tree);
}

void TBrixOpenDlg::SetFile(const String& Filter, const String& FileName) {
    FilterComboBox1->SetFilter(Filter);
    if (FileName.isEmpty()) return;
    const String folder = FolderOf(FileName);
    // The file is selected in the list only after SetDir has opened its folder. The edit gets the
    // bare name even for a file that does not exist yet.
    if (!folder.isEmpty() && DirectoryExists(folder)) {
        SetDir(folder);
        if (FileExists(FileName)) FileListBox1->SetFileName(ExtractFileName(FileName));
    }
    EFileName->SetText(ExtractFileName(FileName));
}

void TBrixOpenDlg::SetDrive(const String& Path) {
    // ForceDrive is true only for this call and is restored after it, so a ComboChange raised
    // while the combo moves returns early and leaves the tree alone.
    TScopedValue<bool> forced(ForceDrive, true);
    Combo->SetDrive(Path);
}

void TBrixOpenDlg::SetDir(const String& Path) {
    SetDrive(Path);
    // A path holding '?' moves only the volume list; the tree stays where it was.
    if (Path.contains(u'?')) return;
    String root;
    RootDir(Path, false, root);
    // An absolute path has an empty root, so the tree is rooted at "/" and its top must show "/".
    // For "//srv/share/x" the tree is rooted at "//srv/share/" and its top must show
    // "//srv/share".
    const String top = root.isEmpty() ? String("/") : root;
    Tree->SetRoot(root + u'/');
    // A root that could not be opened leaves the tree where it was: nothing to walk then.
    if (Tree->TopCount() == 0 || Tree->Top(0)->Path() != top) return;
    // The walk starts below the root: "/usr/lib" walks "/usr/lib" from "/", and "//srv/share/x"
    // walks "/x" from the share.
    GasesteNod(Tree->Top(0), Path.mid(root.size()));
}

bool TBrixOpenDlg::AtVolumeRoot() const {
    const String path = Tree->Path();
    const auto& volumes = Combo->Volumes();
    // The comparison is exact, so a path that differs from a volume entry by a trailing slash or
    // by case does not count.
    return path == u"/" || std::find(volumes.begin(), volumes.end(), path) != volumes.end();
}

void TBrixOpenDlg::FormShow(TObject*) {
    Tree->SetEnabled(!FixedPath);
    // Folder mode overrides save mode, so the separator panel stays hidden and the name edit
    // read-only.
    if (ChooseDir) SaveFile = false;
    pSeparator->SetVisible(SaveFile);
    EFileName->SetReadOnly(!SaveFile);
    const bool hide = ChooseDir;
    // The width changes only when the hidden state flips, so showing the dialog twice in the same
    // mode does not narrow it twice.
    if (hide != FPanelHidden) {
        // The form narrows by the file panel's width, and widens back when it comes back.
        PFiles->SetVisible(!hide);
        if (hide) {
            const int before = Width();
            SetWidth(before - PFiles->Width());
            // The loss is measured after SetWidth. For example, a form 700 wide with a 300 wide
            // panel that can only go down to 500 loses 200, and 200 is what comes back later.
            FNarrowedBy = before - Width();
        } else {
            SetWidth(Width() + FNarrowedBy);
            FNarrowedBy = 0;
        }
        FPanelHidden = hide;
    }
    TmlText* title = ChooseDir  ? MLCtrl32()->mlAlegeDirectorul
                     : SaveFile ? MLCtrl32()->mlSalveazaFisierul
                                : MLCtrl32()->mlAlegeFisierul;
    TitleBar()->SetCaption(title->Text());
    // Focus goes to the tree when it is enabled and visible, else to the edit in save mode, else
    // to the file list. In folder mode with the tree disabled, the focus is left as it was.
    if (Tree->Enabled() && Tree->Visible())
        SetActiveControl(Tree);
    else if (SaveFile)
        SetActiveControl(EFileName);
    else if (!hide)
        SetActiveControl(FileListBox1);
    HideWizButtons();
}

void TBrixOpenDlg::WriteMasterObj() {
    TBrixDBEditForm::WriteMasterObj();
    if (FPanelHidden) SaveInteger("Width", Width() + FNarrowedBy);
}

void TBrixOpenDlg::FormClose(TObject*, TCloseAction&) {
    // Every close resets all four modes, whatever the result. RootNesetat is not reset here.
    ChooseDir = false;
    SaveFile = false;
    ForceDrive = false;
    FixedPath = false;
}

void TBrixOpenDlg::TreeChange(TObject*) {
    const String path = Tree->Path();
    // SetDrive holds ForceDrive while the combo follows, so this cannot loop back into a new tree
    // root.
    SetDrive(path);
    FileListBox1->SetDirectory(path);
    const TShellTreeNode* selected = Tree->Selected();
    // Up is disabled only at the very top, which is the default root with a top-level node
    // selected.
    BUp->SetEnabled(!(Tree->AtDefaultRoot() && selected && !selected->Parent()));
}

void TBrixOpenDlg::ComboEnter(TObject*) {
    RootNesetat = false;
}

void TBrixOpenDlg::ComboChange(TObject*) {
    // Until the user has entered the combo, and while SetDrive moves it, a volume change leaves
    // the tree alone. An empty drive is ignored as well.
    if (RootNesetat || ForceDrive || Combo->Drive().isEmpty()) return;
    Tree->SetRoot(Combo->Drive());
}

void TBrixOpenDlg::BUpClick(TObject*) {
    TShellTreeNode* selected = Tree->Selected();
    if (!selected) return;
    const String path = selected->Path();
    // Three cases: a child goes to its parent; a volume's top goes back to the default root with
    // the volume kept selected; any other top folder re-roots at the longest volume that holds its
    // parent.
    if (selected->Parent()) {
        Tree->SetSelected(selected->Parent());
    } else if (Tree->AtDefaultRoot()) {
        return; // the top already
    } else if (AtVolumeRoot()) {
        // From a volume up to the places of the default root, the volume still chosen there when it is one.
        Tree->SetRoot(TShellTreeView::DefaultRoot);
        Tree->SetPath(path);
    } else {
        // A top folder that is no volume: the tree opens at its volume, one level above it.
        const String up = FolderOf(path);
        String volume = "/";
        for (const String& v : Combo->Volumes())
            if ((up == v || up.startsWith(v + u'/')) && v.size() > volume.size()) volume = v;
        Tree->SetRoot(volume);
        Tree->SetPath(up);
    }
    Tree->Refresh(nullptr);
}

void TBrixOpenDlg::RSeparatorClick(TObject*) {
    switch (RSeparator->ItemIndex()) {
    case 0:
        Separator = ",";
        break;
    case 1:
        Separator = ".";
        break;
    case 2:
        Separator = ";";
        break;
    case 3:
        Separator = "\t";
        break;
    case 4: {
        // The prompt starts from the current separator, which changes only when InputStringValue
        // answers true.
        String value = Separator;
        if (InputStringValue(MLCtrl32()->mlIntroducetiSeparator->Text(), MLCtrl32()->mlSeparator->Text(),
                             value, false))
            Separator = value;
        break;
    }
    // Any other index leaves the separator as it was.
    default:
        break;
    }
}

void TBrixOpenDlg::FileListBox1DblClick(TObject*) {
    SetModalResult(mrOk);
}

void TBrixOpenDlg::EnterKeyDown(TObject*, Word& Key, TShiftState Shift) {
    // Only a plain Enter closes with OK. Key is set to 0 so the key is consumed here.
    if (Key != VK_RETURN || !Shift.Empty()) return;
    Key = 0;
    SetModalResult(mrOk);
}

// --- the entry point
// ------------------------------------------------------------------------------------------------

bool Open_FileName(const String& Filter, String& FileName) {
    // The dialog is made once and kept; later calls reuse it with its last folder and size.
    if (!BrixOpenDlg) BrixOpenDlg = TBrixOpenDlg::Create(Application);
    TBrixOpenDlg* dlg = BrixOpenDlg;
    FileName = ReduceDoubledSeparators(FileName);
    dlg->SetFile(Filter, FileName);
    // Closing clears the modes; a dialog shown again after a file that was not found keeps the caller's.
    const bool chooseDir = dlg->ChooseDir, saveFile = dlg->SaveFile, fixedPath = dlg->FixedPath;
    while (true) {
        dlg->ChooseDir = chooseDir;
        dlg->SaveFile = saveFile;
        dlg->FixedPath = fixedPath;
        // Anything but OK is a cancel. FileName then keeps the last name taken in an earlier round
        // of this loop, if any.
        if (dlg->ShowModal() != mrOk) {
            Application->ProcessMessages();
            return false;
        }
        const String name = dlg->FileListBox1->FileName();
        // OK with no file selected in the list shows the dialog again. The name typed in EFileName
        // is not read here.
        if (name.isEmpty()) continue;
        FileName = name;
        // A pipe or a device named like a file is no file to open: reading one would wait for ever.
        if (brx::StampOf(name).Kind == brx::TFileStamp::Regular) {
            Application->ProcessMessages();
            return true;
        }
        // The name is escaped so that characters such as & or % show as they are in the marked-up
        // error. The loop then shows the dialog again.
        MultiLangMsgDlg(MLFormat(MLCtrl32()->mlNuGasescFisieruls->Text(), {EscapeBxLabel(name)}), String(),
                        MsgDlgError, taCenter, TMsgDlgButtons{mbOK}, mbOK, 0);
    }
}

namespace {
// Registers the class under its base, and each handler by name, once at static initialisation,
// before any dialog is made.
const bool registered = [] {
    RegisterClassInfo<TBrixOpenDlg, TBrixDBEditForm>("TBrixOpenDlg");
    RegisterMethod<TBrixOpenDlg>("FormShow", &TBrixOpenDlg::FormShow);
    RegisterMethod<TBrixOpenDlg>("FormClose", &TBrixOpenDlg::FormClose);
    RegisterMethod<TBrixOpenDlg>("TreeChange", &TBrixOpenDlg::TreeChange);
    RegisterMethod<TBrixOpenDlg>("ComboChange", &TBrixOpenDlg::ComboChange);
    RegisterMethod<TBrixOpenDlg>("ComboEnter", &TBrixOpenDlg::ComboEnter);
    RegisterMethod<TBrixOpenDlg>("BUpClick", &TBrixOpenDlg::BUpClick);
    RegisterMethod<TBrixOpenDlg>("RSeparatorClick", &TBrixOpenDlg::RSeparatorClick);
    RegisterMethod<TBrixOpenDlg>("FileListBox1DblClick", &TBrixOpenDlg::FileListBox1DblClick);
    RegisterMethod<TBrixOpenDlg>("EnterKeyDown", &TBrixOpenDlg::EnterKeyDown);
    return true;
}();
} // namespace
