//! Acid-base pairs: their loaders and the built-in table.
//!
//! A pair is (acid, base): two SMARTS query molecules, both named by the rule's _Name.
//! Order matters: the reionizer treats earlier pairs as stronger acids, and in every
//! built-in pair the ionizable atom is the last atom of both patterns.
//!
//! Text format, one pair a line: name, acid SMARTS and base SMARTS separated by tabs
//! (runs of tabs count as one; further fields are ignored). Lines are trimmed of white
//! space first; empty lines and lines starting with "//" are skipped. Every space is
//! erased from the three fields. Lines may be of any length and may end in CR LF.
#pragma once
#include <istream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GraphMol/ROMol.h"

namespace Vorlan::VavUduviredoda {

using AcidBasePair = std::pair<ROMOL_SPTR, ROMOL_SPTR>;
//! (name, acid SMARTS, base SMARTS)
using AcidBaseRow = std::tuple<std::string, std::string, std::string>;

//! @throws BadFileException "Bad input file <name>"; ValueErrorException for a bad SMARTS.
std::vector<AcidBasePair> readPairs(const std::string &fileName);
//! Reads every pair when nToRead < 0, else at most nToRead (skipped lines do not count).
//! @throws BadFileException "Bad stream contents." when the stream is bad;
//! ValueErrorException "Failed parsing acid SMARTS: ..." / "Failed parsing base SMARTS: ...".
std::vector<AcidBasePair> readPairs(std::istream &inStream, int nToRead = -1);
//! One pair per row, texts used exactly as given.
std::vector<AcidBasePair> readPairs(const std::vector<AcidBaseRow> &data);

namespace defaults {
//! The 33 built-in pairs, strongest acid first.
extern const std::vector<AcidBaseRow> defaultAcidBasePairs;
}  // namespace defaults

}  // namespace Vorlan::VavUduviredoda
