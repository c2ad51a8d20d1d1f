#include "GraphMol/VavUduviredoda/Charge.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "Catalogs/CatalogParamsMemo.h"
#include "GraphMol/Canon.h"
#include "GraphMol/MolOps.h"
#include "GraphMol/PeriodicTable.h"
#include "GraphMol/SmilesParse/SmilesParse.h"
#include "GraphMol/Substruct/SubstructMatch.h"
#include "GraphMol/VavUduviredoda/CleanupParameters.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/Invariant.h"
#include "TzGeneral/TzLog.h"
#include "TzGeneral/types.h"

namespace Vorlan::VavUduviredoda {

std::vector<ChargeCorrection> CHARGE_CORRECTIONS = {
    ChargeCorrection("[Li,Na,K]", "[Li,Na,K;X0+0]", 1),
    ChargeCorrection("[Mg,Ca]", "[Mg,Ca;X0+0]", 2),
    ChargeCorrection("[Cl]", "[Cl;X0+0]", -1),
};

namespace {

constexpr const char *sourcePath = "Code/GraphMol/VavUduviredoda/Charge";

using FileMemo = TzCatalog::CatalogParamsMemo<AcidBaseCatalogParams, std::string>;
using DataMemo = TzCatalog::CatalogParamsMemo<AcidBaseCatalogParams, std::vector<AcidBaseRow>>;

// A correction's pattern, parsed once per process and SMARTS text (cleanup builds a
// reionizer per call); the query is never changed, so reionizers share it.
struct CorrectionQuery {
  explicit CorrectionQuery(const std::string &smarts) {
    SmartsParserParams ps;
    ps.mergeHs = false;
    query.reset(SmartsToMol(smarts, ps).release());
    if (!query) throw ValueErrorException("no query");
  }
  ROMOL_SPTR query;
};

ROMOL_SPTR parseCorrection(const ChargeCorrection &cc) {
  try {
    return TzCatalog::CatalogParamsMemo<CorrectionQuery, std::string>::get(cc.smarts).query;
  } catch (const ValueErrorException &) {
    throw ValueErrorException("Failed parsing SMARTS of charge correction " + cc.name + ": " +
                              cc.smarts);
  }
}

}  // namespace

// Canonical ranks of the molecule, computed when first needed and then kept for the
// whole call: they order alike sites, and one fixed order makes every choice (and so the
// whole sequence of proton moves, whose guard remembers atoms) the same for every input
// atom order.
class Reionizer::LazyRanks {
 public:
  explicit LazyRanks(const ROMol &mol) : d_mol(mol) {}
  unsigned int operator[](unsigned int atom) {
    if (d_ranks.empty()) Canon::rankMolAtoms(d_mol, d_ranks, true, true, true, true);
    return d_ranks[atom];
  }

 private:
  const ROMol &d_mol;
  std::vector<unsigned int> d_ranks;
};

// The site a pattern finds: its match's atoms in pattern order. When several sites match,
// the one whose ionizable (last) atom ranks lowest canonically is taken, so that which of
// two such sites gives or takes a proton does not depend on the atom order. Matches are
// not made unique by atom set: one set of atoms can give two ionizable atoms (the two
// alpha carbons of a ketone), and which one a unique match keeps depends on the order.
namespace {

std::optional<std::vector<unsigned int>> siteOf(const ROMol &mol, const ROMol &query,
                                                Reionizer::LazyRanks &ranks) {
  SubstructMatchParameters every;
  every.uniquify = false;
  const std::vector<MatchVectType> matches = SubstructMatch(mol, query, every);
  if (matches.empty()) return std::nullopt;
  const MatchVectType *best = &matches.front();
  for (const auto &m : matches) {
    const auto atom = static_cast<unsigned int>(m.back().second);
    const auto bestAtom = static_cast<unsigned int>(best->back().second);
    if (atom != bestAtom && ranks[atom] < ranks[bestAtom]) best = &m;
  }
  std::vector<unsigned int> atoms;
  atoms.reserve(best->size());
  for (const auto &[q, m] : *best) atoms.push_back(static_cast<unsigned int>(m));
  return atoms;
}

std::string pairName(const AcidBasePair &pair) {
  std::string name;
  pair.first->getPropIfPresent(common_properties::_Name, name);
  return name;
}

}  // namespace

Reionizer::Reionizer(std::shared_ptr<const AcidBaseCatalogParams> params, const std::vector<ChargeCorrection> &ccs)
    : d_chargeCorrections(ccs) {
  // Corrections are checked now, so a bad one is refused before any molecule is touched.
  d_correctionQueries.reserve(ccs.size());
  for (const auto &cc : ccs) d_correctionQueries.push_back(parseCorrection(cc));
  d_abcat = std::make_unique<AcidBaseCatalog>(std::move(params));
}

Reionizer::Reionizer() : Reionizer(defaultCleanupParameters.acidbaseFile) {}

Reionizer::Reionizer(const std::string &acidbaseFile)
    : Reionizer(acidbaseFile, CHARGE_CORRECTIONS) {}

Reionizer::Reionizer(const std::string &acidbaseFile, const std::vector<ChargeCorrection> &ccs)
    : Reionizer(FileMemo::share(acidbaseFile), ccs) {}

Reionizer::Reionizer(std::istream &acidbaseStream, const std::vector<ChargeCorrection> &ccs)
    : Reionizer(std::make_shared<const AcidBaseCatalogParams>(acidbaseStream), ccs) {}

Reionizer::Reionizer(const std::vector<AcidBaseRow> &data) : Reionizer(data, CHARGE_CORRECTIONS) {}

Reionizer::Reionizer(const std::vector<AcidBaseRow> &data, const std::vector<ChargeCorrection> &ccs)
    : Reionizer(DataMemo::share(data), ccs) {}

Reionizer::~Reionizer() = default;

std::unique_ptr<ROMol> Reionizer::reionize(const ROMol &mol) const {
  auto copy = std::make_unique<RWMol>(mol, false, -1);
  reionizeInPlace(*copy);
  return copy;
}

std::optional<Reionizer::AcidSite> Reionizer::strongestProtonated(
    const ROMol &mol, const std::vector<AcidBasePair> &abpairs, LazyRanks &ranks) const {
  for (unsigned int i = 0; i < abpairs.size(); ++i)
    if (auto atoms = siteOf(mol, *abpairs[i].first, ranks)) return AcidSite{i, std::move(*atoms)};
  return std::nullopt;
}

std::optional<Reionizer::AcidSite> Reionizer::weakestIonized(
    const ROMol &mol, const std::vector<AcidBasePair> &abpairs, LazyRanks &ranks) const {
  for (unsigned int i = static_cast<unsigned int>(abpairs.size()); i-- > 0;)
    if (auto atoms = siteOf(mol, *abpairs[i].second, ranks)) return AcidSite{i, std::move(*atoms)};
  return std::nullopt;
}

void Reionizer::reionizeInPlace(RWMol &mol) const {
  if (!d_abcat) Invar::raise("Pre-condition Violation", "", "this->d_abcat", sourcePath, 112);
  const AcidBaseCatalogParams *abparams = d_abcat->getCatalogParams();
  if (!abparams) Invar::raise("Pre-condition Violation", "", "abparams", sourcePath, 114);
  const std::vector<AcidBasePair> &abpairs = abparams->getPairs();

  if (mol.needsUpdatePropertyCache()) mol.updatePropertyCache(false);
  const int startCharge = MolOps::getFormalCharge(mol);
  LazyRanks ranks(mol);

  SubstructMatchParameters every;
  every.maxMatches = 1000;
  for (std::size_t c = 0; c < d_chargeCorrections.size(); ++c) {
    const ChargeCorrection &cc = d_chargeCorrections[c];
    for (const auto &match : SubstructMatch(mol, *d_correctionQueries[c], every)) {
      for (const auto &[q, m] : match) {
        Atom *atom = mol.getAtomWithIdx(m);
        TZ_LOG(tzInfoLog) << "Applying charge correction " << cc.name << " " << atom->getSymbol()
                          << " " << cc.charge << "\n";
        atom->setFormalCharge(cc.charge);
        // A lone metal read as a radical ([Na] after hydrogen removal) is the ion itself.
        atom->setNumRadicalElectrons(0);
        atom->updatePropertyCache(false);
      }
    }
  }

  const int currentCharge = MolOps::getFormalCharge(mol);
  if (currentCharge != 0) {
    for (int diff = currentCharge - startCharge; diff > 0; --diff) {
      const auto ppos = strongestProtonated(mol, abpairs, ranks);
      if (!ppos) break;
      TZ_LOG(tzInfoLog) << "Ionizing " << pairName(abpairs[ppos->first])
                        << " to balance previous charge corrections\n";
      Atom *atom = mol.getAtomWithIdx(ppos->second.back());
      atom->setFormalCharge(atom->getFormalCharge() - 1);
      if (atom->getNumExplicitHs() > 0) atom->setNumExplicitHs(atom->getNumExplicitHs() - 1);
      atom->updatePropertyCache(true);
    }
  }

  moveProtons(mol, abpairs, ranks);
}

void Reionizer::moveProtons(RWMol &mol, const std::vector<AcidBasePair> &abpairs,
                            LazyRanks &ranks) const {
  const PeriodicTable *table = PeriodicTable::getTable();
  std::set<std::pair<unsigned int, unsigned int>> moved;
  // What each atom a move touched was before the first move, to put back when the moves
  // turn out to go round in circles.
  std::map<unsigned int, std::pair<int, unsigned int>> before;
  auto remember = [&](const Atom *a) {
    before.try_emplace(a->getIdx(), a->getFormalCharge(), a->getNumExplicitHs());
  };
  for (;;) {
    // The ionized site first: most molecules have none, and then the acid search is saved.
    const auto ipos = weakestIonized(mol, abpairs, ranks);
    if (!ipos) return;
    const auto ppos = strongestProtonated(mol, abpairs, ranks);
    if (!ppos) return;
    if (ppos->first >= ipos->first) return;
    Atom *pAtom = mol.getAtomWithIdx(ppos->second.back());
    Atom *iAtom = mol.getAtomWithIdx(ipos->second.back());
    if (pAtom == iAtom) {
      TZ_LOG(tzInfoLog) << "Aborted reionization due to unexpected situation\n";
      return;
    }
    const unsigned int p = pAtom->getIdx(), i = iAtom->getIdx();
    if (!moved.insert({std::min(p, i), std::max(p, i)}).second) {
      TZ_LOG(tzInfoLog) << "Aborting reionization to avoid infinite loop due \t\t\t\t\t\t\t\tto it "
                           "being ambiguous where to put a Hydrogen\n";
      // Where the moves stopped in the circle is arbitrary, and standardizing the result
      // again would move on: the protons stay where they were before the first move.
      for (const auto &[idx, state] : before) {
        Atom *a = mol.getAtomWithIdx(idx);
        a->setFormalCharge(state.first);
        a->setNumExplicitHs(state.second);
      }
      for (const auto &[idx, state] : before) mol.getAtomWithIdx(idx)->updatePropertyCache(true);
      if (!before.empty()) {
        TZ_LOG(tzInfoLog) << "Proton moves undone\n";
      }
      return;
    }
    TZ_LOG(tzInfoLog) << "Moved proton from " << pairName(abpairs[ppos->first]) << " to "
                      << pairName(abpairs[ipos->first]) << "\n";
    remember(pAtom);
    remember(iAtom);

    pAtom->setFormalCharge(pAtom->getFormalCharge() - 1);
    if (pAtom->getNumImplicitHs() == 0 && pAtom->getNumExplicitHs() > 0)
      pAtom->setNumExplicitHs(pAtom->getNumExplicitHs() - 1);
    pAtom->updatePropertyCache(true);

    const std::vector<int> &valences = table->getValenceList(iAtom->getAtomicNum());
    const bool takesExplicitH =
        iAtom->getNoImplicit() ||
        ((pAtom->getAtomicNum() == 7 || pAtom->getAtomicNum() == 15) && pAtom->getIsAromatic()) ||
        std::find(valences.begin(), valences.end(), iAtom->getTotalValence()) == valences.end();
    iAtom->setFormalCharge(iAtom->getFormalCharge() + 1);
    if (takesExplicitH) iAtom->setNumExplicitHs(iAtom->getNumExplicitHs() + 1);
    iAtom->updatePropertyCache(true);
  }
}

std::unique_ptr<Reionizer> reionizerFromParams(const CleanupParameters &params) {
  if (!params.acidbaseData.empty()) return std::make_unique<Reionizer>(params.acidbaseData);
  return std::make_unique<Reionizer>(params.acidbaseFile);
}

// ---------------------------------------------------------------------------------------
// Uncharger
// ---------------------------------------------------------------------------------------

namespace {

std::shared_ptr<ROMol> unchargerPattern(const char *smarts) {
  std::shared_ptr<ROMol> query = SmartsToMol(smarts, 0, false, nullptr);
  CHECK_INVARIANT(query, std::string("uncharger pattern does not parse: ") + smarts);
  return query;
}

// The atoms a single-atom pattern matches, in match order. Every match counts: a salt of
// a thousand ion pairs must be seen whole, so there is no cap on the number of matches.
std::vector<unsigned int> matchedAtoms(const ROMol &mol, const ROMol &query) {
  SubstructMatchParameters params;
  params.maxMatches = 0;
  std::vector<unsigned int> atoms;
  for (const MatchVectType &match : SubstructMatch(mol, query, params))
    atoms.push_back(static_cast<unsigned int>(match.front().second));
  return atoms;
}

struct RankedAtom {
  unsigned int rank;
  unsigned int idx;
};

std::vector<RankedAtom> rankedAtoms(const std::vector<unsigned int> &atoms,
                                    const std::vector<unsigned int> &ranks, bool sortByRank) {
  std::vector<RankedAtom> out;
  out.reserve(atoms.size());
  for (unsigned int a : atoms) out.push_back({ranks[a], a});
  if (sortByRank) {
    std::sort(out.begin(), out.end(), [](const RankedAtom &x, const RankedAtom &y) {
      return x.rank != y.rank ? x.rank < y.rank : x.idx < y.idx;
    });
  }
  return out;
}

// The first neighbour of `atom`, in adjacency order, with a positive charge; -1 if none.
int firstPositiveNeighbor(const ROMol &mol, unsigned int atom) {
  for (const AdjEntry &e : mol.atomAdjacency(atom)) {
    if (mol.getAtomWithIdx(e.atom)->getFormalCharge() > 0) return static_cast<int>(e.atom);
  }
  return -1;
}

bool hasChargedAtom(const ROMol &mol) {
  for (const Atom *a : mol.atoms()) {
    if (a->getFormalCharge() != 0) return true;
  }
  return false;
}

// The four patterns, parsed once per process and shared by every uncharger: they are
// never changed, and the parents build an uncharger for every molecule.
struct UnchargerPatterns {
  std::shared_ptr<ROMol> cationWithH = unchargerPattern("[+,+2,+3,+4;!h0;!$(*~[-]),$(*(~[-])~[-])]");
  std::shared_ptr<ROMol> fixedCation = unchargerPattern("[+,+2,+3,+4;h0;!$(*~[-])]");
  std::shared_ptr<ROMol> anion = unchargerPattern("[-!$(*~[+,+2,+3,+4])]");
  std::shared_ptr<ROMol> acidAnion = unchargerPattern(
      "[$([O,S;-][C,S;+0]=[O,S]),$([O,S;-][N,P;+](=[O,S])[O,S;-]),$([O-][Cl,Br,I;+,+2,+3][O-]),"
      "$([n-]1nnnc1),$([n-]1ncnn1)]");
};

const UnchargerPatterns &unchargerPatterns() {
  static const UnchargerPatterns patterns;
  return patterns;
}

}  // namespace

Uncharger::Uncharger()
    : dp_cationWithH(unchargerPatterns().cationWithH),
      dp_fixedCation(unchargerPatterns().fixedCation),
      dp_anion(unchargerPatterns().anion),
      dp_acidAnion(unchargerPatterns().acidAnion) {}

Uncharger::Uncharger(bool rankByCanonicalOrder) : Uncharger() {
  d_rankByCanonicalOrder = rankByCanonicalOrder;
}

Uncharger::Uncharger(bool rankByCanonicalOrder, bool neutralizeAllAnions) : Uncharger() {
  d_rankByCanonicalOrder = rankByCanonicalOrder;
  d_neutralizeAllAnions = neutralizeAllAnions;
}

Uncharger::~Uncharger() = default;

std::unique_ptr<ROMol> Uncharger::uncharge(const ROMol &mol) const {
  auto res = std::make_unique<RWMol>(mol, false, -1);
  unchargeInPlace(*res);
  return res;
}

void Uncharger::unchargeInPlace(RWMol &mol) const {
  TZ_LOG(tzInfoLog) << "Running Uncharger\n";
  if (mol.needsUpdatePropertyCache()) mol.updatePropertyCache(false);
  // Every pattern names a charged atom, so a molecule without one has nothing to change.
  if (!hasChargedAtom(mol)) return;

  const std::vector<unsigned int> cations = matchedAtoms(mol, *dp_cationWithH);
  int fixedPositive = 0;
  for (unsigned int a : matchedAtoms(mol, *dp_fixedCation))
    fixedPositive += mol.getAtomWithIdx(a)->getFormalCharge();
  const std::vector<unsigned int> anionAtoms = matchedAtoms(mol, *dp_anion);
  const std::vector<unsigned int> acidAtoms = matchedAtoms(mol, *dp_acidAnion);

  // The order of the anions decides which stay ionized when a fixed charge keeps some,
  // and which of two acid anions claims a cation they share; canonical ranks make both
  // choices independent of the input atom order.
  std::vector<unsigned int> ranks;
  const bool ordered = fixedPositive != 0 && (!anionAtoms.empty() || !acidAtoms.empty());
  if (d_rankByCanonicalOrder && (ordered || acidAtoms.size() >= 2)) {
    Canon::rankMolAtoms(mol, ranks, true, true, true, true);
  } else {
    ranks.resize(mol.getNumAtoms());
    std::iota(ranks.begin(), ranks.end(), 0u);
  }
  const std::vector<RankedAtom> anions = rankedAtoms(anionAtoms, ranks, d_rankByCanonicalOrder);
  const std::vector<RankedAtom> acidAnions = rankedAtoms(acidAtoms, ranks, d_rankByCanonicalOrder);

  std::vector<char> isAcid(mol.getNumAtoms(), 0);
  for (const RankedAtom &a : acidAnions) isAcid[a.idx] = 1;
  std::vector<unsigned int> toNeutralize;
  for (const RankedAtom &a : anions) {
    if (!isAcid[a.idx]) toNeutralize.push_back(a.idx);
  }
  // Acid anions next to one cation form one group with it (the oxygens of a nitrate or a
  // perchlorate). The first of them in order are neutralized while the group is negative
  // overall; the others stay as the cation's counter-charges, so that a group already
  // neutral, such as perchloric acid drawn [O-][Cl+3]([O-])([O-])O, keeps its charges.
  std::vector<int> cationOf(acidAnions.size());
  std::vector<int> groupCharge(mol.getNumAtoms(), 0);
  std::vector<char> inGroup(mol.getNumAtoms(), 0);
  for (std::size_t k = 0; k < acidAnions.size(); ++k) {
    const int cation = cationOf[k] = firstPositiveNeighbor(mol, acidAnions[k].idx);
    if (cation < 0) continue;
    if (!inGroup[cation]) {
      inGroup[cation] = 1;
      groupCharge[cation] = mol.getAtomWithIdx(cation)->getFormalCharge();
    }
    groupCharge[cation] += mol.getAtomWithIdx(acidAnions[k].idx)->getFormalCharge();
  }
  for (std::size_t k = 0; k < acidAnions.size(); ++k) {
    const int cation = cationOf[k];
    if (cation >= 0) {
      if (groupCharge[cation] >= 0) continue;
      ++groupCharge[cation];
    }
    toNeutralize.push_back(acidAnions[k].idx);
  }

  int surplus = static_cast<int>(toNeutralize.size());
  if (!d_neutralizeAllAnions) surplus -= fixedPositive;
  for (std::size_t k = 0; k < toNeutralize.size() && surplus > 0; ++k) {
    Atom *atom = mol.getAtomWithIdx(toNeutralize[k]);
    const bool early = isEarlyAtom(static_cast<int>(atom->getAtomicNum()));
    const unsigned int hs = atom->getTotalNumHs(false);
    if (early && hs == 0) continue;
    atom->setNumExplicitHs(early ? hs - 1 : hs + 1);
    atom->setNoImplicit(true);
    atom->setFormalCharge(atom->getFormalCharge() + 1);
    TZ_LOG(tzInfoLog) << "Removed negative charge.\n";
    atom->updatePropertyCache(false);
    --surplus;
  }

  int netCharge = 0;
  for (const Atom *a : mol.atoms()) netCharge += a->getFormalCharge();
  if (netCharge <= 0) return;
  for (unsigned int idx : cations) {
    Atom *atom = mol.getAtomWithIdx(idx);
    atom->setNumExplicitHs(atom->getTotalNumHs(false));
    atom->setNoImplicit(true);
    while (atom->getFormalCharge() > 0 && netCharge > 0) {
      atom->setFormalCharge(atom->getFormalCharge() - 1);
      --netCharge;
      const unsigned int z = atom->getAtomicNum();
      if (z == 6 || isEarlyAtom(static_cast<int>(z))) {
        atom->setNumExplicitHs(atom->getNumExplicitHs() + 1);
      } else if (atom->getNumExplicitHs() > 0) {
        atom->setNumExplicitHs(atom->getNumExplicitHs() - 1);
        if (atom->getNumExplicitHs() == 0) {
          // The cation gave up its last hydrogen: it is left at once and writes no line,
          // but its cache must describe the neutral atom it now is.
          atom->updatePropertyCache(false);
          break;
        }
      }
      TZ_LOG(tzInfoLog) << "Removed positive charge.\n";
      atom->updatePropertyCache(false);
    }
    if (netCharge == 0) break;
  }
}

}  // namespace Vorlan::VavUduviredoda
