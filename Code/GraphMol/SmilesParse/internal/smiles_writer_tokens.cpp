#include "GraphMol/SmilesParse/internal/smiles_writer_tokens.h"

#include <charconv>

#include "GraphMol/PeriodicTable.h"

namespace Vorlan::SmilesWriteInternal {

namespace {

bool isOrganicSubset(unsigned int z) {
  switch (z) {
    case 5: case 6: case 7: case 8: case 9: case 15: case 16: case 17: case 35: case 53:
      return true;
    default:
      return false;
  }
}

bool hasBareAromaticSymbol(unsigned int z) {
  return z == 5 || z == 6 || z == 7 || z == 8 || z == 15 || z == 16;
}

void appendNumber(std::string &out, long long v) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof(buf), v);
  out.append(buf, res.ptr);
}

// Symbols have one or two letters: pushing them costs less than a general append.
void appendSymbol(std::string &out, const Atom &atom, bool aromatic) {
  const std::string &sym = atom.getSymbol();
  // Element symbols capitalise only their first letter.
  out += aromatic ? static_cast<char>(sym[0] - 'A' + 'a') : sym[0];
  for (std::size_t i = 1; i < sym.size(); ++i) out += sym[i];
}

// True when the atom needs brackets whatever its bonds.
bool needsBracket(const Atom &atom, const AtomTokenInput &in, const SmilesWriteParams &params) {
  if (params.allHsExplicit || in.chirality || atom.getFormalCharge() != 0 ||
      (params.doIsomericSmiles && atom.getIsotope() != 0) || atom.getAtomMapNum() != 0 ||
      atom.getNumRadicalElectrons() != 0) {
    return true;
  }
  unsigned int z = atom.getAtomicNum();
  return z != 0 && (!isOrganicSubset(z) || (in.aromatic && !hasBareAromaticSymbol(z)));
}

// H count a reader gives a bare symbol with these bonds; -1 when no default valence holds them.
int impliedHs(unsigned int z, bool aromatic, double bondValence) {
  const std::vector<int> &valences = PeriodicTable::getTable()->getValenceList(z);
  return hydrogensToFill(roundedValence(bondValence, aromatic, valences), valences);
}

// impliedHs for the organic subset, looked up by element, aromaticity and bond valence in
// half units (bond orders are multiples of one half). Filled once; read-only afterwards.
class ImpliedHsTable {
 public:
  static constexpr unsigned int maxZ = 53, maxHalves = 32;
  ImpliedHsTable() {
    for (unsigned int z = 1; z <= maxZ; ++z) {
      if (!isOrganicSubset(z)) continue;
      for (unsigned int arom = 0; arom < 2; ++arom) {
        for (unsigned int h = 0; h < maxHalves; ++h) {
          d_hs[z][arom][h] = static_cast<signed char>(impliedHs(z, arom != 0, 0.5 * h));
        }
      }
    }
  }
  int get(unsigned int z, bool aromatic, unsigned int halves) const {
    if (halves < maxHalves) return d_hs[z][aromatic ? 1 : 0][halves];
    return impliedHs(z, aromatic, 0.5 * halves);
  }

 private:
  signed char d_hs[maxZ + 1][2][maxHalves] = {};
};

// True when a reader gives the bare symbol exactly the atom's H from the default valence.
bool bareSymbolGivesHs(unsigned int z, const AtomTokenInput &in) {
  if (z == 0) return in.totalHs == 0;
  static const ImpliedHsTable table;
  return table.get(z, in.aromatic, in.twiceBondValence) == static_cast<int>(in.totalHs);
}

void appendBracketAtom(std::string &out, const Atom &atom, const AtomTokenInput &in,
                       const SmilesWriteParams &params) {
  out += '[';
  unsigned int isotope = params.doIsomericSmiles ? atom.getIsotope() : 0;
  if (isotope) appendNumber(out, isotope);
  appendSymbol(out, atom, in.aromatic);
  if (in.chirality) out += in.chirality;
  if (in.totalHs) {
    out += 'H';
    if (in.totalHs > 1) appendNumber(out, in.totalHs);
  }
  int charge = atom.getFormalCharge();
  if (charge) {
    out += charge > 0 ? '+' : '-';
    if (charge > 1 || charge < -1) appendNumber(out, charge > 0 ? charge : -charge);
  }
  if (atom.getAtomMapNum()) {
    out += ':';
    appendNumber(out, atom.getAtomMapNum());
  }
  out += ']';
}

}  // namespace

void appendAtomToken(std::string &out, const Atom &atom, const AtomTokenInput &in,
                     const SmilesWriteParams &params) {
  if (needsBracket(atom, in, params) || !bareSymbolGivesHs(atom.getAtomicNum(), in)) {
    appendBracketAtom(out, atom, in, params);
  } else {
    appendSymbol(out, atom, in.aromatic);
  }
}

void appendBondToken(std::string &out, const Bond &bond, Bond::BondType type, bool fromBegin, int dir,
                     bool bothAromatic, const SmilesWriteParams &params) {
  switch (type) {
    case Bond::SINGLE:
      if (dir) {
        out += dir > 0 ? '/' : '\\';
      } else if (params.allBondsExplicit || bothAromatic) {
        out += '-';
      }
      return;
    case Bond::AROMATIC:
      if (dir) {
        out += dir > 0 ? '/' : '\\';
      } else if (params.allBondsExplicit || !bothAromatic) {
        out += ':';
      }
      return;
    case Bond::DOUBLE: out += '='; return;
    case Bond::TRIPLE: out += '#'; return;
    case Bond::QUADRUPLE: out += '$'; return;
    case Bond::DATIVE:
    case Bond::DATIVEONE:
    case Bond::DATIVER:
    case Bond::DATIVEL: {
      if (!params.includeDativeBonds) {
        if (params.allBondsExplicit || bothAromatic) out += '-';
        return;
      }
      // The arrow points from the donor (the begin atom; the end atom for DATIVEL).
      bool donorFirst = fromBegin != (type == Bond::DATIVEL);
      out += donorFirst ? "->" : "<-";
      return;
    }
    default:
      // No SMILES symbol exists for zero-order, ionic, hydrogen or unknown bonds: '~', which
      // reads back as a zero-order bond.
      out += '~';
      return;
  }
}

}  // namespace Vorlan::SmilesWriteInternal
