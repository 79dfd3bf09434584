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

void WriteBytes(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadBytes(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Items(const TStringList& l) {
    QStringList r;
    for (int i = 0; i < l.Count(); ++i)
        r << l.Strings(i);
    return r;
}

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
        EXPECT_EQ(ini->ReadString("FIRST", "key1", "?"), "value one") << mem;
        EXPECT_EQ(ini->ReadString("second", "X", "?"), "1");
        EXPECT_EQ(ini->ReadString("First", "missing", "dflt"), "dflt");
        EXPECT_EQ(ini->ReadString("Nowhere", "x", "dflt"), "dflt");
        EXPECT_EQ(ini->ReadString("First", "; about key2", "none"), "none");
        // The profile routines drop the quotes around a value; the in-memory file keeps them.
        EXPECT_EQ(ini->ReadString("Second", "quoted", ""), mem ? "\"a b\"" : "a b");
        TStringList l;
        ini->ReadSections(&l);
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
        ini->WriteString("first", "KEY2", "new");
        ini->WriteString("Third", "a", " b ");
        ini->WriteInteger("second", "n", -7);
        ini->DeleteKey("SECOND", "quoted");
        ini->EraseSection("empty");
        ini->UpdateFile();
        EXPECT_EQ(ReadBytes(name).toStdString(), std::string("; settings\n"
                                                             "\n"
                                                             "[First]\n"
                                                             "  Key1 =  value one  \n"
                                                             "; about key2\n"
                                                             "key2=new\n"
                                                             "\n"
                                                             "[ Second ]\n"
                                                             "x=1\n"
                                                             "n=-7\n"
                                                             "\n"
                                                             "[Third]\n"
                                                             "a= b \n"
                                                             "\n"))
            << mem;
        EXPECT_EQ(ini->ReadString("third", "A", ""), "b");
        // Nothing but the file itself is left in the folder.
        EXPECT_EQ(QDir(dir.path()).entryList({mem ? "m.ini*" : "i.ini*"}, QDir::Files),
                  QStringList({name.section('/', -1)}));
    }
}

TEST(IniFiles, NumbersAndFlags) {
    QTemporaryDir dir;
    const QString name = dir.filePath("n.ini");
    WriteBytes(name, "[S]\nhex=0x1F\ndollar=$10\nbad=12a\nf=2.5\nt=-1\n");
    TMemIniFile ini(name);
    EXPECT_EQ(ini.ReadInteger("S", "hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("S", "dollar", 0), 16);
    EXPECT_EQ(ini.ReadInteger("S", "bad", 5), 5);
    EXPECT_EQ(ini.ReadInteger("S", "none", 6), 6);
    EXPECT_TRUE(ini.ReadBool("S", "t", false));
    EXPECT_TRUE(ini.ReadBool("S", "none", true));
    EXPECT_FALSE(ini.ReadBool("S", "bad", false));
    ini.WriteBool("S", "t", false);
    EXPECT_EQ(ini.ReadString("S", "t", ""), "0");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "bad", 1.25), 1.25);
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = '.';
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", 0), 2.5);
    FormatSettings = saved;
}

TEST(IniFiles, WriteThroughIsSeenByTheNextReader) {
    QTemporaryDir dir;
    const QString name = dir.filePath("sub/w.ini");
    QDir().mkpath(dir.filePath("sub"));
    TIniFile writer(name);
    EXPECT_EQ(writer.ReadString("S", "k", "none"), "none"); // missing file reads as empty
    writer.WriteString("S", "k", "v");
    EXPECT_EQ(TMemIniFile(name).ReadString("s", "K", ""), "v");

    TMemIniFile mem(name);
    mem.WriteString("S", "k2", "v2");
    EXPECT_EQ(TIniFile(name).ReadString("S", "k2", "not yet"), "not yet");
    mem.UpdateFile();
    EXPECT_EQ(TIniFile(name).ReadString("S", "k2", ""), "v2");
}

TEST(IniFiles, Utf8WithMarkAndOlderCodePageAreRead) {
    QTemporaryDir dir;
    WriteBytes(dir.filePath("u.ini"), "\xEF\xBB\xBF[Sec]\nk=\xC4\x83\n");
    WriteBytes(dir.filePath("c.ini"), "[Sec]\nk=\xE3\n");
    EXPECT_EQ(TMemIniFile(dir.filePath("u.ini")).ReadString("sec", "k", ""), QString::fromUtf8("\xC4\x83"));
    EXPECT_EQ(TIniFile(dir.filePath("c.ini")).ReadString("sec", "k", ""), QString::fromUtf8("\xC4\x83"));
    TMemIniFile rewrite(dir.filePath("c.ini"));
    rewrite.UpdateFile();
    EXPECT_EQ(ReadBytes(dir.filePath("c.ini")), QByteArray("[Sec]\nk=\xC4\x83\n\n"));
}

TEST(IniFiles, ReplacingTheFileLeavesTheOldOneWholeUntilTheNewIsComplete) {
    QTemporaryDir dir;
    const QString name = dir.filePath("r.ini"), old = dir.filePath("old.ini");
    WriteBytes(name, "[S]\nk=1\n");
    // A second name for the old file: written in place, it would change too.
    ASSERT_EQ(::link(QFile::encodeName(name).constData(), QFile::encodeName(old).constData()), 0);
    TIniFile(name).WriteString("S", "k", "2");
    EXPECT_EQ(ReadBytes(old), QByteArray("[S]\nk=1\n"));
    EXPECT_EQ(TIniFile(name).ReadString("S", "k", ""), "2");
}

TEST(IniFiles, AnUnreadableFileReadsEmptyButIsNeverOverwritten) {
    QTemporaryDir dir;
    const QString name = dir.filePath("d.ini");
    ASSERT_TRUE(QDir().mkdir(name)); // exists, cannot be read as a file
    for (bool mem : {true, false}) {
        auto ini = Make(mem, name);
        EXPECT_EQ(ini->ReadString("S", "k", "dflt"), "dflt");
        try {
            ini->WriteString("S", "k", "v");
            ini->UpdateFile();
            FAIL() << "no exception";
        } catch (const EFOpenError& e) {
            EXPECT_TRUE(e.Message().contains(name)) << e.what();
        }
    }
    EXPECT_TRUE(DirectoryExists(name));
}

TEST(IniFiles, AFileWithoutReadPermissionKeepsItsKeys) {
    const brx::test::UnprivilegedTempDir dir;
    const QString name = QString::fromStdString(dir.Path()) + "/p.ini";
    WriteBytes(name, "[S]\nkeep=1\n");
    QFile::setPermissions(name, QFileDevice::WriteOwner);
    EXPECT_TRUE(brx::test::RunUnprivileged([&] {
        ASSERT_FALSE(QFile(name).open(QIODevice::ReadOnly))
            << "permissions do not stop this user from reading";
        EXPECT_EQ(TIniFile(name).ReadString("S", "keep", "dflt"), "dflt");
        EXPECT_THROW(TIniFile(name).WriteString("S", "other", "2"), EFOpenError);
        TMemIniFile mem(name);
        mem.WriteString("S", "other", "2");
        EXPECT_THROW(mem.UpdateFile(), EFOpenError);
    }));
    QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReadBytes(name), QByteArray("[S]\nkeep=1\n"));
}

TEST(IniFiles, AFolderThatCannotHoldTheFileRaisesCreateError) {
    QTemporaryDir dir;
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
    SetProgramFolderForTests("/tmp/somewhere/");
    EXPECT_EQ(ProgramFolder(), "/tmp/somewhere");
    SetProgramFolderForTests("");
    EXPECT_EQ(ProgramFolder(), real);
    EXPECT_FALSE(ProgramFolder().endsWith('/'));
    EXPECT_FALSE(TempFolder().isEmpty());
}

TEST(Folders, ApplicationDataIsTheXdgConfigFolder) {
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(ApplicationDataFolder(), dir.path());
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}
