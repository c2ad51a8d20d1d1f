// SD files: records split at "$$$$" whatever their content, errors that name the record,
// and data items written so that they read back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "GraphMol/FileParsers/SDFile.h"
#include "GraphMol/SmilesParse/SmilesWrite.h"
#include "TestSupport/ParseHelpers.h"
#include "TzGeneral/types.h"

using namespace Vorlan;

namespace {

std::string record(const std::string &title, const std::string &symbol = "C") {
  return title + "\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                 "    0.0000    0.0000    0.0000 " + symbol + "   0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n";
}

// Every record of the text: its SMILES, or "!" and the error.
std::vector<std::string> readAll(const std::string &text, std::size_t *bytes = nullptr) {
  std::istringstream in(text);
  SDRecordReader reader(in);
  std::vector<std::string> out;
  SDRecord rec;
  while (reader.next(rec)) {
    // The try sits inside the loop, so a record that fails to parse leaves its error in the list
    // and reading goes on with the next. Other exception types escape and fail the test.
    try {
      out.push_back(MolToSmiles(*SDRecordToMol(rec)));
    } catch (const FileParseException &e) {
      out.push_back(std::string("!") + e.what());
    }
  }
  if (bytes) *bytes = reader.bytesRead();
  return out;
}

}  // namespace

TEST(SDFile, RecordsSplitAtEveryDollarLine) {
  const std::string text = record("one") + "$$$$\n" + record("two", "O") + "> <X>\n1\n\n$$$$\n" +
                           record("three", "N");  // the last "$$$$" is missing
  std::size_t bytes = 0;
  EXPECT_EQ(readAll(text, &bytes), (std::vector<std::string>{"C", "O", "N"}));
  // The count takes in the "$$$$" lines and the unterminated last record.
  EXPECT_EQ(bytes, text.size());
  // Windows line ends, and blank lines after the last record, which are no record.
  std::string crlf;
  for (char ch : record("one") + "$$$$\n" + record("two", "O") + "$$$$\n\n\n") {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  EXPECT_EQ(readAll(crlf), (std::vector<std::string>{"C", "O"}));
  EXPECT_TRUE(readAll("").empty());
}

TEST(SDFile, ABadRecordCostsOnlyItself) {
  // Two atoms are announced but one atom line follows.
  const std::string truncated = "broken\n\n\n  2  0  0  0  0  0  0  0  0  0999 V2000\n"
                                "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n";
  const std::string notANumber = "nan\n\n\n  x  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n";
  // Here the atom block is complete and just the "M  END" line is absent.
  const std::string noEnd = "open\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                            "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n";
  // Two "$$$$" lines in a row enclose an empty record, which is numbered and reported as record 6,
  // unlike blank lines at the end of the text.
  const std::string text = record("a") + "$$$$\n" + truncated + "$$$$\n" + record("b", "O") + "$$$$\n" +
                           notANumber + "$$$$\n" + noEnd + "$$$$\n" + "$$$$\n" + record("c", "N") + "$$$$\n";
  const std::vector<std::string> got = readAll(text);
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[0], "C");
  // Record numbers start at 1 and run over the whole text, while line numbers start again at each
  // record's title.
  EXPECT_EQ(got[1], "!SD record 2 'broken', line 5: the Molfile ends inside the atom block: 2 lines expected");
  EXPECT_EQ(got[2], "O");
  // The count is a three-character field, so it is quoted with its padding.
  EXPECT_EQ(got[3], "!SD record 4 'nan', line 4: number of atoms: '  x' is not a number");
  EXPECT_EQ(got[4], "!SD record 5 'open', line 5: no 'M  END' line: the Molfile is truncated");
  EXPECT_EQ(got[5], "!SD record 6 '': the Molfile ends before its counts line (line 4)");
  EXPECT_EQ(got[6], "N");
}

TEST(SDFile, WrittenRecordsReadBackWithTheirData) {
  auto m = TestSupport::parse("c1ccccc1C(=O)O");
  m->setProp(common_properties::_Name, std::string("benzoic acid"));
  m->setProp("ID", std::string("B-1"));
  m->setProp("COUNT", 3);
  // Written as it stands, the empty line would end the data item and a line starting with "$$$$"
  // would end the record. The writer puts a space before each, and the spaces remain on reading.
  m->setProp("NOTE", std::string("line one\n\n$$$$ not the end"));
  m->setProp("_internal", std::string("not data"));
  std::ostringstream out;
  SDWriter writer(out);
  // RESULT goes out as a data item of this record without being a property of the molecule.
  writer.write(*m, {{"RESULT", "OC(=O)c1ccccc1"}});
  writer.write(*TestSupport::parse("CC"));

  std::istringstream in(out.str());
  SDRecordReader reader(in);
  SDRecord rec;
  ASSERT_TRUE(reader.next(rec));
  EXPECT_EQ(rec.title(), "benzoic acid");
  auto back = SDRecordToMol(rec);
  EXPECT_EQ(MolToSmiles(*back), MolToSmiles(*m));
  EXPECT_EQ(back->getProp<std::string>("ID"), "B-1");
  EXPECT_EQ(back->getProp<std::string>("COUNT"), "3");
  EXPECT_EQ(back->getProp<std::string>("NOTE"), "line one\n \n $$$$ not the end");
  EXPECT_EQ(back->getProp<std::string>("RESULT"), "OC(=O)c1ccccc1");
  EXPECT_FALSE(back->hasProp("_internal"));
  // A data item whose name looks like a private property is still data, written again.
  auto data = MolBlockToMol(MolToMolBlock(*m) + "> <_REG>\nR-1\n\n");
  // What counts is where the property came from: _REG was read as data and is written, whereas
  // _internal was set in code and is left out.
  EXPECT_NE(MolToSDRecord(*data).find(">  <_REG>\nR-1\n"), std::string::npos);
  ASSERT_TRUE(reader.next(rec));
  EXPECT_EQ(MolToSmiles(*SDRecordToMol(rec)), "CC");
  EXPECT_FALSE(reader.next(rec));
}

TEST(SDFile, OverlongRecordsAreRefusedWithoutBeingKept) {
  std::string junk;
  // Each line has 29 characters, so the junk comes to 29000, far over the limit of 4096. Its
  // "$$$$" stands inside the line and so ends no record.
  for (int i = 0; i < 1000; ++i) junk += "no $$$$ line for a long time\n";
  std::istringstream in("huge\n" + junk + "$$$$\n" + record("next") + "$$$$\n");
  SDRecordReader reader(in, 4096);
  SDRecord rec;
  ASSERT_TRUE(reader.next(rec));
  EXPECT_EQ(rec.text, "huge\n");
  // The full size is counted although the text is dropped: 5 for "huge" and its line end plus
  // 29000 gives 29005, without the "$$$$" line.
  EXPECT_EQ(rec.tooLong, 5 + junk.size());
  EXPECT_THROW(SDRecordToMol(rec), FileParseException);
  ASSERT_TRUE(reader.next(rec));
  // The same SDRecord is reused, so next() has to reset the mark left by the overlong record.
  EXPECT_EQ(rec.tooLong, 0u);
  EXPECT_EQ(MolToSmiles(*SDRecordToMol(rec)), "C");
}
