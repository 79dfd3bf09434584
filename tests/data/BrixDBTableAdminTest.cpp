#include "data/BrixDBTableAdmin.h"

#include <gtest/gtest.h>

// The owner goes before the routine's name on the first line of a package or routine text, in place of
// one already written there; other lines stay as they are.
TEST(BrixDBTableAdmin, TheOwnerIsPutBeforeTheRoutinesName) {
    const struct {
        const char* Line;
        const char* Expected;
    } cases[] = {
        {"PACKAGE PKG_A AS", "PACKAGE BRX.PKG_A AS"},
        {"package body OLD.PKG_A is", "package body BRX.PKG_A is"},
        {"  Package   Body   \"Old Owner\".PKG_A IS", "  Package   Body   BRX.PKG_A IS"},
        {"PACKAGE BODYX AS", "PACKAGE BRX.BODYX AS"},
        {"FUNCTION F(p integer) RETURNS integer", "FUNCTION BRX.F(p integer) RETURNS integer"},
        {"procedure\tP_X(a int)", "procedure\tBRX.P_X(a int)"},
        {"CREATE TABLE T (a int)", "CREATE TABLE T (a int)"},
        {"PACKAGEX P AS", "PACKAGEX P AS"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TBrixDBPackagesAdmin::QualifyFirstLine(c.Line, "BRX"), c.Expected) << c.Line;
    for (const char* owner : {"", "x; drop schema brx", "1abc", "a.b", "\"q\""})
        EXPECT_THROW(TBrixDBPackagesAdmin::QualifyFirstLine("PACKAGE P AS", owner), EDatabaseError) << owner;
}
