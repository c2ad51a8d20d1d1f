//! Tautomer rules: their loaders, the code parsers and the built-in tables.
//!
//! Bond codes, one per query bond: "-" single, "=" double, "#" triple, ":" aromatic;
//! other characters are passed over. Charge codes, one per query atom: "+" +1, "-" -1,
//! "0" 0; any other character is an error.
//!
//! Text format, one rule a line: name, SMARTS, and optionally bond codes and charge codes,
//! separated by tabs (runs of tabs count as one). Lines are not trimmed; empty lines and
//! lines starting with "//" are skipped. A line with fewer than two fields, or more than
//! four, is skipped with the warning "Invalid line: <line>". Every space is erased from
//! the four fields. Lines may be of any length and may end in CR LF.
//!
//! Every rule is checked when it is built, whatever its source: its query needs two atoms
//! or more (the donor and the acceptor), and a non-empty code list needs at least one
//! entry per query bond (bond codes) or per query atom (charge codes).
#pragma once
#include <istream>
#include <string>
#include <tuple>
#include <vector>

#include "GraphMol/Bond.h"
#include "GraphMol/VavUduviredoda/TautomerCatalog/TautomerTransform.h"

namespace Vorlan::VavUduviredoda {

//! (name, SMARTS, bond codes, charge codes)
using TautomerRow = std::tuple<std::string, std::string, std::string, std::string>;

std::vector<Bond::BondType> stringToBondType(const std::string &bondStr);
//! @throws ValueErrorException "Charge symbol not recognised." for a character outside the codes.
std::vector<int> stringToCharge(const std::string &chargeStr);

//! @throws BadFileException "Bad input file <name>"; ValueErrorException for a bad rule.
std::vector<TautomerTransform> readTautomers(const std::string &fileName);
//! Reads every rule when nToRead < 0, else at most nToRead (skipped lines do not count).
//! @throws BadFileException "Bad stream contents." when the stream is bad; ValueErrorException
//! "cannot parse tautomer SMARTS: <smarts>", "Charge symbol not recognised.", or a message
//! naming a rule whose query or code lists are too short.
std::vector<TautomerTransform> readTautomers(std::istream &inStream, int nToRead = -1);
//! One rule per row, texts used exactly as given.
std::vector<TautomerTransform> readTautomers(const std::vector<TautomerRow> &data);

namespace defaults {
//! The default rule set (37 rules).
extern const std::vector<TautomerRow> defaultTautomerTransforms;
//! An alternative set (version 1, 36 rules): less restrictive SMARTS, no "special imine r2".
extern const std::vector<TautomerRow> defaultTautomerTransformsv1;
}  // namespace defaults

}  // namespace Vorlan::VavUduviredoda
