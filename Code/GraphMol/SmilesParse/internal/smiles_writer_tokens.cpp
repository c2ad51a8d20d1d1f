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

// H count a reader gives a bare symbol with these bonds; -1 when no default valence holds them.
int impliedHs(unsigned int z, bool aromatic, double bondValence) {
  const std::vector<int> &valences = PeriodicTable::getTable()->getValenceList(z);
  return hydrogensToFill(roundedValence(bondValence, aromatic, valences), valences);
}

void appendSymbol(std::string &out, const Atom &atom, bool aromatic) {
  const std::string &sym = atom.getSymbol();
  if (!aromatic) {
    out += sym;
    return;
  }
  for (char c : sym) out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

}  // namespace

bool hasAromaticSymbol(unsigned int z) {
  return hasBareAromaticSymbol(z) || z == 33 || z == 34 || z == 52;
}

void appendAtomToken(std::string &out, const Atom &atom, const AtomTokenInput &in,
                     const SmilesWriteParams &params) {
  unsigned int z = atom.getAtomicNum();
  unsigned int isotope = params.doIsomericSmiles ? atom.getIsotope() : 0;
  bool bracket = params.allHsExplicit || in.chirality || atom.getFormalCharge() != 0 ||
                 isotope != 0 || atom.getAtomMapNum() != 0 || atom.getNumRadicalElectrons() != 0;
  if (!bracket) {
    if (z == 0) {
      bracket = in.totalHs != 0;
    } else if (!isOrganicSubset(z) || (in.aromatic && !hasBareAromaticSymbol(z))) {
      bracket = true;
    } else {
      bracket = impliedHs(z, in.aromatic, in.bondValence) != static_cast<int>(in.totalHs);
    }
  }
  if (!bracket) {
    appendSymbol(out, atom, in.aromatic);
    return;
  }
  out += '[';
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

void appendBondToken(std::string &out, const Bond &bond, bool fromBegin, int dir,
                     bool bothAromatic, const SmilesWriteParams &params) {
  switch (bond.getBondType()) {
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
      bool donorFirst = fromBegin != (bond.getBondType() == Bond::DATIVEL);
      out += donorFirst ? "->" : "<-";
      return;
    }
    default:
      // No SMILES symbol exists for zero-order, ionic, hydrogen or unknown bonds.
      out += '~';
      return;
  }
}

}  // namespace Vorlan::SmilesWriteInternal
