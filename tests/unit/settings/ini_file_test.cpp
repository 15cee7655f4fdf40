/*
 * Specifies IniFile by its effect on real files. Tables of file contents check how strings and
 * integers are read and how a single write edits the file. Separate tests then cover erasing,
 * listing, failures, file modes and batches. Each test writes its starting bytes through the
 * fixture and compares exact bytes afterwards, so line endings, the spelling of names and
 * untouched lines are all checked. Outside a batch every write rewrites the file at once and other
 * IniFile objects on the same path see it; inside a Batch edits stay in memory until commit, and
 * the last test checks that both routes give the same reads and bytes.
 */
#include "model/settings/ini_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "model/core/error.h"
#include "settings_test_folder.h"

namespace pictaro {
namespace {

using testing::ReadBytes;
using testing::SettingsFolder;
using testing::WriteBytes;

class IniFileTest : public ::testing::Test {
 protected:
  // Every test in the fixture works on this one file in its own temporary folder.
  std::string Path() const { return folder_.file("test.ini"); }
  // The bytes are written first, so the IniFile is built on a file that already exists.
  IniFile With(const std::string& content) {
    WriteBytes(Path(), content);
    return IniFile(Path());
  }
  SettingsFolder folder_;
};

// ---------------------------------------------------------------------------------------------
// Reading strings

struct ReadCase {
  const char* name;
  std::string content;
  const char* section;
  const char* key;
  // The default "DEF" tells a missing key apart from an empty value.
  const char* expected;  // with default "DEF"
};

class IniReadTest : public IniFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniReadTest, ReadsLikeThePrivateProfileFunctions) {
  const ReadCase& c = GetParam();
  IniFile ini = With(c.content);
  EXPECT_EQ(ini.readString(c.section, c.key, "DEF"), c.expected);
}

// The rows fix these rules. CR, LF and CRLF each end a line, and LF followed by CR counts as two
// lines. Section and key names match without case and with blanks and tabs trimmed. One matching
// outer pair of quotes is stripped. A line starting with ';' after blanks is a comment. Lines
// before the first header belong to no section. The first duplicate key or section wins, and a
// later section of the same name is never searched. BadBytes passes its length, 19, because the
// content holds a NUL that would otherwise end the string.
INSTANTIATE_TEST_SUITE_P(
    Table, IniReadTest,
    ::testing::Values(
        ReadCase{"CrLf", "[a]\r\nk=v\r\n", "a", "k", "v"},
        ReadCase{"LfOnly", "[a]\nk=v\nz=1\n", "a", "k", "v"},
        ReadCase{"CrOnly", "[a]\rk=v\rz=1\r", "a", "k", "v"},
        ReadCase{"Mixed", "[a]\r\nx=1\ny=2\rk=v\r\n[b]\nk=w", "b", "k", "w"},
        ReadCase{"MixedMiddle", "[a]\r\nx=1\ny=2\rk=v\r\n[b]\nk=w", "a", "y", "2"},
        ReadCase{"NoFinalNewline", "[a]\r\nk=v", "a", "k", "v"},
        ReadCase{"LfThenCrIsTwoLines", "[a]\n\rk=v", "a", "k", "v"},
        ReadCase{"SectionCase", "[Main]\r\nk=v\r\n", "MAIN", "k", "v"},
        ReadCase{"KeyCase", "[a]\r\nLastId=7\r\n", "a", "LASTID", "7"},
        ReadCase{"BlanksAroundEverything", "  [ a ] \t\r\n \t k \t=\t v w \t\r\n", "a", "k",
                 "v w"},
        ReadCase{"DoubleQuotes", "[a]\r\nk=\"  v  \"\r\n", "a", "k", "  v  "},
        ReadCase{"SingleQuotes", "[a]\r\nk='v'\r\n", "a", "k", "v"},
        ReadCase{"OnlyOnePairStripped", "[a]\r\nk=\"\"v\"\"\r\n", "a", "k", "\"v\""},
        ReadCase{"MismatchedQuotesKept", "[a]\r\nk=\"v'\r\n", "a", "k", "\"v'"},
        ReadCase{"LoneQuoteKept", "[a]\r\nk=\"\r\n", "a", "k", "\""},
        ReadCase{"QuoteInsideKept", "[a]\r\nk=a\"b\r\n", "a", "k", "a\"b"},
        ReadCase{"EmptyQuotes", "[a]\r\nk=\"\"\r\n", "a", "k", ""},
        ReadCase{"EmptyValueIsNotDefault", "[a]\r\nk=\r\n", "a", "k", ""},
        ReadCase{"EqualsInValue", "[a]\r\nk=x=y\r\n", "a", "k", "x=y"},
        ReadCase{"CommentedKey", "[a]\r\n;k=v\r\n", "a", "k", "DEF"},
        ReadCase{"IndentedComment", "[a]\r\n  ;k=v\r\nk=w\r\n", "a", "k", "w"},
        ReadCase{"CommentedSection", ";[b]\r\nk=v\r\n", "b", "k", "DEF"},
        ReadCase{"KeyBeforeAnySection", "k=v\r\n[a]\r\n", "a", "k", "DEF"},
        ReadCase{"DuplicateKeyFirstWins", "[a]\r\nk=1\r\nK=2\r\n", "a", "k", "1"},
        ReadCase{"DuplicateSectionFirstWins", "[a]\r\nk=1\r\n[A]\r\nk=2\r\n", "a", "k", "1"},
        ReadCase{"DuplicateSectionSecondIsNotRead", "[a]\r\nk=1\r\n[a]\r\nj=2\r\n", "a", "j",
                 "DEF"},
        ReadCase{"KeyOfOtherSection", "[a]\r\nk=1\r\n[b]\r\nj=2\r\n", "a", "j", "DEF"},
        ReadCase{"MissingSection", "[a]\r\nk=1\r\n", "b", "k", "DEF"},
        ReadCase{"LineWithoutEqualsIgnored", "[a]\r\nk\r\nk=v\r\n", "a", "k", "v"},
        ReadCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF[a]\r\nk=v\r\n", "a", "k", "v"},
        ReadCase{"BracketWithoutCloseIsNoSection", "[a]\r\n[b\r\nk=v\r\n", "a", "k", "v"},
        ReadCase{"EmptyFile", "", "a", "k", "DEF"},
        ReadCase{"BadBytes", std::string("[a]\r\n\x01\xff\0zz\r\nk=\xfe\x01v\r\n", 19), "a",
                 "k", "\xfe\x01v"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST_F(IniFileTest, BadBytesKeepTheirNulCharacters) {
  // The explicit length 12 keeps the NUL in the file, and the value read back keeps it too.
  IniFile ini = With(std::string("[a]\r\nk=x\0y\r\n", 12));
  EXPECT_EQ(ini.readString("a", "k", ""), std::string("x\0y", 3));
}

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndIsNotCreated) {
  IniFile ini(folder_.file("none.ini"));
  EXPECT_EQ(ini.readString("a", "k", "d"), "d");
  EXPECT_EQ(ini.readInteger("a", "k", 4), 4);
  EXPECT_TRUE(ini.sections().empty());
  EXPECT_TRUE(ini.keys("a").empty());
  EXPECT_FALSE(ini.sectionExists("a"));
  EXPECT_FALSE(ini.valueExists("a", "k"));
  // Even erasing must not create the missing file, as the stat below checks.
  ini.eraseSection("a");
  struct stat st {};
  EXPECT_NE(::stat(ini.path().c_str(), &st), 0);
}

TEST_F(IniFileTest, FolderInsteadOfFileReadsAsEmpty) {
  // A folder in place of a file reads as empty rather than throwing.
  IniFile ini(folder_.folder());
  EXPECT_EQ(ini.readString("a", "k", "d"), "d");
}

TEST_F(IniFileTest, StringsAreReadUpTo2047Characters) {
  // The 3000 'x' come back cut to the first 2047; a quoted 2047-character value comes back whole
  // without its quotes.
  IniFile ini = With("[a]\r\nk=" + std::string(3000, 'x') + "\r\nq=\"" + std::string(2047, 'y') +
                     "\"\r\n");
  EXPECT_EQ(ini.readString("a", "k", ""), std::string(2047, 'x'));
  EXPECT_EQ(ini.readString("a", "q", ""), std::string(2047, 'y'));
}

// ---------------------------------------------------------------------------------------------
// Reading integers and booleans

struct IntegerCase {
  const char* text;
  // -77 marks every case where the text is rejected and the default returned.
  int expected;  // with default -77
};

class IniIntegerTest : public IniFileTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IniIntegerTest, DecimalOrHexElseDefault) {
  IniFile ini = With(std::string("[a]\r\nk=") + GetParam().text + "\r\n");
  EXPECT_EQ(ini.readInteger("a", "k", -77), GetParam().expected) << GetParam().text;
}

// Decimal takes one optional sign; hex takes 0x or 0X with no sign and is read as 32 unsigned
// bits. So 0xFFFFFFFF, which is 4294967295, comes back as -1, while 0x100000000 needs 33 bits and
// is rejected. Leading zeros after 0x are allowed. Trailing text, decimals outside int, and
// floating forms give the default. Surrounding blanks and one pair of quotes are removed first, as
// in readString.
INSTANTIATE_TEST_SUITE_P(
    Table, IniIntegerTest,
    ::testing::Values(IntegerCase{"5", 5}, IntegerCase{"-5", -5}, IntegerCase{"+5", 5},
                      IntegerCase{"007", 7}, IntegerCase{"  12  ", 12}, IntegerCase{"0x10", 16},
                      IntegerCase{"0X1f", 31}, IntegerCase{"0xFFFFFFFF", -1},
                      IntegerCase{"0x7fffffff", 2147483647}, IntegerCase{"0x000000010", 16},
                      IntegerCase{"0x100000000", -77}, IntegerCase{"0x", -77},
                      IntegerCase{"0xg", -77}, IntegerCase{"-0x10", -77},
                      IntegerCase{"0x-1", -77}, IntegerCase{"$10", -77},
                      IntegerCase{"ten", -77}, IntegerCase{"5a", -77}, IntegerCase{"5 5", -77},
                      IntegerCase{"1e3", -77}, IntegerCase{"", -77}, IntegerCase{"-", -77},
                      IntegerCase{"+", -77}, IntegerCase{"+-5", -77}, IntegerCase{"--5", -77},
                      IntegerCase{"2147483647", 2147483647}, IntegerCase{"2147483648", -77},
                      IntegerCase{"-2147483648", -2147483647 - 1},
                      IntegerCase{"-2147483649", -77}, IntegerCase{"\"42\"", 42},
                      IntegerCase{"'0x20'", 32}, IntegerCase{"4.5", -77}));

TEST_F(IniFileTest, BooleansAreIntegers) {
  // readBool is readInteger compared with zero: 5 and -1 are true, 0 and 0x0 false.
  IniFile ini = With("[a]\r\nt=5\r\nf=0\r\nn=yes\r\nh=0x0\r\nm=-1\r\n");
  EXPECT_TRUE(ini.readBool("a", "t", false));
  EXPECT_FALSE(ini.readBool("a", "f", true));
  // "yes" is not an integer, so each call returns its own default.
  EXPECT_TRUE(ini.readBool("a", "n", true));
  EXPECT_FALSE(ini.readBool("a", "n", false));
  EXPECT_FALSE(ini.readBool("a", "h", true));
  EXPECT_TRUE(ini.readBool("a", "m", false));
  EXPECT_TRUE(ini.readBool("a", "missing", true));
  ini.writeBool("a", "w", true);
  ini.writeBool("a", "x", false);
  // writeBool stores 1 or 0, which readBool reads back the same way.
  EXPECT_EQ(ini.readString("a", "w", ""), "1");
  EXPECT_EQ(ini.readString("a", "x", ""), "0");
}

// ---------------------------------------------------------------------------------------------
// Writing

struct WriteCase {
  const char* name;
  std::string before;  // "<none>" for a missing file
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

class IniWriteTest : public IniFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(IniWriteTest, EditsTheFileInPlace) {
  const WriteCase& c = GetParam();
  if (c.before != "<none>") WriteBytes(Path(), c.before);
  IniFile ini(Path());
  ini.writeString(c.section, c.key, c.value);
  EXPECT_EQ(ReadBytes(Path()), c.after);
  // A read after the write must return what was written, whatever the layout.
  EXPECT_EQ(ini.readString(c.section, c.key, "DEF"), c.value);
}

// An existing key is replaced in place, keeping the file's spelling of the section and key names
// but dropping blanks. A new key goes after the section's last key line, ahead of trailing blank
// and comment lines, or right after the header when there is none. A new section is appended at
// the end. New lines take the file's line ending, with CRLF for a new file. Lines that are not
// rewritten keep their own endings. A missing final line end is added before appending. The byte
// order mark and unknown lines stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Table, IniWriteTest,
    ::testing::Values(
        WriteCase{"CreatesFileWithCrLf", "<none>", "main", "LastId", "2",
                  "[main]\r\nLastId=2\r\n"},
        WriteCase{"EmptyFile", "", "main", "LastId", "2", "[main]\r\nLastId=2\r\n"},
        WriteCase{"ReplacesInPlaceKeepingSpelling", "[Main]\r\nLastID=1\r\nother=2\r\n", "main",
                  "lastid", "5", "[Main]\r\nLastID=5\r\nother=2\r\n"},
        WriteCase{"ReplacesBlankedKey", "[a]\r\n  k  =  old  \r\n", "a", "k", "new",
                  "[a]\r\nk=new\r\n"},
        WriteCase{"ReplacesFirstDuplicateKey", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "3",
                  "[a]\r\nk=3\r\nk=2\r\n"},
        WriteCase{"WritesFirstDuplicateSection", "[a]\r\nk=1\r\n[a]\r\nj=2\r\n", "a", "j", "3",
                  "[a]\r\nk=1\r\nj=3\r\n[a]\r\nj=2\r\n"},
        WriteCase{"AppendsKeyAfterLastKeyLine",
                  "[a]\r\nk=1\r\n;note\r\nj=2\r\n\r\n; about b\r\n[b]\r\nx=1\r\n", "a", "n", "9",
                  "[a]\r\nk=1\r\n;note\r\nj=2\r\nn=9\r\n\r\n; about b\r\n[b]\r\nx=1\r\n"},
        WriteCase{"AppendsKeyToSectionWithoutKeys", "[a]\r\n\r\n[b]\r\nx=1\r\n", "a", "n", "9",
                  "[a]\r\nn=9\r\n\r\n[b]\r\nx=1\r\n"},
        WriteCase{"AppendsKeyToLastSectionWithoutFinalNewline", "[a]\r\nk=1", "a", "n", "9",
                  "[a]\r\nk=1\r\nn=9\r\n"},
        WriteCase{"AppendsSectionAtEnd", "[a]\r\nk=1\r\n", "b", "n", "9",
                  "[a]\r\nk=1\r\n[b]\r\nn=9\r\n"},
        WriteCase{"AppendsSectionAfterMissingFinalNewline", "[a]\r\nk=1", "b", "n", "9",
                  "[a]\r\nk=1\r\n[b]\r\nn=9\r\n"},
        WriteCase{"NewLinesFollowLfFile", "[a]\nk=1\n", "b", "n", "9", "[a]\nk=1\n[b]\nn=9\n"},
        WriteCase{"NewLinesFollowCrFile", "[a]\rk=1", "a", "n", "9", "[a]\rk=1\rn=9\r"},
        WriteCase{"KeepsOtherLineEndsOfMixedFile", "[a]\nk=1\r\nj=2\r", "a", "k", "3",
                  "[a]\nk=3\r\nj=2\r"},
        WriteCase{"CommentedKeyIsNotReplaced", "[a]\r\nj=1\r\n;k=1\r\n", "a", "k", "3",
                  "[a]\r\nj=1\r\nk=3\r\n;k=1\r\n"},
        WriteCase{"FirstKeyGoesRightAfterTheHeader", "[a]\r\n;about a\r\n", "a", "k", "3",
                  "[a]\r\nk=3\r\n;about a\r\n"},
        WriteCase{"KeepsByteOrderMark", "\xEF\xBB\xBF[a]\r\n", "a", "k", "v",
                  "\xEF\xBB\xBF[a]\r\nk=v\r\n"},
        WriteCase{"EmptyValue", "[a]\r\nk=1\r\n", "a", "k", "", "[a]\r\nk=\r\n"},
        WriteCase{"KeepsUnknownLines", "junk\r\n[a]\r\n???\r\nk=1\r\n", "a", "k", "2",
                  "junk\r\n[a]\r\n???\r\nk=2\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

TEST_F(IniFileTest, LineBreaksInValuesBecomeSpaces) {
  IniFile ini(Path());
  ini.writeString("a", "k", "one\r\ntwo\nthree");
  // Each CR and each LF becomes one space, so "\r\n" gives two: "one\r\ntwo\nthree" becomes "one
  // two three".
  EXPECT_EQ(ReadBytes(Path()), "[a]\r\nk=one  two three\r\n");
}

TEST_F(IniFileTest, IntegersAreWrittenInDecimal) {
  IniFile ini(Path());
  ini.writeInteger("a", "k", -17);
  ini.writeInteger("a", "j", 0x7fffffff);
  // The largest int, 0x7fffffff, is written as its decimal 2147483647.
  EXPECT_EQ(ReadBytes(Path()), "[a]\r\nk=-17\r\nj=2147483647\r\n");
}

TEST_F(IniFileTest, EraseSectionRemovesItWithItsKeysOnly) {
  IniFile ini = With("[a]\r\nk=1\r\n[B]\r\nx=2\r\n; trailing\r\n[c]\r\ny=3\r\n[b]\r\nz=4\r\n");
  // Removes the first case-insensitive match, [B], with every line up to the next header, ";
  // trailing" included; the later [b] stays.
  ini.eraseSection("b");
  EXPECT_EQ(ReadBytes(Path()), "[a]\r\nk=1\r\n[c]\r\ny=3\r\n[b]\r\nz=4\r\n");
  ini.eraseSection("nothing");
  EXPECT_EQ(ReadBytes(Path()), "[a]\r\nk=1\r\n[c]\r\ny=3\r\n[b]\r\nz=4\r\n");
  // Now the remaining [b] is the first match; once every section is erased the file is left empty,
  // not deleted.
  ini.eraseSection("b");
  ini.eraseSection("c");
  ini.eraseSection("a");
  EXPECT_EQ(ReadBytes(Path()), "");
}

TEST_F(IniFileTest, SectionsAndKeysEnumerateInFileOrder) {
  IniFile ini = With("[main]\r\n[5]\r\nName=x\r\n;c=1\r\nother = 2\r\n[2]\r\n[ 5 ]\r\nq=1\r\n");
  // Duplicate names are listed each time, with blanks trimmed: "[ 5 ]" gives "5".
  EXPECT_EQ(ini.sections(), (std::vector<std::string>{"main", "5", "2", "5"}));
  // Keys come only from the first [5], skipping the commented "c".
  EXPECT_EQ(ini.keys("5"), (std::vector<std::string>{"Name", "other"}));
  EXPECT_TRUE(ini.sectionExists("MAIN"));
  EXPECT_TRUE(ini.valueExists(" 5\t", " other "));  // blanks around asked names count neither
  EXPECT_TRUE(ini.valueExists("5", "name"));
  // "q" sits in the second [5], which is never searched.
  EXPECT_FALSE(ini.valueExists("5", "q"));
  EXPECT_FALSE(ini.valueExists("5", "c"));
}

TEST_F(IniFileTest, FailedWriteSaysUnableToWriteAndCreatesNothing) {
  // The folder does not exist, so the write fails with ENOENT and no file is made.
  const std::string path = folder_.file("missing-folder/x.ini");
  IniFile ini(path);
  try {
    ini.writeString("a", "k", "v");
    FAIL() << "no error";
  } catch (const FileError& e) {
    // The reason why follows the path: here the folder is missing.
    const std::string text = e.what();
    EXPECT_EQ(text.rfind("Unable to write to " + path + ": ", 0), 0u) << text;
    EXPECT_NE(text.find(std::strerror(ENOENT)), std::string::npos) << text;
  }
  EXPECT_THROW(ini.writeInteger("a", "k", 1), FileError);
}

TEST_F(IniFileTest, EveryWriteReachesTheFileAtOnce) {
  IniFile writer(Path());
  IniFile reader(Path());
  writer.writeInteger("a", "k", 1);
  // The reader caches nothing, so each write is visible to it at once.
  EXPECT_EQ(reader.readInteger("a", "k", 0), 1);
  writer.writeInteger("a", "k", 2);
  EXPECT_EQ(reader.readInteger("a", "k", 0), 2);
}

TEST_F(IniFileTest, KeepsTheFileModeOnRewrite) {
  IniFile ini = With("[a]\r\n");
  ::chmod(Path().c_str(), 0600);
  ini.writeString("a", "k", "v");
  struct stat st {};
  ASSERT_EQ(::stat(Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// ---------------------------------------------------------------------------------------------
// Batches

TEST_F(IniFileTest, BatchWritesOnceOnCommitAndReadsItsOwnWrites) {
  IniFile ini = With("[a]\r\nk=1\r\n");
  IniFile other(Path());
  {
    // While the batch lives, reads through `ini` see its in-memory edits, but `other` still reads
    // the file.
    IniFile::Batch batch(ini);
    ini.writeInteger("a", "k", 2);
    ini.writeString("b", "x", "y");
    EXPECT_EQ(ini.readInteger("a", "k", 0), 2);
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(other.readInteger("a", "k", 0), 1);  // nothing written yet
    EXPECT_EQ(ReadBytes(Path()), "[a]\r\nk=1\r\n");
    // Commit writes both edits in one rewrite.
    batch.commit();
    EXPECT_EQ(ReadBytes(Path()), "[a]\r\nk=2\r\n[b]\r\nx=y\r\n");
  }
  EXPECT_EQ(other.readString("b", "x", ""), "y");
}

TEST_F(IniFileTest, BatchWithoutCommitLeavesTheFileAsItWas) {
  IniFile ini = With("[a]\r\nk=1\r\n");
  try {
    // The batch dies on the exception without commit, so its edits are dropped and `ini` reads the
    // file again.
    IniFile::Batch batch(ini);
    ini.writeInteger("a", "k", 2);
    ini.eraseSection("a");
    throw std::runtime_error("editor failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ReadBytes(Path()), "[a]\r\nk=1\r\n");
  EXPECT_EQ(ini.readInteger("a", "k", 0), 1);
  // After the batch ends, each write goes to the file at once again.
  ini.writeInteger("a", "k", 3);  // back to writing at once
  EXPECT_EQ(ReadBytes(Path()), "[a]\r\nk=3\r\n");
}

TEST_F(IniFileTest, NestedBatchJoinsTheOuterOne) {
  IniFile ini(Path());
  IniFile::Batch outer(ini);
  {
    IniFile::Batch inner(ini);
    ini.writeInteger("a", "k", 1);
    // The inner commit writes nothing; only the outer batch's commit reaches the file.
    inner.commit();
  }
  EXPECT_EQ(ReadBytes(Path()), "");  // not even created
  EXPECT_EQ(ini.readInteger("a", "k", 0), 1);
  outer.commit();
  EXPECT_EQ(ReadBytes(Path()), "[a]\r\nk=1\r\n");
}

TEST_F(IniFileTest, FailedBatchCommitThrowsAndCanBeRetried) {
  const std::string folder = folder_.file("later");
  IniFile ini(folder + "/x.ini");
  IniFile::Batch batch(ini);
  ini.writeInteger("a", "k", 1);
  // The failed commit keeps the pending edits, so a retry after creating the folder writes them.
  EXPECT_THROW(batch.commit(), FileError);
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  batch.commit();
  EXPECT_EQ(ReadBytes(folder + "/x.ini"), "[a]\r\nk=1\r\n");
}

TEST_F(IniFileTest, ReadOnlyBatchNeverWrites) {
  IniFile ini(Path());
  {
    IniFile::Batch batch(ini);
    EXPECT_EQ(ini.readInteger("a", "k", 3), 3);
    // With nothing edited, commit leaves the missing file uncreated.
    batch.commit();
  }
  struct stat st {};
  EXPECT_NE(::stat(Path().c_str(), &st), 0);
}

// Inside a batch the sections are found through an index of the one in-memory copy; edits that
// move lines (a key put into an earlier section, a section erased, one appended, a name that
// comes twice) must leave every later look-up where a fresh read of the file would look.
TEST_F(IniFileTest, BatchFindsSectionsAsAFreshReadDoesAfterLinesMove) {
  const std::string start = "[a]\r\nk=1\r\n[B]\r\nx=1\r\n[c]\r\ny=1\r\n[b]\r\nz=1\r\n";
  // The same edit sequence runs twice, writing at once and then in a batch, and records each
  // look-up.
  const auto edit = [](IniFile& ini, std::vector<std::string>& seen) {
    const auto look = [&] {
      // Each entry joins x, y and n, with "-" for missing; before any edit the four sections give
      // "---", "1--", "-1-" and "---".
      for (const char* section : {"a", "b", "c", "d"}) {
        seen.push_back(ini.readString(section, "x", "-") + ini.readString(section, "y", "-") +
                       ini.readString(section, "n", "-"));
      }
    };
    look();
    ini.writeString("a", "n", "1");  // lines below "a" move down
    look();
    ini.writeString("c", "n", "2");
    ini.writeString("d", "x", "3");  // appended at the end
    look();
    ini.eraseSection("B");  // the first "b" goes; the second one is found now
    look();
    ini.writeString("b", "n", "4");
    // "D" matches the appended [d] without case, so y joins it rather than starting a new section.
    ini.writeString("D", "y", "5");
    look();
  };
  std::vector<std::string> atOnce, batched;
  {
    IniFile ini = With(start);
    edit(ini, atOnce);
  }
  const std::string written = ReadBytes(Path());
  IniFile ini = With(start);
  IniFile::Batch batch(ini);
  edit(ini, batched);
  batch.commit();
  EXPECT_EQ(batched, atOnce);
  // Both routes must also leave identical bytes.
  EXPECT_EQ(ReadBytes(Path()), written);
  // [B] is gone, n=4 went to the later [b], and [d] sits at the end with x before y.
  EXPECT_EQ(written, "[a]\r\nk=1\r\nn=1\r\n[c]\r\ny=1\r\nn=2\r\n[b]\r\nz=1\r\nn=4\r\n"
                     "[d]\r\nx=3\r\ny=5\r\n");
}

}  // namespace
}  // namespace pictaro
