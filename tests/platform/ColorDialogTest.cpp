/*
 * Drives the colour dialog wrapper through a real modal QColorDialog, which the tests answer from
 * a zero-delay timer queued before Execute opens it. The checks cover both directions: the chosen
 * colour comes back as an RGB value, and the wrapper's named custom colours reach Qt's custom
 * colour slots with their channels intact.
 */
#include "platform/gui/ColorDialog.h"

#include "platform/gui/Graphics.h"

#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the next modal colour dialog with Color (accepting) or cancels it.
void AnswerDialog(bool accept, QColor color = QColor()) {
    // A zero timer fires only once the event loop turns, and that first happens inside Execute's
    // modal loop.
    QTimer::singleShot(0, [=] {
        auto* dlg = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        if (accept) {
            dlg->setCurrentColor(color);
            dlg->accept();
        } else {
            dlg->reject();
        }
    });
}

} // namespace

TEST(ColorDialog, ChosenColourAndCustomColoursKeepTheirChannels) {
    TColorDialog d(nullptr);
    d.SetColor(RGB(10, 20, 30));
    d.CustomColors()->SetValues("ColorA", "0000FF"); // red, as $BBGGRR
    d.CustomColors()->SetValues("ColorP", "FF0000"); // blue
    AnswerDialog(true, QColor(1, 2, 3));
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.Color(), RGB(1, 2, 3));
    // ColorA lands in Qt slot 0 and ColorP in slot 15, with the red and blue channels swapped out
    // of the $BBGGRR order.
    EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));
    EXPECT_EQ(QColorDialog::customColor(15), QColor(0, 0, 255));
    EXPECT_EQ(d.CustomColors()->Count(), TColorDialog::MaxCustomColors);
    EXPECT_EQ(d.CustomColors()->Values("ColorA").toStdString(), "0000FF");
    EXPECT_EQ(d.CustomColors()->Values("ColorP").toStdString(), "FF0000");
}

TEST(ColorDialog, CancelKeepsTheColour) {
    TColorDialog d(nullptr);
    d.SetColor(clNavy);
    AnswerDialog(false);
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.Color(), clNavy);
}
