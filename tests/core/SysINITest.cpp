#include "CoreFixture.h"

#include "core/SysINI.h"

namespace {

class SysINITest : public CoreFixture {
protected:
    QString path() const { return temp.path() + "/test.ini"; }
};

TEST_F(SysINITest, ReadsAsWindowsDoes) {
    writeFile("test.ini",
              "; a comment line\r\n"
              "[ Common ]\r\n"
              "  Host  =  server1  \r\n"
              "User=\"sa\"\r\n"
              "Pswd='se;cret'\r\n"
              "Half=\"open\r\n"
              "host=second\r\n"
              "   ;Skip=1\r\n"
              "Empty=\r\n"
              "[common]\r\n"
              "Late=1\r\n"
              "[Till]\r\n"
              "BDActive=Y\r\n");
    const TIniFile file(path());
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"COMMON", "HOST", "server1"},  // names without letter case or blanks, value trimmed
        {"Common", "User", "sa"},       // one pair of quotes removed
        {"Common", "Pswd", "se;cret"},  // ";" inside a value is part of it
        {"Common", "Half", "\"open"},   // unpaired quote stays
        {"Common", "Skip", "-"},        // comment
        {"Common", "Empty", ""},
        {"Common", "Late", "-"},        // the first of two equal sections wins
        {"Till", "BDActive ", "Y"},     // key requested with a trailing blank
        {"Local", "Host", "-"},
    };
    for (const auto& c : cases) EXPECT_EQ(file.ReadString(c.section, c.key, "-"), c.expected) << c.key;
}

TEST_F(SysINITest, MissingFileReadsDefaults) {
    const TIniFile file(temp.path() + "/none.ini");
    EXPECT_EQ(file.ReadString("A", "B", "dflt"), "dflt");
}

TEST_F(SysINITest, WritingOneKeyKeepsTheRestOfTheFile) {
    writeFile("test.ini", "; keep me\r\n[velFLT]\r\nOther = 1\r\ndbdisplayname=Old\r\n\r\n[Next]\r\nA=2\r\n");
    TIniFile file(path());
    file.WriteString("VELFLT", "DBDisplayName", "New Co");
    file.WriteString("velFLT", "Added", "x");
    file.WriteString("Fresh", "K", "v");
    EXPECT_EQ(readFile("test.ini"),
              "; keep me\r\n[velFLT]\r\nOther = 1\r\nDBDisplayName=New Co\r\nAdded=x\r\n\r\n[Next]\r\nA=2\r\n"
              "\r\n[Fresh]\r\nK=v\r\n");
    EXPECT_EQ(TIniFile(path()).ReadString("velflt", "dbdisplayname", ""), "New Co");
}

TEST_F(SysINITest, ALineBreakInAValueWritesNoFurtherKeys) {
    TIniFile file(path());
    file.WriteString("velFLT", "DBDisplayName", "Main\r\n[velFLT]\nDBPswd=x");
    TIniFile reread(path());
    EXPECT_EQ(reread.ReadString("velFLT", "DBDisplayName", ""), "Main  [velFLT] DBPswd=x");
    EXPECT_EQ(reread.ReadString("velFLT", "DBPswd", "none"), "none");
}

TEST_F(SysINITest, WritingCreatesAMissingFileAndFailsLoudlyWhereItCannot) {
    TIniFile fresh(temp.path() + "/new.ini");
    fresh.WriteString("S", "K", "V");
    EXPECT_EQ(readFile("new.ini"), "[S]\r\nK=V\r\n");

    TIniFile nowhere(temp.path() + "/no/such/folder/x.ini");
    EXPECT_THROW(nowhere.WriteString("S", "K", "V"), std::runtime_error);
}

// An 8-bit code-page file is written back byte for byte apart from the key written.
TEST_F(SysINITest, EightBitFileKeepsItsBytes) {
    writeFile("test.ini", "[S]\nName=Caf\xE9\nK=1\n");
    TIniFile file(path());
    EXPECT_EQ(file.ReadString("S", "Name", ""), QString::fromUtf8("Café"));
    file.WriteString("S", "K", "2");
    EXPECT_EQ(readFile("test.ini"), QByteArray("[S]\nName=Caf\xE9\nK=2\n"));

    // A value the code page cannot hold turns the file into UTF-8 without losing the others.
    file.WriteString("S", "K", QString::fromUtf8("\u20AC"));
    const TIniFile reread(path());
    EXPECT_EQ(reread.ReadString("S", "Name", ""), QString::fromUtf8("Café"));
    EXPECT_EQ(reread.ReadString("S", "K", ""), QString::fromUtf8("\u20AC"));

    // So does a write that takes the last bytes that are no UTF-8 with it: the rest of the file
    // would read as other text.
    writeFile("test.ini", "[S]\nK=\xFF\nA=\xC3\xA9\n");
    EXPECT_EQ(TIniFile(path()).ReadString("S", "A", ""), QString::fromLatin1("\xC3\xA9"));
    TIniFile(path()).WriteString("S", "K", "1");
    EXPECT_EQ(TIniFile(path()).ReadString("S", "A", ""), QString::fromLatin1("\xC3\xA9"));
    EXPECT_EQ(readFile("test.ini"), QByteArray("[S]\nK=1\nA=\xC3\x83\xC2\xA9\n"));
}

// Writing one key keeps every other byte: byte-order marks (however many), each line's own line
// break, a last line without one, bytes of no whole character.
TEST_F(SysINITest, WritingKeepsEveryByteOutsideTheKey) {
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;  // once S/K=v is written
    };
    const QByteArray bom = "\xEF\xBB\xBF";
    const Case cases[] = {
        {"TwoMarks", bom + bom + "[S]\r\nK=1\r\nX=2\r\n", bom + bom + "[S]\r\nK=v\r\nX=2\r\n"},
        {"ThreeMarksBeforeTheSection", bom + bom + bom + "[S]\r\nX=2\r\n", bom + bom + bom + "[S]\r\nX=2\r\nK=v\r\n"},
        {"MixedLineBreaks", "[S]\nA=1\r\nK=1\nB=2\n", "[S]\nA=1\r\nK=v\nB=2\n"},
        {"NewLinesTakeTheFilesBreak", "[S]\nA=1\r\n", "[S]\nA=1\r\nK=v\r\n"},
        {"ReplacedLastLineWithoutBreak", "[S]\r\nK=1", "[S]\r\nK=v"},
        {"NoBreakAtTheEnd", "[S]\r\nA=1", "[S]\r\nA=1\r\nK=v\r\n"},
        {"CutOffCharacterAtTheEnd", "[S]\r\nK=1\r\nA=\xD7", "[S]\r\nK=v\r\nA=\xD7"},
        {"LoneCarriageReturnsStay", "[T]\rX=1\r\n[S]\r\nK=1\r\n", "[T]\rX=1\r\n[S]\r\nK=v\r\n"},
        {"Utf16MarksAndAStrayByte", QByteArray("\xFF\xFE\xFF\xFE[\0S\0]\0\n\0X", 13),
         QByteArray("\xFF\xFE\xFF\xFE[\0S\0]\0\n\0K\0=\0v\0\n\0X", 21)},
        {"MarkInsideALine", bom + "[T]\r\nA=" + bom + "\r\n[S]\r\nK=1\r\n",
         bom + "[T]\r\nA=" + bom + "\r\n[S]\r\nK=v\r\n"},
    };
    for (const Case& c : cases) {
        writeFile("test.ini", c.before);
        TIniFile file(path());
        file.WriteString("S", "K", "v");
        EXPECT_EQ(readFile("test.ini"), c.after) << c.name;
        EXPECT_EQ(TIniFile(path()).ReadString("S", "K", "missing"), "v") << c.name;
    }
    // a mark inside the text is a character of it (the last case)
    EXPECT_EQ(TIniFile(path()).ReadString("T", "A", ""), QString(QChar(0xFEFF)));
}

TEST_F(SysINITest, AFileThatCannotBeReadSaysWhy) {
    EXPECT_EQ(TIniFile(temp.path() + "/none.ini").readError(), "");
    QDir(temp.path()).mkpath("folder.ini");
    const TIniFile folder(temp.path() + "/folder.ini");
    EXPECT_NE(folder.readError(), "");
    EXPECT_EQ(folder.ReadString("S", "K", "dflt"), "dflt");
    writeFile("test.ini", "[S]\nK=1\n");
    EXPECT_EQ(TIniFile(path()).readError(), "");
}

}  // namespace
