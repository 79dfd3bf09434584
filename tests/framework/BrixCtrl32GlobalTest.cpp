/*
 * Tests the INI default-value helpers, the PPI scaling helpers and TBrixButtonList. The INI tests
 * run in the IniDefaults fixture, which gives each test its own program folder through
 * SetProgramFolderForTests, so bare file names resolve there, while full paths go to Other. The
 * DimPPI tests change the global PPIFactor and set it back to 1.0 at the end, so tests that run
 * later see the unscaled table. The button-list tests add fake control pointers that the tests
 * only compare.
 */
#include "framework/BrixCtrl32Global.h"

#include "common/Unprivileged.h"
#include "platform/gui/Graphics.h"
#include "platform/os/Folders.h"
#include "platform/os/IniFiles.h"
#include "platform/os/StringList.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fresh folder standing in for the program folder, so nothing is written beside the test program.
class IniDefaults : public ::testing::Test {
protected:
    // The folder that bare INI file names resolve to in this test: base + "/program".
    String Folder;
    String Other; // a folder outside the program folder

    void SetUp() override {
        // The static serial and the process id make each test's base folder unique within and
        // across runs. For example, with process id 4242, the third test uses
        // TempFolder()/brx_global_4242_3.
        static int serial = 0;
        const String base =
            TempFolder() + "/brx_global_" + IntToStr(static_cast<int>(::getpid())) + "_" + IntToStr(++serial);
        Folder = base + "/program";
        Other = base + "/elsewhere";
        ASSERT_TRUE(ForceDirectories(Folder));
        ASSERT_TRUE(ForceDirectories(Other));
        // This is set only after both folders exist. From then on, every bare name passed to the
        // helpers resolves inside Folder.
        SetProgramFolderForTests(Folder);
    }
    void TearDown() override {
        // Clears the override from SetUp before the folder goes away.
        SetProgramFolderForTests("");
        // ExtractFilePath(Folder) is the base folder, so removing it deletes both "program" and
        // "elsewhere".
        std::filesystem::remove_all(ExtractFilePath(Folder).toStdString());
    }

    // Writes Text through TStringList, the same way the helpers' files are read, so Load returns
    // each line followed by "\n".
    static void Save(const String& FileName, const String& Text) {
        TStringList l;
        l.SetText(Text);
        l.SaveToFile(FileName);
    }
    static String Load(const String& FileName) {
        TStringList l;
        l.LoadFromFile(FileName);
        return l.Text();
    }
};

// Gives distinct, non-null, 16-aligned values such as 16 for i = 0 and 32 for i = 1. They are only
// stored and compared, never used as controls.
TControl* FakeButton(int i) {
    return reinterpret_cast<TControl*>(std::uintptr_t(i + 1) * 16);
}

} // namespace

// Section and key match without regard to case, and the value is trimmed, so "Width = 800 " reads
// as "800". A missing section, key or file gives the default.
TEST_F(IniDefaults, BareNameLiesInTheProgramFolder) {
    Save(Folder + "/Defaults.Ini", "[BRXGROUP]\nWidth = 800 \n");
    EXPECT_EQ(ReadValueWithDefault("brxgroup", "WIDTH", "1", "Defaults.Ini"), "800");
    EXPECT_EQ(ReadValueWithDefault("BRXGROUP", "Height", "600", "Defaults.Ini"), "600");
    EXPECT_EQ(ReadValueWithDefault("Other", "Width", "2", "Defaults.Ini"), "2");
    EXPECT_EQ(ReadValueWithDefault("BRXGROUP", "Width", "3", "Missing.ini"), "3");
    String v = "stale";
    ReadDefaultValue("BRXGROUP", "width", "Defaults.Ini", v);
    EXPECT_EQ(v, "800");
    // When the file is missing, ReadDefaultValue overwrites the out value with an empty string
    // instead of leaving "800" in place.
    ReadDefaultValue("BRXGROUP", "width", "Missing.ini", v);
    EXPECT_EQ(v, "");
}

// ReadValueWithDefault treats a name with either kind of separator as a path of its own.
// ReadDefaultValue always looks below the program folder.
TEST_F(IniDefaults, ANameWithASeparatorIsAFullPathExceptForReadDefaultValue) {
    Save(Other + "/x.ini", "[S]\nk=outside\n");
    ASSERT_TRUE(ForceDirectories(Folder + "/sub"));
    Save(Folder + "/sub/x.ini", "[S]\nk=below\n");
    // The same full path written with backslashes, to show that '\' also counts as a separator.
    const String backslashed = String(Other + "/x.ini").replace('/', '\\');

    EXPECT_EQ(ReadValueWithDefault("S", "k", "none", Other + "/x.ini"), "outside");
    EXPECT_EQ(ReadValueWithDefault("S", "k", "none", backslashed), "outside");
    EXPECT_EQ(ReadValueWithDefault("S", "k", "none", "sub\\x.ini"), "none"); // relative to the working folder

    // Both "sub\x.ini" and "sub/x.ini" resolve to Folder/sub/x.ini here.
    String v;
    ReadDefaultValue("S", "k", "sub\\x.ini", v);
    EXPECT_EQ(v, "below");
    ReadDefaultValue("S", "k", "sub/x.ini", v);
    EXPECT_EQ(v, "below");
    ReadDefaultValue("S", "k", Other + "/x.ini", v); // still below the program folder, where it is missing
    EXPECT_EQ(v, "");
}

// A write creates a missing file, and the next read sees the value. Keys and sections match
// without regard to case.
TEST_F(IniDefaults, AWriteIsSeenByTheNextCallAndKeepsOtherKeys) {
    ASSERT_FALSE(FileExists(Folder + "/New.ini"));
    WriteDefaultValue("OPEN_WIDTH", ".txt", "/usr/bin/editor", "New.ini");
    EXPECT_TRUE(FileExists(Folder + "/New.ini"));
    EXPECT_EQ(ReadValueWithDefault("open_width", ".TXT", "", "New.ini"), "/usr/bin/editor");
    WriteDefaultValue("open_width", ".TXT", "/usr/bin/other", "New.ini");
    WriteDefaultValue("OPEN_WIDTH", ".pdf", "/usr/bin/viewer", "New.ini");
    WriteDefaultValue("BRXGROUP", "Width", "640", "New.ini");
    // The spelling written first ("OPEN_WIDTH", ".txt") stays when the entry is updated. New keys
    // go to the end of their section, and a new section follows a blank line.
    EXPECT_EQ(Load(Folder + "/New.ini"), "[OPEN_WIDTH]\n.txt=/usr/bin/other\n.pdf=/usr/bin/viewer\n\n"
                                         "[BRXGROUP]\nWidth=640\n");

    // A full path is written where it points, not inside the program folder.
    WriteDefaultValue("S", "k", "v", Other + "/full.ini");
    EXPECT_TRUE(FileExists(Other + "/full.ini"));
    EXPECT_FALSE(FileExists(Folder + "/full.ini"));
}

// "Defaults.Ini" is shared with the suite's other programs: a write changes its own line and nothing else,
// and refuses a value the file's code page cannot hold rather than write something else.
TEST_F(IniDefaults, AWriteChangesOnlyItsLineOfASharedFile) {
    // bytes() reads the raw file so the check can cover line endings and bytes outside ASCII.
    const std::string name = (Folder + "/Defaults.Ini").toStdString();
    const auto bytes = [&] {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // CRLF line endings and one byte outside ASCII in the file's code page. The write must keep
    // both exactly.
    const std::string shared = "[BRXGROUP]\r\nWidth=800\r\n\r\n[OPEN_WIDTH]\r\nPDF=C:\\Cititor \xBA\r\n";
    std::ofstream(name, std::ios::binary) << shared;
    // Only the Width value changes: 800 becomes 640, and every other byte stays the same.
    WriteDefaultValue("BRXGROUP", "Width", "640", "Defaults.Ini");
    const std::string written = "[BRXGROUP]\r\nWidth=640\r\n\r\n[OPEN_WIDTH]\r\nPDF=C:\\Cititor \xBA\r\n";
    EXPECT_EQ(bytes(), written);
    try {
        // This value holds characters the file's code page cannot store. The write throws
        // EIniFileException naming the key, and the file's bytes stay as they were.
        WriteDefaultValue("OPEN_WIDTH", "TXT", String::fromUtf8("/opt/編集"), "Defaults.Ini");
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_TRUE(e.Message().contains("TXT")) << e.what();
    }
    EXPECT_EQ(bytes(), written);
    // Reading decodes the stored byte through the file's code page.
    EXPECT_EQ(ReadValueWithDefault("OPEN_WIDTH", "PDF", "", "Defaults.Ini"),
              String::fromUtf8("C:\\Cititor ş"));
}

// Keys will be made from file names: one that the file cannot hold is refused, naming it, and the file
// is neither changed nor created.
TEST_F(IniDefaults, AKeyTheFileCannotHoldIsRefused) {
    Save(Folder + "/Defaults.Ini", "[OPEN_WIDTH]\nPDF=/opt/viewer\n");
    // The refused keys are one containing '=', one starting with ';' or '[', one starting with a
    // blank, and the empty key. Each is refused both for an existing file and for a new one, and
    // the message quotes the key.
    for (const char* key : {"a=b", ";a", "[a", " a", ""}) {
        for (const char* file : {"Defaults.Ini", "New.ini"}) {
            try {
                WriteDefaultValue("OPEN_WIDTH", key, "/opt/editor", file);
                ADD_FAILURE() << "no exception for \"" << key << "\"";
            } catch (const EIniFileException& e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("\"%1\"").arg(key))) << e.what();
            }
        }
    }
    // A value containing line breaks would add a new section line to the file, so it is refused as
    // well.
    EXPECT_THROW(WriteDefaultValue("OPEN_WIDTH", "TXT", "/opt/editor\n[BRXGROUP]\nWidth=1", "Defaults.Ini"),
                 EIniFileException);
    EXPECT_EQ(Load(Folder + "/Defaults.Ini"), "[OPEN_WIDTH]\nPDF=/opt/viewer\n");
    // Refused writes do not create the new file.
    EXPECT_FALSE(FileExists(Folder + "/New.ini"));
}

// The parent of the target is an ordinary file in one case and missing in the other. In both cases
// the write throws EFCreateError and does not create the folder.
TEST_F(IniDefaults, AWriteThatCannotBeSavedRaisesCreateError) {
    Save(Folder + "/plain", "not a folder");
    EXPECT_THROW(WriteDefaultValue("S", "k", "v", Folder + "/plain/x.ini"), EFCreateError);
    EXPECT_THROW(WriteDefaultValue("S", "k", "v", Folder + "/missing/x.ini"), EFCreateError);
    // The file standing in for a parent folder is left as it was.
    EXPECT_EQ(Load(Folder + "/plain"), "not a folder\n");
}

TEST_F(IniDefaults, AnExistingFileThatCannotBeReadIsNeverWrittenOver) {
    // A folder where the file should be: it exists but cannot be read as one.
    ASSERT_TRUE(CreateDir(Folder + "/Design.ini"));
    // A folder with the file's name reads as missing, but the write throws EFOpenError instead of
    // replacing it.
    EXPECT_EQ(ReadValueWithDefault("S", "k", "dflt", "Design.ini"), "dflt");
    EXPECT_THROW(WriteDefaultValue("S", "k", "v", "Design.ini"), EFOpenError);
    EXPECT_TRUE(DirectoryExists(Folder + "/Design.ini"));
}

// A file that exists but cannot be read must not be rewritten with only the new key, or Height and
// Width would be lost.
TEST_F(IniDefaults, AFileWithoutReadPermissionKeepsItsKeys) {
    const brx::test::UnprivilegedTempDir dir;
    // Moves the program folder to dir. TearDown still clears this override.
    SetProgramFolderForTests(String::fromStdString(dir.Path()));
    const String name = String::fromStdString(dir.Path()) + "/Defaults.Ini";
    Save(name, "[BRXGROUP]\nWidth=800\nHeight=600\n");
    ::chmod(name.toLocal8Bit().constData(), S_IWUSR);
    // The ASSERT first confirms that this user really cannot read the file; otherwise the checks
    // below would prove nothing.
    const auto check = [&] {
        ASSERT_NE(::access(name.toLocal8Bit().constData(), R_OK), 0)
            << "permissions do not stop this user from reading";
        EXPECT_EQ(ReadValueWithDefault("BRXGROUP", "Width", "dflt", "Defaults.Ini"), "dflt");
        EXPECT_THROW(WriteDefaultValue("BRXGROUP", "MemoHeight", "100", "Defaults.Ini"), EFOpenError);
    };
    // RunUnprivileged's result must be true for the check to count.
    EXPECT_TRUE(brx::test::RunUnprivileged(check));
    ::chmod(name.toLocal8Bit().constData(), S_IRUSR | S_IWUSR);
    EXPECT_EQ(Load(name), "[BRXGROUP]\nWidth=800\nHeight=600\n");
}

// The result is size × factor rounded half to even: 12.5 becomes 12, 2.5 becomes 2, 7.5 becomes 8,
// −4.5 becomes −4, and 0.5 × INT_MAX = 1073741823.5 becomes 1073741824.
TEST(DimPPI, RoundsHalfToEvenAndStopsOnOverflow) {
    const struct {
        double factor;
        int size, expected;
    } cases[] = {
        {1.25, 10, 12},
        {1.25, 2, 2},
        {1.25, 6, 8},
        {1.5, -3, -4},
        {1.25, -10, -12},
        {1.0, 12345, 12345},
        {1.0, INT_MAX, INT_MAX},
        {1.0, INT_MIN, INT_MIN},
        {0.5, INT_MAX, 1073741824},
    };
    for (const auto& c : cases) {
        PPIFactor = c.factor;
        EXPECT_EQ(DimPPI(c.size), c.expected) << c.factor << " x " << c.size;
    }
    // At factor 2, INT_MAX/2 + 1 would give INT_MAX + 1 and INT_MIN would go below INT_MIN, so
    // both throw EIntOverflow.
    PPIFactor = 2.0;
    EXPECT_THROW(DimPPI(INT_MAX / 2 + 1), EIntOverflow);
    EXPECT_THROW(DimPPI(INT_MIN), EIntOverflow);
    // PPIFactor is global, so it is reset for the tests that follow.
    PPIFactor = 1.0;
}

TEST(DimPPI, TableFollowsTheFactor) {
    // At factor 1.0, which the previous test restored, the table is the identity for 1..50.
    for (int i = 1; i <= 50; ++i)
        ASSERT_EQ(PPITable[i], i);
    // 120/96 is exactly 1.25. SetPPIFactor refills the table with DimPPI rounding: 4 → 5, 2 → 2
    // (2.5), 5 → 6 (6.25), 6 → 8 (7.5), 50 → 62 (62.5).
    SetPPIFactor(120 / 96.0);
    EXPECT_EQ(PPIFactor, 1.25);
    EXPECT_EQ(PPITable[2], 2);
    EXPECT_EQ(PPITable[4], 5);
    EXPECT_EQ(PPITable[5], 6);
    EXPECT_EQ(PPITable[6], 8);
    EXPECT_EQ(PPITable[50], 62);
    SetPPIFactor(1.0);
    for (int i = 1; i <= 50; ++i)
        EXPECT_EQ(PPITable[i], i);
}

TEST(DimPPI, StandardFontSizeIsEightPoints) {
    TFont font;
    font.SetSize(12);
    // The font is set to 8 points whatever its size was before.
    PPI_FontSize(&font);
    EXPECT_EQ(font.Size(), 8);
}

// An index equal to Count reads as nullptr or false, and SetEnabled ignores it. A negative index,
// or one past MaxIndex, throws ERangeError.
TEST(BrixButtonList, AnIndexAtTheCountAnswersNothing) {
    TBrixButtonList list;
    EXPECT_EQ(list.GetButton(0), nullptr);
    EXPECT_FALSE(list.GetEnabled(0));
    list.SetEnabled(0, true);
    EXPECT_EQ(list.Count(), 0);

    // Add returns the new record's index.
    EXPECT_EQ(list.Add(FakeButton(0), true), 0);
    EXPECT_EQ(list.Add(FakeButton(1), false), 1);
    EXPECT_EQ(list.GetButton(1), FakeButton(1));
    EXPECT_EQ(list.GetButton(2), nullptr);
    EXPECT_FALSE(list.GetEnabled(2));
    // SetEnabled at Count neither adds a record nor raises an error.
    list.SetEnabled(2, true);
    EXPECT_FALSE(list.GetEnabled(2));
    list.SetEnabled(0, false);
    list.SetEnabled(1, true);
    EXPECT_FALSE(list.GetEnabled(0));
    EXPECT_TRUE(list.GetEnabled(1));
    EXPECT_THROW(list.GetButton(-1), ERangeError);
    EXPECT_THROW(list.SetEnabled(8193, true), ERangeError);
}

TEST(BrixButtonList, HoldsAtMost8193Buttons) {
    TBrixButtonList list;
    // The loop runs to MaxIndex inclusive, giving indices 0..8192, which is 8193 records.
    for (int i = 0; i <= TBrixButtonList::MaxIndex; ++i)
        ASSERT_EQ(list.Add(FakeButton(i), i % 3 == 0), i);
    EXPECT_EQ(list.Count(), 8193);
    // A full list refuses another button, and its count stays the same.
    EXPECT_THROW(list.Add(FakeButton(0), true), ERangeError);
    EXPECT_EQ(list.Count(), 8193);
    // Records survive every growth of the array.
    for (int i : {0, 15, 16, 17, 4095, 8192}) {
        EXPECT_EQ(list.GetButton(i), FakeButton(i)) << i;
        EXPECT_EQ(list.GetEnabled(i), i % 3 == 0) << i;
    }
    // Here 8193 equals Count but is above MaxIndex, so it throws instead of reading false as in
    // the previous test.
    EXPECT_THROW(list.GetEnabled(8193), ERangeError);
}
