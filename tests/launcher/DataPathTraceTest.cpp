// The launcher notes the per-user data folder it publishes in the message stack's trace, whole.
#include "framework/BrixImageSource.h"
#include "framework/BrixMsgHolder.h"
#include "launcher/GroupMainSettings.h"
#include "platform/os/StringList.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// Points the application data path at a fresh folder whose name holds a space, a percent sign and
// an ampersand, with the message window's trace on. It then checks that the last traced line shows
// that folder plus "/Dravolisk/" exactly, and restores the saved path before freeing the message
// window.
TEST(DataPathTrace, TheDataPathIsTracedAsItStands) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const String user = dir.path() + "/cfg 100% & co";
    ASSERT_TRUE(ForceDirectories(user));
    InitImageSource();
    MsgHolderTraceOn = true;
    CreateForm<TMsgHolder>(static_cast<TComponent*>(nullptr));
    MsgHolder->BTrace->SetChecked(true);
    // Kept so the global path can be put back after the check; otherwise later code would still
    // point at this folder, which QTemporaryDir removes at the end of the test.
    const String saved = ApplicationDataPath;
    ASSERT_TRUE(ConfigureApplicationDataPath(user));
    TStrings* lines = MsgHolder->MsgMemo->Lines();
    ASSERT_GE(lines->Count(), 1);
    EXPECT_EQ(lines->Strings(lines->Count() - 1), "BRX Application Data Path= " + user + "/Dravolisk/");
    SetApplicationDataPath(saved);
    MsgHolder->Free();
    MsgHolderTraceOn = false;
    DoneImageSource();
}
