//! What the four rule text loaders share: opening a rule file, checking a stream, reading
//! one line, splitting it at tabs and erasing spaces.
#pragma once
#include <fstream>
#include <istream>
#include <string>
#include <vector>

namespace Vorlan::VavUduviredoda::detail {

//! Opens a rule file for reading in text mode.
//! @throws BadFileException "Bad input file <name>" when the name is not a regular file
//! (missing, a directory, a FIFO, a device) or does not open.
std::ifstream openRuleFile(const std::string &fileName);

//! @throws BadFileException "Bad stream contents." when the stream is bad.
void checkRuleStream(const std::istream &in);

//! Reads one line of any length. The newline and a carriage return before it are
//! dropped, so CR LF files read like LF files; the text ends at its first NUL.
//! Returns false when nothing was left to read.
bool readRuleLine(std::istream &in, std::string &line);

//! Whether the line is empty or starts with "//" in its first column.
bool isSkippedLine(const std::string &line);

//! The tab-separated fields of a line; runs of tabs are one separator, so no field is empty.
std::vector<std::string> splitTabs(const std::string &line);

//! Erases every space character, inside the text as well as at its ends.
void eraseSpaces(std::string &text);

//! The loop every loader runs: stops at the end of input, when the stream fails, or once
//! `nToRead` (if not negative) rules were added. `handle(line)` returns whether the line
//! added a rule.
template <class Handle>
void forEachRuleLine(std::istream &in, int nToRead, Handle handle) {
  checkRuleStream(in);
  int added = 0;
  std::string line;
  while (in && (nToRead < 0 || added < nToRead)) {
    if (!readRuleLine(in, line)) break;
    if (handle(line)) ++added;
  }
}

}  // namespace Vorlan::VavUduviredoda::detail
