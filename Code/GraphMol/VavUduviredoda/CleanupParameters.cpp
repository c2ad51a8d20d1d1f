/*
 * Fills the settings record from the environment and from JSON text. An update first checks the
 * text for length and nesting and parses it into a property tree; only then are values copied from
 * the tree into the record, so a text that is refused or does not parse changes nothing. The
 * copying helpers differ in how they treat bad input: a scalar that does not convert is passed
 * over silently, while a negative limit or an incomplete table row is also logged. Scalars are
 * overwritten by a later update, whereas rule rows pile up.
 */
#include "GraphMol/VavUduviredoda/CleanupParameters.h"

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "TzGeneral/TzLog.h"

namespace Vorlan::VavUduviredoda {

// tzbase is built from tzbaseEnv, so tzbaseEnv must stay declared before it in the struct: members
// are initialized in declaration order. An unset variable gives a null pointer, from which a
// std::string may not be built, hence the empty text.
CleanupParameters::CleanupParameters()
    : tzbaseEnv(std::getenv("TZBASE")), tzbase(tzbaseEnv ? tzbaseEnv : "") {}

// The extern declaration in the header gives this const object external linkage; without it the
// name would be private to this source.
const CleanupParameters defaultCleanupParameters;

namespace {

using boost::property_tree::ptree;

// get_optional yields nothing both for an absent key and for text that does not convert to T, so
// in either case the field keeps its value.
template <class T>
void readScalar(const ptree &pt, const char *key, T &field) {
  if (auto v = pt.get_optional<T>(key)) field = *v;
}

// The limits are signed in the record, but a negative one would become an effectively
// unlimited unsigned limit once a standardizer takes it, so the document may not set one.
void readLimit(const ptree &pt, const char *key, int &field) {
  auto v = pt.get_optional<int>(key);
  if (!v) return;
  if (*v < 0) {
    TZ_LOG(tzWarningLog) << key << ": negative value " << *v << " refused, the limit stays "
                         << field << "\n";
    return;
  }
  field = *v;
}

// Visits the children of table `key`, reading the named members of each (absent ones are
// empty); `required` of them must be non-empty, else the element is skipped with `message`.
template <std::size_t N, class Append>
void readTable(const ptree &pt, const char *key, const char *const (&members)[N],
               std::size_t required, const char *message, Append append) {
  auto table = pt.get_child_optional(key);
  if (!table) return;
  for (const auto &child : *table) {
    std::array<std::string, N> texts;
    bool ok = true;
    for (std::size_t i = 0; i < N; ++i) {
      texts[i] = child.second.get<std::string>(members[i], "");
      // Required members must come first in the list, since only a count marks them: with required
      // = 2 a tautomer row may lack bonds and charges, but not name or smarts.
      if (i < required && texts[i].empty()) ok = false;
    }
    if (ok) {
      append(std::move(texts));
    } else {
      TZ_LOG(tzWarningLog) << message << std::endl;
    }
  }
}

// Refuses, before the recursive JSON reader sees it, a document longer or deeper than it
// may be; brackets inside strings do not count.
void checkJsonLimits(const std::string &json) {
  using boost::property_tree::json_parser_error;
  if (json.size() > kMaxParamsJsonBytes) {
    throw json_parser_error("the document is " + std::to_string(json.size()) +
                                " bytes long, more than the limit of " + std::to_string(kMaxParamsJsonBytes) +
                                " (kMaxParamsJsonBytes)",
                            "", 0);
  }
  int depth = 0;
  unsigned long line = 1;
  bool inString = false, escaped = false;
  for (char c : json) {
    if (c == '\n') ++line;
    if (inString) {
      // The character after a backslash never ends the string: in "a\"[" the inner quote is passed
      // over and the bracket stays text.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The depth is raised before the comparison, so 64 open brackets pass and the 65th is
      // refused.
      if (++depth > kMaxParamsJsonDepth) {
        throw json_parser_error("arrays and objects nested more than " + std::to_string(kMaxParamsJsonDepth) +
                                    " levels deep (kMaxParamsJsonDepth)",
                                "", line);
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closing bracket at depth 0 is left for the JSON reader to judge; counting it would
      // make the depth negative and loosen the limit for what follows.
      --depth;
    }
  }
}

}  // namespace

void updateCleanupParamsFromJSON(CleanupParameters &params, const std::string &json) {
  if (json.empty()) return;
  checkJsonLimits(json);
  std::istringstream ss(json);
  ptree pt;
  boost::property_tree::read_json(ss, pt);

  readScalar(pt, "tzbase", params.tzbase);
  readScalar(pt, "normalizations", params.normalizations);
  readScalar(pt, "acidbaseFile", params.acidbaseFile);
  readScalar(pt, "fragmentFile", params.fragmentFile);
  readScalar(pt, "tautomerTransforms", params.tautomerTransforms);
  readLimit(pt, "maxRestarts", params.maxRestarts);
  readScalar(pt, "preferOrganic", params.preferOrganic);
  readScalar(pt, "doCanonical", params.doCanonical);
  readLimit(pt, "maxTautomers", params.maxTautomers);
  readLimit(pt, "maxTransforms", params.maxTransforms);
  readScalar(pt, "tautomerRemoveSp3Stereo", params.tautomerRemoveSp3Stereo);
  readScalar(pt, "tautomerRemoveBondStereo", params.tautomerRemoveBondStereo);
  readScalar(pt, "tautomerRemoveIsotopicHs", params.tautomerRemoveIsotopicHs);
  readScalar(pt, "tautomerReassignStereo", params.tautomerReassignStereo);

  static const char *const nameSmarts[] = {"name", "smarts"};
  static const char *const acidBase[] = {"name", "acid", "base"};
  static const char *const tautomer[] = {"name", "smarts", "bonds", "charges"};
  readTable(pt, "normalizationData", nameSmarts, 2, " empty transformation name or SMARTS",
            [&](auto &&t) { params.normalizationData.emplace_back(t[0], t[1]); });
  readTable(pt, "fragmentData", nameSmarts, 2, " empty transformation name or SMARTS",
            [&](auto &&t) { params.fragmentData.emplace_back(t[0], t[1]); });
  readTable(pt, "acidbaseData", acidBase, 3, " empty component in acidbaseData",
            [&](auto &&t) { params.acidbaseData.emplace_back(t[0], t[1], t[2]); });
  readTable(pt, "tautomerTransformData", tautomer, 2, " empty component in tautomerTransformData",
            [&](auto &&t) { params.tautomerTransformData.emplace_back(t[0], t[1], t[2], t[3]); });
}

}  // namespace Vorlan::VavUduviredoda
