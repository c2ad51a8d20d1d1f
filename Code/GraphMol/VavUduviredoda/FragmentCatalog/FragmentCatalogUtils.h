//! Fragment patterns: named SMARTS queries that each describe a whole fragment (a
//! counter-ion, a salt component, a solvent). Each pattern molecule carries its name as
//! _Name and the SMARTS it was parsed from as _fragSMARTS. Order matters: the remover
//! tries the patterns from the first to the last.
//!
//! Text format, one pattern a line: name and SMARTS separated by tabs (runs of tabs count
//! as one; further fields are ignored). Lines are trimmed of white space first; empty
//! lines and lines starting with "//" are skipped. The name is kept as written, inner
//! spaces included; every space is erased from the SMARTS. Lines may be of any length
//! and may end in CR LF.
#pragma once
#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GraphMol/ROMol.h"

namespace Vorlan::VavUduviredoda {

//! @throws BadFileException "Bad input file <name>"; ValueErrorException for a bad line.
std::vector<std::shared_ptr<ROMol>> readFuncGroups(const std::string &fileName);
//! Reads every pattern when nToRead < 0, else at most nToRead (skipped lines do not count).
//! @throws BadFileException "Bad stream contents." when the stream is bad; ValueErrorException
//! "no SMARTS found in input: <line>" or "Failed parsing fragment SMARTS: <smarts>".
std::vector<std::shared_ptr<ROMol>> readFuncGroups(std::istream &inStream, int nToRead = -1);
//! One pattern per pair, texts used exactly as given.
std::vector<std::shared_ptr<ROMol>> readFuncGroups(
    const std::vector<std::pair<std::string, std::string>> &data);

}  // namespace Vorlan::VavUduviredoda
