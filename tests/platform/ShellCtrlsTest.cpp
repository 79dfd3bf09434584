// The shell's folder tree: its roots, lazy reading, the path, refreshing, and folders that are odd.
#include "platform/gui/ShellCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/os/Volumes.h"
#include "common/TestInput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

std::vector<String> ChildTexts(TShellTreeNode* N) {
    std::vector<String> out;
    for (int i = 0; i < N->Count(); ++i)
        out.push_back(N->Item(i)->Text());
    return out;
}

struct ShellTree : ::testing::Test {
    QTemporaryDir Dir;
    QString D;
    TForm* Form = nullptr;
    TShellTreeView* Tree = nullptr;
    int Changes = 0;
    void SetUp() override {
        D = Dir.path();
        for (const char* p : {"a/b/c", "a/B2", "a/.hidden", "z"})
            ASSERT_TRUE(QDir().mkpath(D + "/" + p));
        QFile f(D + "/a/file.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(::symlink("..", QFile::encodeName(D + "/a/b/up").constData()), 0); // a loop
        ASSERT_EQ(::symlink("nowhere", QFile::encodeName(D + "/a/dead").constData()), 0);
        ASSERT_EQ(::mkfifo(QFile::encodeName(D + "/a/pipe").constData(), 0600), 0);
        Form = new TForm(nullptr, 0);
        Form->SetBounds(0, 0, 300, 400);
        Tree = Place<TShellTreeView>(Form, Bounds(0, 0, 280, 380));
        Tree->OnChange = [this](TObject*) { ++Changes; };
    }
    void TearDown() override { delete Form; }
};

TEST_F(ShellTree, TheDefaultRootShowsHomeAndTheFileSystemRoot) {
    EXPECT_TRUE(Tree->AtDefaultRoot());
    const String home = brx::HomeFolder();
    if (home != "/") {
        ASSERT_EQ(Tree->TopCount(), 2);
        EXPECT_EQ(Tree->Top(0)->Path(), home);
        EXPECT_EQ(Tree->Top(1)->Path(), "/");
    }
    EXPECT_EQ(Tree->Selected(), Tree->Top(0));
    EXPECT_EQ(Tree->Selected()->Parent(), nullptr);
    // A path under the root is found from the root's node.
    Tree->SetPath(D + "/a/b/");
    EXPECT_EQ(Tree->Path(), D + "/a/b");
    EXPECT_EQ(Tree->Selected()->Text(), "b");
    EXPECT_EQ(Tree->Selected()->Parent()->Path(), D + "/a");
}

TEST_F(ShellTree, ReadsEachFolderWhenItIsOpenedFoldersOnly) {
    Tree->SetRoot(D);
    EXPECT_FALSE(Tree->AtDefaultRoot());
    ASSERT_EQ(Tree->TopCount(), 1);
    TShellTreeNode* top = Tree->Top(0);
    EXPECT_EQ(top->Text(), D);
    EXPECT_EQ(Tree->Selected(), top);
    EXPECT_EQ(top->Count(), 0); // nothing read yet
    top->Expand();
    EXPECT_TRUE(top->Expanded());
    EXPECT_EQ(ChildTexts(top), (std::vector<String>{"a", "z"}));
    TShellTreeNode* a = top->Item(0);
    EXPECT_EQ(a->Count(), 0);
    a->Expand();
    // Files, hidden folders, links to nothing and pipes are left out.
    EXPECT_EQ(ChildTexts(a), (std::vector<String>{"b", "B2"}));
    // A link back up is a folder like any other; it is read only as far as it is opened.
    TShellTreeNode* b = a->Item(0);
    b->Expand();
    EXPECT_EQ(ChildTexts(b), (std::vector<String>{"c", "up"}));
    b->Item(1)->Expand();
    EXPECT_EQ(ChildTexts(b->Item(1)), (std::vector<String>{"b", "B2"}));
    EXPECT_EQ(b->Item(1)->Path(), D + "/a/b/up");

    // Opening by the user's click on the expander reads the folder too.
    TShellTreeNode* z = top->Item(1);
    auto* widget = static_cast<QTreeWidget*>(TGuiAccess::Inner(Tree));
    widget->expandItem(widget->topLevelItem(0)->child(1));
    EXPECT_TRUE(z->Expanded());
    EXPECT_EQ(z->Count(), 0);
}

TEST_F(ShellTree, PathWalksTheWayAndReportsTheChange) {
    Tree->SetRoot(D);
    Changes = 0;
    Tree->SetPath(D + "/a/b2/"); // the case of a name need not match
    EXPECT_EQ(Tree->Path(), D + "/a/B2");
    EXPECT_EQ(Changes, 1);
    EXPECT_TRUE(Tree->Selected()->Parent()->Expanded());
    Tree->SetPath(D + "/a/B2");
    EXPECT_EQ(Changes, 1); // the same folder, no change
    // A way that ends in a name that is no folder stops at the last folder on it.
    Tree->SetPath(D + "/a/pipe/x");
    EXPECT_EQ(Tree->Path(), D + "/a");
    Tree->SetPath(D + "/a/missing");
    EXPECT_EQ(Tree->Path(), D + "/a");
    // A path under no top node leaves the selection.
    Tree->SetPath("/proc");
    EXPECT_EQ(Tree->Path(), D + "/a");

    // The user's choice is reported the same way.
    auto* widget = static_cast<QTreeWidget*>(TGuiAccess::Inner(Tree));
    widget->setCurrentItem(widget->topLevelItem(0));
    EXPECT_EQ(Tree->Path(), D);
    EXPECT_EQ(Changes, 3);
}

TEST_F(ShellTree, AHiddenFolderIsShownWhenTheWayLeadsThere) {
    Tree->SetRoot(D);
    Tree->SetPath(D + "/a/.hidden");
    EXPECT_EQ(Tree->Path(), D + "/a/.hidden");
    EXPECT_EQ(ChildTexts(Tree->Selected()->Parent()), (std::vector<String>{".hidden", "b", "B2"}));
    TShellTreeNode* a = Tree->Selected()->Parent();
    EXPECT_EQ(a->Find(".hidden"), Tree->Selected()); // added once
    EXPECT_EQ(a->Find("file.txt"), nullptr);
    EXPECT_EQ(a->Find(".."), nullptr);
    EXPECT_EQ(a->Find("b/c"), nullptr);
    EXPECT_EQ(a->Count(), 3);
}

TEST_F(ShellTree, ARootThatIsNoFolderLeavesTheTree) {
    Tree->SetRoot(D);
    Tree->SetRoot(D + "/a/pipe");
    Tree->SetRoot(D + "/a/file.txt");
    Tree->SetRoot(D + "/missing");
    EXPECT_EQ(Tree->Root(), D);
    ASSERT_EQ(Tree->TopCount(), 1);
    EXPECT_EQ(Tree->Top(0)->Path(), D);
    Tree->SetRoot(TShellTreeView::DefaultRoot);
    EXPECT_TRUE(Tree->AtDefaultRoot());
}

TEST_F(ShellTree, RefreshShowsNewFoldersAndKeepsTheSelection) {
    Tree->SetRoot(D);
    Tree->SetPath(D + "/a/b/c");
    ASSERT_TRUE(QDir().mkpath(D + "/a/b/new"));
    Tree->Refresh(Tree->Top(0));
    EXPECT_EQ(Tree->Path(), D + "/a/b/c");
    EXPECT_EQ(ChildTexts(Tree->Selected()->Parent()), (std::vector<String>{"c", "new", "up"}));

    // The selected folder gone: the selection moves to the nearest folder still there.
    ASSERT_TRUE(QDir(D + "/a/b/c").removeRecursively());
    Tree->Refresh(nullptr);
    EXPECT_EQ(Tree->Path(), D + "/a/b");
    EXPECT_EQ(ChildTexts(Tree->Selected()), (std::vector<String>{"new", "up"}));
}

} // namespace
