//! Scores of tautomers for the choice of a canonical tautomer: higher is better.
//!
//! scoreAll adds three terms: aromatic rings (250 for an all-carbon aromatic ring, 100 for
//! any other aromatic ring), a fixed table of favoured and disfavoured groups counted over
//! every unique match, and minus one for each hydrogen on P, S, Se or Te.
//!
//! The group patterns are parsed once per process into a cache shared by all threads (one
//! mutex guards it); the functions may run on several threads at once.
#pragma once
#include <memory>
#include <string>

#include <boost/function.hpp>

#include "GraphMol/ROMol.h"

namespace Vorlan::VavUduviredoda {

//! A score of a tautomer; may be empty.
using CanonicalTautomerScoreFunction = boost::function<int(const ROMol &)>;

namespace TautomerScoringFunctions {

//! 250 for each ring whose bonds are all aromatic and all carbon-carbon, 100 for every other
//! ring whose bonds are all aromatic. Uses the molecule's rings, or perceives them on a copy
//! when they are missing.
int scoreRings(const ROMol &mol);
//! The sum over the group table of (number of unique matches) x (the group's score); every
//! match counts, however many there are.
int scoreSubstructs(const ROMol &mol);
//! Minus the hydrogens on atoms of P, S, Se and Te.
int scoreHeteroHs(const ROMol &mol);
//! scoreRings + scoreSubstructs + scoreHeteroHs.
int scoreAll(const ROMol &mol);

//! The parsed query of a SMARTS text from the process-wide cache: parsed on first request,
//! then shared; null when the text does not parse (asked again, it is not parsed again).
std::shared_ptr<const ROMol> getCachedQuery(const std::string &smarts);

}  // namespace TautomerScoringFunctions

}  // namespace Vorlan::VavUduviredoda
