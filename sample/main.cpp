// The sample program of the data screens: the articles and documents of the sample schema (server/postgresql)
// on the server that scripts/pg-server starts, or on the one libpq's environment names.
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixErrorHandler.h"
#include "framework/BrixImageSource.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PlainMessageBox.h"
#include "platform/os/Folders.h"
#include "sample/SampleData.h"
#include "sample/SampleForms.h"

int main() {
    int exitCode = 1;
    try {
        Application->Initialize();
        Application->SetTitle("BRX date");
        // Grid layouts and search-form settings go to the user's folder, never to wherever it was started.
        if (const String folder = ApplicationDataFolder(); !folder.isEmpty()) {
            const String path = IncludeTrailingPathDelimiter(folder) + "brxdatasample/";
            if (ForceDirectories(path)) SetApplicationDataPath(path);
        }
        InitImageSource();
        InstallBrixGlobalException();
        struct TDone {
            ~TDone() {
                RemoveBrixGlobalException();
                DoneImageSource();
            }
        } done;
        TSampleData data;
        bool opened = false;
        try {
            data.Open();
            opened = true;
        } catch (const Exception& e) {
            PlainMessageBox("The sample cannot reach its server: " + e.Message(), "BRX date",
                            MB_OK | MB_ICONHAND);
            exitCode = 2;
        }
        if (opened) {
            TSampleMainForm* main = Application->CreateForm<TSampleMainForm>(0, &data);
            Application->Run();
            exitCode = Application->ExitCode();
            // The windows go before the data they show.
            main->Free();
        }
    } catch (...) {
        Application->HandleException(nullptr);
    }
    DoneApplication();
    return exitCode;
}
