// BRXGroup: the suite's group launcher. The command line is ignored.
#include "dataui/BrixABOEditFrm.h"
#include "launcher/ABO_Obj.h"
#include "launcher/CommandLauncher.h"
#include "launcher/Startup.h"
#include "platform/gui/Forms.h"

int main() {
    int exitCode = 1;
    try {
        TX11WindowSystem windowSystem;
        TProgramFolderLock lock;
        CommandLauncher::RegisterCommandLauncher();
        SetBoardCollectionEditor([](IBrixBoardCollection* Board, const String& FileName) {
            return TBrixABOEditFrm::Execute(Board, FileName) == mrOk;
        });
        exitCode = RunLauncher(windowSystem, lock);
    } catch (...) {
        // Nothing is running any more to show it: the error goes to the standard error stream.
        Application->HandleException(nullptr);
    }
    DoneApplication();
    return exitCode;
}
