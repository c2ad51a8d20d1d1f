//! The standardizer's settings record and its JSON update.
//!
//! CleanupParameters names the rule sources of the four rule-driven standardizers (an
//! in-memory table wins, else the rule file, and an empty file name means the built-in
//! table), their limits, and the flags of the fragment chooser, the uncharger and the
//! tautomer enumerator. Every public entry point takes it by read-only reference.
#pragma once
#include <cstddef>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Vorlan::VavUduviredoda {

struct CleanupParameters {
  //! The process environment's own storage for TZBASE when the record was
  //! default-constructed (null when unset); not owned, read only by the constructor.
  const char *tzbaseEnv = nullptr;
  //! The installation directory text taken from TZBASE; no standardizer reads it.
  std::string tzbase;
  std::string normalizations;      //!< normalization rule file; empty: built-in table
  std::string acidbaseFile;        //!< acid-base pair file; empty: built-in table
  std::string fragmentFile;        //!< fragment pattern file; empty: built-in table
  std::string tautomerTransforms;  //!< tautomer transform file; empty: built-in table
  int maxRestarts = 200;           //!< the normalizer's restart limit (taken as unsigned)
  bool preferOrganic = false;
  bool doCanonical = true;
  int maxTautomers = 1000;
  int maxTransforms = 1000;
  bool tautomerRemoveSp3Stereo = true;
  bool tautomerRemoveBondStereo = true;
  bool tautomerRemoveIsotopicHs = true;
  bool tautomerReassignStereo = true;
  bool chooserUseAtomCount = true;
  bool chooserCountHeavyAtomsOnly = false;
  //! In-memory rules: (name, reaction SMARTS).
  std::vector<std::pair<std::string, std::string>> normalizationData;
  //! In-memory fragment patterns: (name, SMARTS).
  std::vector<std::pair<std::string, std::string>> fragmentData;
  //! In-memory acid-base pairs: (name, acid SMARTS, base SMARTS).
  std::vector<std::tuple<std::string, std::string, std::string>> acidbaseData;
  //! In-memory tautomer rules: (name, SMARTS, bond codes, charge codes).
  std::vector<std::tuple<std::string, std::string, std::string, std::string>>
      tautomerTransformData;

  //! Reads TZBASE from the process environment into tzbaseEnv and tzbase.
  CleanupParameters();
  CleanupParameters(const CleanupParameters &) = default;
  CleanupParameters &operator=(const CleanupParameters &) = default;
  //! Moves leave the source's strings and vectors empty.
  CleanupParameters(CleanupParameters &&) noexcept = default;
  CleanupParameters &operator=(CleanupParameters &&) noexcept = default;
  ~CleanupParameters() = default;
};

//! The defaults, built once when the library is loaded (so its tzbase is TZBASE then).
extern const CleanupParameters defaultCleanupParameters;

//! The largest JSON parameter document updateCleanupParamsFromJSON reads, in bytes: far
//! more than any rule table needs, small enough that reading one stays well under a second.
inline constexpr std::size_t kMaxParamsJsonBytes = std::size_t{8} << 20;
//! The deepest nesting of arrays and objects it reads (a document needs three levels): the
//! JSON reader recurses once per level.
inline constexpr int kMaxParamsJsonDepth = 64;

//! Changes `params` from a JSON object: scalar keys named like the fields (tzbase, the
//! four file names, maxRestarts, preferOrganic, doCanonical, maxTautomers, maxTransforms,
//! the four tautomer flags) and four tables whose elements are appended to the in-memory
//! rules: normalizationData and fragmentData ({"name", "smarts"}), acidbaseData ({"name",
//! "acid", "base"}), tautomerTransformData ({"name", "smarts", "bonds", "charges"}).
//! An empty text does nothing. A value that does not convert leaves its field as it was;
//! a negative limit is refused with a warning. A table element missing a required member
//! is skipped with a warning. Rows are stored as text and parsed only when a
//! standardizer is built from the record.
//! @throws boost::property_tree::json_parser_error when the text is not JSON, or is longer
//! than kMaxParamsJsonBytes or nested deeper than kMaxParamsJsonDepth (the message names
//! the limit); params is then unchanged.
void updateCleanupParamsFromJSON(CleanupParameters &params, const std::string &json);

}  // namespace Vorlan::VavUduviredoda
