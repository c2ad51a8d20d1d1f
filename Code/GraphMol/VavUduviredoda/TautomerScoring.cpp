/*
 * Rates a molecule with one integer, the sum of a ring, a group and a hydrogen term, so that
 * tautomers can be compared. The group term walks a constant table of SMARTS texts; substructTerms
 * pairs each row with its parsed query, taken from one cache that a mutex guards. A text that
 * fails to parse gives a null query, which usableTerm logs and drops, so one bad row does not stop
 * the scoring.
 */
#include "GraphMol/VavUduviredoda/TautomerScoring.h"

#include <array>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "GraphMol/MolOps.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/Substruct/SubstructMatch.h"
#include "GraphMol/VavUduviredoda/internal/TautomerScoreTerms.h"
#include "TzGeneral/TzLog.h"

namespace Vorlan::VavUduviredoda::TautomerScoringFunctions {

namespace {

// The lock is held during the parse, so two threads asking for the same new text cannot both parse
// it; requests for other texts wait meanwhile.
class QueryCache {
 public:
  std::shared_ptr<const ROMol> get(const std::string &smarts) {
    std::lock_guard<std::mutex> lock(d_mutex);
    auto it = d_queries.find(smarts);
    if (it == d_queries.end()) {
      std::shared_ptr<const ROMol> q(SmartsToMol(smarts, 0, false));
      it = d_queries.emplace(smarts, std::move(q)).first;
    }
    return it->second;
  }

 private:
  std::mutex d_mutex;
  std::unordered_map<std::string, std::shared_ptr<const ROMol>> d_queries;
};

QueryCache &queryCache() {
  static QueryCache cache;
  return cache;
}

// The ring term reads `mol`'s rings, or those of a copy when `mol` has none: 250 for each
// ring of aromatic carbon-carbon bonds, 100 for each other all-aromatic ring. The flat ring
// storage is read in place, without the nested lists.
int scoreRingsOf(const ROMol &mol, const RingInfo &rings) {
  int score = 0;
  for (unsigned int r = 0, n = rings.numRings(); r < n; ++r) {
    bool allAromatic = true, allCarbon = true;
    for (int idx : rings.ringBonds(r)) {
      const Bond *b = mol.getBondWithIdx(static_cast<unsigned int>(idx));
      // One non-aromatic bond settles the ring at 0. allCarbon may then be incomplete, but it is
      // read only when allAromatic still holds.
      if (!b->getIsAromatic()) {
        allAromatic = false;
        break;
      }
      allCarbon = allCarbon && b->getBeginAtom()->getAtomicNum() == 6 && b->getEndAtom()->getAtomicNum() == 6;
    }
    // Naphthalene gives 250 + 250 = 500 and pyridine, whose ring has carbon-nitrogen bonds, gives
    // 100.
    if (allAromatic) score += allCarbon ? 250 : 100;
  }
  return score;
}

}  // namespace

std::shared_ptr<const ROMol> getCachedQuery(const std::string &smarts) {
  return queryCache().get(smarts);
}

int scoreRings(const ROMol &mol) {
  if (mol.getRingInfo()->isInitialized()) return scoreRingsOf(mol, *mol.getRingInfo());
  ROMol copy(mol);
  MolOps::symmetrizeSSSR(copy, false);
  return scoreRingsOf(copy, *copy.getRingInfo());
}

int scoreSubstructs(const ROMol &mol) {
  // Every unique match counts: no cap on the number of matches.
  SubstructMatchParameters params;
  params.maxMatches = 0;
  int score = 0;
  for (const detail::ScoreTerm &t : detail::substructTerms()) {
    if (detail::usableTerm(t)) score += static_cast<int>(SubstructMatchCount(mol, *t.query, params)) * t.score;
  }
  return score;
}

int scoreHeteroHs(const ROMol &mol) {
  int score = 0;
  for (const Atom *a : mol.atoms()) {
    const unsigned int z = a->getAtomicNum();
    if (z == 15 || z == 16 || z == 34 || z == 52) score -= static_cast<int>(a->getTotalNumHs());
  }
  return score;
}

// Acetone has no ring and no P, S, Se or Te; its groups give C=O 2, C=hetero 1 and two methyls 2,
// so 5. Its enol keeps one methyl and scores 1, so the ketone wins.
int scoreAll(const ROMol &mol) {
  return scoreRings(mol) + scoreSubstructs(mol) + scoreHeteroHs(mol);
}

}  // namespace Vorlan::VavUduviredoda::TautomerScoringFunctions

namespace Vorlan::VavUduviredoda::detail {

namespace {

struct TermText {
  const char *name;
  const char *smarts;
  int score;
};

// Rows may overlap, and each then counts: a ketone carbonyl earns 2 as C=O and 1 as C=hetero. The
// number of rows has to equal kNumSubstructTerms: more do not compile, and fewer leave null texts
// that substructTerms would turn into a std::string.
constexpr std::array<TermText, kNumSubstructTerms> kSubstructTerms = {{
    {"benzoquinone", "[#6]1([#6]=[#6][#6]([#6]=[#6]1)=,:[N,S,O])=,:[N,S,O]", 25},
    {"oxim", "[#6]=[N][OH]", 4},
    {"C=O", "[#6]=,:[#8]", 2},
    {"N=O", "[#7]=,:[#8]", 2},
    {"P=O", "[#15]=,:[#8]", 2},
    {"C=hetero", "[C]=[!#1;!#6]", 1},
    {"C(=hetero)-hetero", "[C](=[!#1;!#6])[!#1;!#6]", 2},
    {"aromatic C = exocyclic N", "[c]=!@[N]", -1},
    {"methyl", "[CX4H3]", 1},
    {"guanidine terminal=N", "[#7]C(=[NR0])[#7H0]", 1},
    {"guanidine endocyclic=N", "[#7;R][#6;R]([N])=[#7;R]", 2},
    {"aci-nitro", "[#6]=[N+]([O-])[OH]", -4},
}};

}  // namespace

std::array<ScoreTerm, kNumSubstructTerms> substructTerms() {
  std::array<ScoreTerm, kNumSubstructTerms> terms;
  for (std::size_t i = 0; i < kNumSubstructTerms; ++i) {
    // ScoreTerm takes the score before the query, unlike the column order of TermText.
    terms[i] = {kSubstructTerms[i].name, kSubstructTerms[i].score,
                TautomerScoringFunctions::getCachedQuery(kSubstructTerms[i].smarts)};
  }
  return terms;
}

bool usableTerm(const ScoreTerm &term) {
  if (term.query) return true;
  TZ_LOG(tzErrorLog) << " matcher for term " << term.name << " is invalid, ignoring it.\n";
  return false;
}

}  // namespace Vorlan::VavUduviredoda::detail
