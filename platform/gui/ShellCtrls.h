#pragma once
// The folder tree of the shell: folders only, each folder's children read when it is first opened, so
// that a tree over the whole file system costs only what the user opens. A folder that cannot be read,
// or a name that is no folder, simply has no children.
#include "platform/gui/Controls.h"

#include <memory>
#include <vector>

class TShellTreeView;

class TShellTreeNode {
public:
    TShellTreeNode(const TShellTreeNode&) = delete;
    TShellTreeNode& operator=(const TShellTreeNode&) = delete;
    ~TShellTreeNode();

    // The folder's name (a top node shows its whole path).
    String Text() const { return FText; }
    // The folder's full path.
    String Path() const { return FPath; }
    TShellTreeNode* Parent() const { return FParent; }
    TShellTreeView* TreeView() const { return FTree; }
    // The children read so far (Expand reads them).
    int Count() const { return static_cast<int>(FChildren.size()); }
    TShellTreeNode* Item(int Index) const;
    bool Expanded() const;
    // Reads the children (once) and shows them.
    void Expand();
    // The child folder of that name (its exact name first, else without regard to case), reading the
    // children first. A folder the listing leaves out (a hidden one, or one inside a folder that cannot be
    // listed) is added when it is there. nullptr when there is no such folder.
    TShellTreeNode* Find(const String& Name);
    void Collapse();
    bool Selected() const;

private:
    friend class TShellTreeView;
    TShellTreeNode(TShellTreeView* Tree, TShellTreeNode* Parent, const String& Text, const String& Path);
    TShellTreeView* FTree;
    TShellTreeNode* FParent;
    String FText;
    String FPath;
    bool FListed = false;
    std::vector<std::unique_ptr<TShellTreeNode>> FChildren;
    class QTreeWidgetItem* FItem = nullptr;
};

class TShellTreeView : public TWinControl {
public:
    // The root that shows the user's home and the file system's root side by side.
    static constexpr const char* DefaultRoot = "rfDesktop";

    explicit TShellTreeView(TComponent* AOwner);
    ~TShellTreeView() override;

    // DefaultRoot, or a folder shown as the one top node. Setting it rebuilds the tree and selects the
    // first top node; a folder that does not exist leaves the tree as it was.
    String Root() const { return FRoot; }
    void SetRoot(const String& v);
    bool AtDefaultRoot() const { return FRoot == DefaultRoot; }
    // The selected folder; setting it opens the way there and selects it (as far as the way is found
    // below a top node). Answers nothing when no folder is selected.
    String Path() const;
    void SetPath(const String& v);
    TShellTreeNode* Selected() const { return FSelected; }
    void SetSelected(TShellTreeNode* v);
    int TopCount() const { return static_cast<int>(FTop.size()); }
    TShellTreeNode* Top(int Index) const;
    // Reads the node's folder again (every top node's when Node is nullptr), keeping the selected folder
    // when it is still there.
    void Refresh(TShellTreeNode* Node);
    using TControl::Refresh;

    // The selection changed (by the user or the program).
    TNotifyEvent OnChange;

protected:
    void WMGetDlgCode(TMessage& Message) override;
    virtual void Change();

private:
    friend class TShellTreeNode;
    void ListChildren(TShellTreeNode* Node);
    TShellTreeNode* AddChild(TShellTreeNode* Node, int Index, const String& Name);
    void ClearChildren(TShellTreeNode* Node);
    TShellTreeNode* NodeOf(class QTreeWidgetItem* Item) const;
    void CurrentChanged(class QTreeWidgetItem* Item);
    void Rebuild(const std::vector<String>& Tops);

    String FRoot;
    std::vector<std::unique_ptr<TShellTreeNode>> FTop;
    TShellTreeNode* FSelected = nullptr;
    bool FSettingSelection = false;
    class QTreeWidget* FTree = nullptr;
};
