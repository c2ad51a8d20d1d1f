//! Normalization transforms: their loaders and the built-in table.
//!
//! A transform is a reaction, named by its _Name property. Order matters: the normalizer
//! tries the transforms from the first to the last.
//!
//! Text format, one transform a line: name and reaction SMARTS separated by tabs (runs of
//! tabs count as one; further fields are ignored). Lines are not trimmed: empty lines and
//! lines starting with "//" in the first column are skipped. Every space is erased from
//! the name and the SMARTS. Lines may be of any length and may end in CR LF.
#pragma once
#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GraphMol/ChemReactions/Reaction.h"

namespace Vorlan::VavUduviredoda {

//! @throws BadFileException "Bad input file <name>"; ValueErrorException for a bad SMARTS.
std::vector<std::shared_ptr<ChemicalReaction>> readTransformations(const std::string &fileName);
//! Reads every transform when nToRead < 0, else at most nToRead (skipped lines do not count).
//! @throws BadFileException "Bad stream contents." when the stream is bad; ValueErrorException
//! "Failed parsing reaction SMARTS: <smarts>".
std::vector<std::shared_ptr<ChemicalReaction>> readTransformations(std::istream &inStream,
                                                                   int nToRead = -1);
//! One transform per pair, texts used exactly as given.
std::vector<std::shared_ptr<ChemicalReaction>> readTransformations(
    const std::vector<std::pair<std::string, std::string>> &data);

namespace defaults {
//! The 22 built-in transforms, as (name, reaction SMARTS).
extern const std::vector<std::pair<std::string, std::string>> defaultNormalizations;
}  // namespace defaults

}  // namespace Vorlan::VavUduviredoda
