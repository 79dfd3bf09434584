/*
 * Runs the two ini-file classes side by side: most tests loop over TMemIniFile and TIniFile
 * through Make and the TCustomIniFile base, so both must give the same answers. Each test writes
 * raw bytes into a QTemporaryDir with WriteBytes and acts through the class. It then checks both
 * the reads and the exact bytes ReadBytes finds on disk. A TIniFile write shows up in the file at
 * once, while TMemIniFile holds its writes until UpdateFile. Later tests cover encodings, refused
 * names and values, replacing the file and failures to open or create it; the last two check the
 * Folders functions.
 */
#include "platform/os/Folders.h"
#include "platform/os/IniFiles.h"
#include "platform/os/StringList.h"
#include "common/Unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

// ASSERT_TRUE inside a void helper only leaves the helper, so a failed open is reported but the
// calling test goes on.
void WriteBytes(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as an empty array, so a byte comparison fails instead of
// throwing.
QByteArray ReadBytes(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies the TStringList into a QStringList so a whole list can be compared in one EXPECT_EQ.
QStringList Items(const TStringList& l) {
    QStringList r;
    for (int i = 0; i < l.Count(); ++i)
        r << l.Strings(i);
    return r;
}

// Mixes CRLF and LF line ends, comment lines, blanks around a key and its value, blanks inside a
// section's brackets, a quoted value and a section without keys; the tests below expect all of
// these to be read right and kept on writing.
const QByteArray kSample = "; settings\n"
                           "[First]\r\n"
                           "  Key1 =  value one  \r\n"
                           "; about key2\n"
                           "key2=v2\n"
                           "\n"
                           "[ Second ]\n"
                           "x=1\n"
                           "quoted=\"a b\"\n"
                           "[Empty]\n";

// mem true picks TMemIniFile; both are returned as the base class so each loop body runs unchanged
// for both.
std::unique_ptr<TCustomIniFile> Make(bool mem, const QString& name) {
    if (mem) return std::make_unique<TMemIniFile>(name);
    return std::make_unique<TIniFile>(name);
}

} // namespace

TEST(IniFiles, ReadsIgnoringCaseWithTrimmedValues) {
    QTemporaryDir dir;
    const QString name = dir.filePath("a.ini");
    WriteBytes(name, kSample);
    for (bool mem : {true, false}) {
        auto ini = Make(mem, name);
        // "  Key1 =  value one  " gives "value one": names and values are trimmed, and section and
        // key match ignoring case.
        EXPECT_EQ(ini->ReadString("FIRST", "key1", "?"), "value one") << mem;
        EXPECT_EQ(ini->ReadString("second", "X", "?"), "1");
        EXPECT_EQ(ini->ReadString("First", "missing", "dflt"), "dflt");
        EXPECT_EQ(ini->ReadString("Nowhere", "x", "dflt"), "dflt");
        // A comment line is not a key, even when asked for by its full text.
        EXPECT_EQ(ini->ReadString("First", "; about key2", "none"), "none");
        // The profile routines drop the quotes around a value; the in-memory file keeps them.
        EXPECT_EQ(ini->ReadString("Second", "quoted", ""), mem ? "\"a b\"" : "a b");
        TStringList l;
        ini->ReadSections(&l);
        // "[ Second ]" is listed as "Second", with the blanks inside the brackets dropped.
        EXPECT_EQ(Items(l), QStringList({"First", "Second", "Empty"}));
        ini->ReadSection("first", &l);
        EXPECT_EQ(Items(l), QStringList({"Key1", "key2"}));
        ini->ReadSectionValues("FIRST", &l);
        EXPECT_EQ(Items(l), QStringList({"Key1=value one", "key2=v2"}));
        EXPECT_TRUE(ini->SectionExists("second"));
        EXPECT_FALSE(ini->SectionExists("Empty")); // a section without keys counts as absent
        EXPECT_TRUE(ini->ValueExists("First", "KEY2"));
        EXPECT_FALSE(ini->ValueExists("First", "key3"));
    }
}

TEST(IniFiles, WritesChangeOnlyTheLinesWrittenAndKeepTheOrder) {
    QTemporaryDir dir;
    for (bool mem : {true, false}) {
        const QString name = dir.filePath(mem ? "m.ini" : "i.ini");
        WriteBytes(name, kSample);
        auto ini = Make(mem, name);
        // Covers each kind of change: replace an existing key, add a new section, add a key to an
        // existing section, delete a key and erase a keyless section.
        ini->WriteString("first", "KEY2", "new");
        ini->WriteString("Third", "a", " b ");
        ini->WriteInteger("second", "n", -7);
        ini->DeleteKey("SECOND", "quoted");
        ini->EraseSection("empty");
        ini->UpdateFile();
        // Untouched lines keep their bytes, CRLF and leading blanks included; "n=-7" takes the
        // place after Second's last remaining key, and Third is appended at the end with its
        // value's blanks kept in the file.
        EXPECT_EQ(ReadBytes(name).toStdString(), std::string("; settings\n"
                                                             "[First]\r\n"
                                                             "  Key1 =  value one  \r\n"
                                                             "; about key2\n"
                                                             "key2=new\n"
                                                             "\n"
                                                             "[ Second ]\n"
                                                             "x=1\n"
                                                             "n=-7\n"
                                                             "[Third]\n"
                                                             "a= b \n"))
            << mem;
        // The file holds " b " but a read trims it to "b".
        EXPECT_EQ(ini->ReadString("third", "A", ""), "b");
        // Nothing but the file itself is left in the folder.
        EXPECT_EQ(QDir(dir.path()).entryList({mem ? "m.ini*" : "i.ini*"}, QDir::Files),
                  QStringList({name.section('/', -1)}));
    }
}

TEST(IniFiles, NumbersAndFlags) {
    QTemporaryDir dir;
    const QString name = dir.filePath("n.ini");
    // Covers a C-style hex prefix, a "$" hex prefix, trailing junk, a float and a negative flag.
    WriteBytes(name, "[S]\nhex=0x1F\ndollar=$10\nbad=12a\nf=2.5\nt=-1\n");
    TMemIniFile ini(name);
    // 0x1F is 31 and $10 is 16: both prefixes read as hexadecimal.
    EXPECT_EQ(ini.ReadInteger("S", "hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("S", "dollar", 0), 16);
    // "12a" is not a whole number, so the default 5 comes back.
    EXPECT_EQ(ini.ReadInteger("S", "bad", 5), 5);
    EXPECT_EQ(ini.ReadInteger("S", "none", 6), 6);
    // -1 counts as true, being nonzero.
    EXPECT_TRUE(ini.ReadBool("S", "t", false));
    EXPECT_TRUE(ini.ReadBool("S", "none", true));
    EXPECT_FALSE(ini.ReadBool("S", "bad", false));
    ini.WriteBool("S", "t", false);
    // A false flag is stored as the text "0".
    EXPECT_EQ(ini.ReadString("S", "t", ""), "0");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "bad", 1.25), 1.25);
    // ReadFloat follows the global FormatSettings, so the separator is set for this read and
    // restored afterwards; EXPECT_DOUBLE_EQ does not abort, so the restore always runs.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = '.';
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", 0), 2.5);
    FormatSettings = saved;
}

TEST(IniFiles, WriteThroughIsSeenByTheNextReader) {
    QTemporaryDir dir;
    // The subfolder exists but the file does not yet.
    const QString name = dir.filePath("sub/w.ini");
    QDir().mkpath(dir.filePath("sub"));
    TIniFile writer(name);
    EXPECT_EQ(writer.ReadString("S", "k", "none"), "none"); // missing file reads as empty
    writer.WriteString("S", "k", "v");
    EXPECT_EQ(TMemIniFile(name).ReadString("s", "K", ""), "v");

    TMemIniFile mem(name);
    mem.WriteString("S", "k2", "v2");
    // The TMemIniFile write is still only in memory, so a fresh reader sees the default until
    // UpdateFile.
    EXPECT_EQ(TIniFile(name).ReadString("S", "k2", "not yet"), "not yet");
    mem.UpdateFile();
    EXPECT_EQ(TIniFile(name).ReadString("S", "k2", ""), "v2");
}

TEST(IniFiles, Utf8WithMarkAndOlderCodePageAreRead) {
    QTemporaryDir dir;
    // One file is UTF-8 with a byte-order mark, the other has no mark and uses the older code
    // page; both must give the same letter.
    WriteBytes(dir.filePath("u.ini"), "\xEF\xBB\xBF[Sec]\nk=\xC4\x83\n");
    WriteBytes(dir.filePath("c.ini"), "[Sec]\nk=\xE3\n");
    EXPECT_EQ(TMemIniFile(dir.filePath("u.ini")).ReadString("sec", "k", ""), QString::fromUtf8("\xC4\x83"));
    EXPECT_EQ(TIniFile(dir.filePath("c.ini")).ReadString("sec", "k", ""), QString::fromUtf8("\xC4\x83"));
}

namespace {

// The few letters the layout test below needs, in the suite's older code page.
QByteArray Cp1250(const QString& Text) {
    // Maps just the three letters the layout test uses and passes the rest through toLatin1, so it
    // only encodes text made of those letters and ASCII.
    QByteArray r;
    for (const QChar c : Text)
        r += c == u'ă' ? '\xE3' : c == u'î' ? '\xEE' : c == u'ş' ? '\xBA' : c.toLatin1();
    return r;
}

QByteArray WithMark(const QByteArray& Mark, const QByteArray& Bytes) {
    return Mark + Bytes;
}

// One attempted write: section, key and value as UTF-8 literals.
struct TWrite {
    const char *section, *key, *value;
};

// Every section with its key=value lines, to compare what a file holds before and after.
QStringList Contents(const TCustomIniFile& Ini) {
    TStringList sections, values;
    Ini.ReadSections(&sections);
    QStringList r;
    for (const QString& section : Items(sections)) {
        Ini.ReadSectionValues(section, &values);
        r << '[' + section + ']' << Items(values);
    }
    return r;
}

// The file holding Bytes refuses the write, naming the key and the file, and neither it nor what the
// object holds changes.
void ExpectRefused(bool Mem, const QString& Name, const QByteArray& Bytes, const TWrite& W) {
    WriteBytes(Name, Bytes);
    auto ini = Make(Mem, Name);
    const QStringList before = Contents(*ini);
    const QString section = QString::fromUtf8(W.section), key = QString::fromUtf8(W.key);
    // A label for the failure messages, naming the write and the class under test.
    const std::string what = QStringLiteral("[%1] %2=%3 in %4")
                                 .arg(section, key, W.value, Mem ? "TMemIniFile" : "TIniFile")
                                 .toStdString();
    try {
        ini->WriteString(section, key, QString::fromUtf8(W.value));
        // Reached only when WriteString did not throw.
        ADD_FAILURE() << "no exception: " << what;
    } catch (const EIniFileException& e) {
        // The message must quote the key and name the file.
        EXPECT_TRUE(e.Message().contains('"' + key + '"')) << e.what();
        EXPECT_TRUE(e.Message().contains(Name)) << e.what();
    }
    // After a refused write, both the object's contents and the file's bytes, even after
    // UpdateFile, must match what was there before.
    EXPECT_EQ(Contents(*ini), before) << what;
    ini->UpdateFile();
    EXPECT_EQ(ReadBytes(Name), Bytes) << what;
}

} // namespace

// Other programs of the suite share these files: a write keeps the file's encoding, its line ends and
// its blank lines, and changes only the lines written.
TEST(IniFiles, AWriteKeepsTheEncodingLineEndsAndLayoutOfTheFile) {
    // The last line has no line end, and blank lines separate the sections; both must survive a
    // write.
    const QString before = QString::fromUtf8("; shared with the suite\n"
                                             "[BRXGROUP]\n"
                                             "Width=800\n"
                                             "\n"
                                             "[OPEN_WIDTH]\n"
                                             "PDF=/opt/viewer ăîş\n"
                                             "\n"
                                             "[Last]\n"
                                             "k=v");
    // WIDTH is replaced in place, TXT goes after OPEN_WIDTH's last key and before its blank line,
    // k=v gains a line end so n=1 can follow, and [New] is appended after a blank line.
    const QString after = QString::fromUtf8("; shared with the suite\n"
                                            "[BRXGROUP]\n"
                                            "Width=640\n"
                                            "\n"
                                            "[OPEN_WIDTH]\n"
                                            "PDF=/opt/viewer ăîş\n"
                                            "TXT=/usr/bin/ăditor\n"
                                            "\n"
                                            "[Last]\n"
                                            "k=v\n"
                                            "n=1\n"
                                            "\n"
                                            "[New]\n"
                                            "x=y\n");
    // Each encoding turns the same text into the bytes a file in that encoding holds; UTF-16LE
    // writes the raw code units after its mark.
    const struct {
        const char* name;
        QByteArray (*encode)(const QString&);
    } encodings[] = {
        {"UTF-8", [](const QString& t) { return t.toUtf8(); }},
        {"UTF-8 with mark", [](const QString& t) { return WithMark("\xEF\xBB\xBF", t.toUtf8()); }},
        {"UTF-16LE",
         [](const QString& t) {
             return WithMark("\xFF\xFE", QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2));
         }},
        {"Windows-1250", Cp1250},
    };
    QTemporaryDir dir;
    for (const auto& e : encodings)
        for (const QString eol : {"\r\n", "\n"})
            for (bool mem : {true, false}) {
                const QString name = dir.filePath("layout.ini");
                // One file name is reused: each round rewrites it fresh in the chosen encoding and
                // line end.
                WriteBytes(name, e.encode(QString(before).replace("\n", eol)));
                auto ini = Make(mem, name);
                ini->WriteString("brxgroup", "WIDTH", "640");
                ini->WriteString("OPEN_WIDTH", "TXT", QString::fromUtf8("/usr/bin/ăditor"));
                ini->WriteString("Last", "n", "1");
                ini->WriteString("New", "x", "y");
                ini->UpdateFile();
                EXPECT_EQ(ReadBytes(name), e.encode(QString(after).replace("\n", eol)))
                    << e.name << (eol == "\n" ? " LF" : " CRLF") << (mem ? " TMemIniFile" : " TIniFile");
                // A new object reads the untouched non-ASCII value back out of the rewritten file.
                EXPECT_EQ(Make(mem, name)->ReadString("open_width", "pdf", ""),
                          QString::fromUtf8("/opt/viewer ăîş"));
            }
}

TEST(IniFiles, DeletingKeepsTheLayoutOfTheRest) {
    QTemporaryDir dir;
    const QString name = dir.filePath("d.ini");
    for (bool mem : {true, false}) {
        WriteBytes(name, "[A]\r\na=1\r\nb=2\r\n\r\n[B]\r\nc=3\r\n\r\n[C]\r\nd=4\r\n");
        auto ini = Make(mem, name);
        // Section "a" matches [A] and key "A" matches a=1, ignoring case; erasing B removes its
        // header, its key and the blank line after it, leaving one blank line before [C].
        ini->DeleteKey("a", "A");
        ini->EraseSection("b");
        ini->UpdateFile();
        EXPECT_EQ(ReadBytes(name), QByteArray("[A]\r\nb=2\r\n\r\n[C]\r\nd=4\r\n")) << mem;
    }
}

// A value with letters the file's code page lacks would be written as something else: it is refused,
// naming the key, and the file stays as it was.
TEST(IniFiles, TextTheFilesCodePageCannotHoldIsRefused) {
    // No mark and a byte outside ASCII, so the file is taken to be in the older code page.
    const QByteArray bytes = "[S]\r\nk=\xE3\r\n";
    // Text the code page cannot hold, tried in turn as value, key and section.
    const TWrite cases[] = {
        {"S", "name", "日本"},
        {"S", "日本", "v"},
        {"日本", "name", "v"},
    };
    QTemporaryDir dir;
    const QString name = dir.filePath("c.ini");
    for (const TWrite& c : cases)
        for (bool mem : {true, false}) {
            ExpectRefused(mem, name, bytes, c);
            // What the code page holds is still written in it.
            auto ini = Make(mem, name);
            // Letters the code page has are written in its bytes, the same ones Cp1250 gives for
            // them.
            ini->WriteString("S", "k", QString::fromUtf8("ăîş"));
            ini->UpdateFile();
            EXPECT_EQ(ReadBytes(name), QByteArray("[S]\r\nk=\xE3\xEE\xBA\r\n"));
        }
}

// Names and values that the file cannot hold as they stand: a line break would start new sections and
// keys, "=" in a key would end it early, a leading ";" or "[" would make the line a comment or a header,
// blanks around a name would be lost and a "]" would end a section name. They are refused, naming the
// key, and nothing changes.
TEST(IniFiles, NamesAndValuesThatWouldChangeTheFileAreRefused) {
    // Each kind named in the test's comment, some more than once, plus an empty or all-blank key
    // and an empty section.
    const TWrite refused[] = {
        {"S", "k", "one\ntwo"}, {"S", "k", "one\r\ntwo"},
        {"S", "k", "one\rtwo"}, {"S", "k", "x\n[Evil]\nk=v"},
        {"S", "a=b.pdf", "v"},  {"S", ";a.pdf", "v"},
        {"S", "[a.pdf", "v]"},  {"S", " a.pdf", "v"},
        {"S", "a.pdf ", "v"},   {"S", "\ta.pdf", "v"},
        {"S", "", "v"},         {"S", "   ", "v"},
        {"S", "a\nb", "v"},     {"S", "a\rb", "v"},
        {"", "k", "v"},         {"a]b", "k", "v"},
        {"S]", "k", "v"},       {"a\nb", "k", "v"},
        {" S", "k", "v"},
    };
    const QByteArray bytes = "[S]\nk=1\n";
    QTemporaryDir dir;
    const QString name = dir.filePath("v.ini");
    for (const TWrite& c : refused)
        for (bool mem : {true, false})
            ExpectRefused(mem, name, bytes, c);

    // What the file can hold is written and found again.
    const TWrite kept[] = {
        {"OPEN WIDTH", "my file.pdf", "/opt/a b/viewer"},
        {"a[b", "a[1].pdf", "x=y; [z]"},
        {"S", "#a]", "[v"},
        {"S", "k", ""},
    };
    for (const TWrite& c : kept)
        for (bool mem : {true, false}) {
            WriteBytes(name, bytes);
            for (int i = 0; i < 2; ++i) { // the second write finds the key the first one wrote
                auto ini = Make(mem, name);
                ini->WriteString(c.section, c.key, c.value);
                ini->UpdateFile();
            }
            auto ini = Make(mem, name);
            EXPECT_EQ(ini->ReadString(c.section, c.key, "none"), c.value) << c.key;
            TStringList l;
            ini->ReadSection(c.section, &l);
            // The key is listed exactly once, so the second write replaced the first rather than
            // adding a duplicate.
            EXPECT_EQ(Items(l).count(c.key), 1) << c.key;
        }
}

TEST(IniFiles, ReplacingTheFileLeavesTheOldOneWholeUntilTheNewIsComplete) {
    QTemporaryDir dir;
    const QString name = dir.filePath("r.ini"), old = dir.filePath("old.ini");
    WriteBytes(name, "[S]\nk=1\n");
    // A second name for the old file: written in place, it would change too.
    ASSERT_EQ(::link(QFile::encodeName(name).constData(), QFile::encodeName(old).constData()), 0);
    TIniFile(name).WriteString("S", "k", "2");
    // The old name still shows the first bytes, so the write made a new file under the name
    // instead of rewriting the shared one.
    EXPECT_EQ(ReadBytes(old), QByteArray("[S]\nk=1\n"));
    EXPECT_EQ(TIniFile(name).ReadString("S", "k", ""), "2");
}

TEST(IniFiles, AnUnreadableFileReadsEmptyButIsNeverOverwritten) {
    QTemporaryDir dir;
    const QString name = dir.filePath("d.ini");
    ASSERT_TRUE(QDir().mkdir(name)); // exists, cannot be read as a file
    for (bool mem : {true, false}) {
        auto ini = Make(mem, name);
        // A directory in place of the file reads as if it were empty.
        EXPECT_EQ(ini->ReadString("S", "k", "dflt"), "dflt");
        try {
            ini->WriteString("S", "k", "v");
            ini->UpdateFile();
            // Reached only when neither the write nor UpdateFile threw; TIniFile throws at the
            // write, TMemIniFile at UpdateFile.
            FAIL() << "no exception";
        } catch (const EFOpenError& e) {
            EXPECT_TRUE(e.Message().contains(name)) << e.what();
        }
    }
    // The directory is left where it was.
    EXPECT_TRUE(DirectoryExists(name));
}

TEST(IniFiles, AFileWithoutReadPermissionKeepsItsKeys) {
    const brx::test::UnprivilegedTempDir dir;
    const QString name = QString::fromStdString(dir.Path()) + "/p.ini";
    WriteBytes(name, "[S]\nkeep=1\n");
    // Owner write only: the file can be changed but not read.
    QFile::setPermissions(name, QFileDevice::WriteOwner);
    const auto check = [&] {
        // This ASSERT leaves only the lambda, so if this user can still read the file, the rest of
        // the check is skipped.
        ASSERT_FALSE(QFile(name).open(QIODevice::ReadOnly))
            << "permissions do not stop this user from reading";
        EXPECT_EQ(TIniFile(name).ReadString("S", "keep", "dflt"), "dflt");
        // TIniFile refuses to write a file it could not read, rather than replacing it with just
        // the new key.
        EXPECT_THROW(TIniFile(name).WriteString("S", "other", "2"), EFOpenError);
        TMemIniFile mem(name);
        mem.WriteString("S", "other", "2");
        EXPECT_THROW(mem.UpdateFile(), EFOpenError);
    };
    EXPECT_TRUE(brx::test::RunUnprivileged(check));
    // Read permission is given back so the test can confirm the original bytes are still there.
    QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReadBytes(name), QByteArray("[S]\nkeep=1\n"));
}

TEST(IniFiles, AFolderThatCannotHoldTheFileRaisesCreateError) {
    QTemporaryDir dir;
    // "plain" is a file, so it cannot be the folder holding x.ini.
    WriteBytes(dir.filePath("plain"), "x");
    const QString name = dir.filePath("plain/x.ini");
    for (bool mem : {true, false}) {
        auto ini = Make(mem, name);
        try {
            ini->WriteString("S", "k", "v");
            ini->UpdateFile();
            FAIL() << "no exception";
        } catch (const EFCreateError& e) {
            EXPECT_TRUE(e.Message().contains(name)) << e.what();
        }
    }
}

TEST(Folders, ProgramFolderCanBeRedirectedForTests) {
    const QString real = QCoreApplication::applicationDirPath();
    EXPECT_EQ(ProgramFolder(), real);
    // The trailing slash is dropped, as ProgramFolder never ends with one.
    SetProgramFolderForTests("/tmp/somewhere/");
    EXPECT_EQ(ProgramFolder(), "/tmp/somewhere");
    // An empty path undoes the redirect.
    SetProgramFolderForTests("");
    EXPECT_EQ(ProgramFolder(), real);
    EXPECT_FALSE(ProgramFolder().endsWith('/'));
    EXPECT_FALSE(TempFolder().isEmpty());
}

TEST(Folders, ApplicationDataIsTheXdgConfigFolder) {
    QTemporaryDir dir;
    // qgetenv gives a null array when the variable is unset, which tells the restore below to
    // unset it rather than set it empty.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(ApplicationDataFolder(), dir.path());
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}
