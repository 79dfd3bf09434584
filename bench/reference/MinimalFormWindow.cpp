// The platform layer's share of the start-up benchmark: one plain form, made without a layout, shown by
// the application's message loop.
#include "platform/gui/Forms.h"

int main() {
    Application->Initialize();
    TForm* form = Application->CreateForm<TForm>(0);
    form->SetCaption("Minimal");
    form->SetBounds(0, 0, 1054, 584);
    form->SetPosition(poDesktopCenter);
    Application->Run();
    DoneApplication();
    return 0;
}
