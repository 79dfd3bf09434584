/*
 * Checks two screen helpers. DoPopUpFromButton opens a popup menu at a button's lower-left corner
 * in screen coordinates and does nothing for a null button or menu. The database-operation cursor
 * shows the hourglass while held and restores the default cursor when its scope ends, whether
 * normally or by an exception.
 */
#include "framework/BrixCtrl32Tools.h"

#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "common/TestInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Remembers where it was asked to open instead of running a menu loop.
class TRecordingPopupMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    void Popup(int X, int Y) override {
        ++Opened;
        At = Point(X, Y);
    }
    int Opened = 0;
    TPoint At;
};

} // namespace

TEST(BrixScreenTools, PopupOpensUnderTheButtonsLowerLeftCorner) {
    std::unique_ptr<TForm> form(new TForm(nullptr, 0));
    form->SetBounds(100, 80, 300, 200);
    auto* button = Place<TControl>(form.get(), Bounds(10, 20, 50, 30));
    form->Show();
    TRecordingPopupMenu menu(nullptr);
    DoPopUpFromButton(button, &menu);
    EXPECT_EQ(menu.Opened, 1);
    // The button spans x 10..60 and y 20..50 in the form's client area, so its lower-left corner
    // is client (10, 50).
    EXPECT_EQ(menu.At, form->ClientToScreen(Point(10, 50)));
    DoPopUpFromButton(button, nullptr);
    DoPopUpFromButton(nullptr, &menu);
    // Neither call with a null argument opened the menu, so the count stays at 1.
    EXPECT_EQ(menu.Opened, 1);
}

TEST(BrixScreenTools, DatabaseOperationShowsTheHourglassAndAlwaysRestoresTheCursor) {
    BEGIN_DATABASE_OPERATION();
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    END_DATABASE_OPERATION();
    EXPECT_EQ(Screen->Cursor(), crDefault);

    try {
        TDatabaseOperationCursor busy;
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
        throw EOSError("Record Locked");
    } catch (const EOSError&) {
        EXPECT_EQ(Screen->Cursor(), crDefault);
    }
    {
        TDatabaseOperationCursor busy;
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
    }
    EXPECT_EQ(Screen->Cursor(), crDefault);
}
