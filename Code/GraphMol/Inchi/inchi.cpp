#include "GraphMol/Inchi/inchi.h"

#include <inchi_api.h>

#include <cstring>
#include <mutex>
#include <sstream>
#include <vector>

#include "GraphMol/MolOps.h"
#include "GraphMol/SanitException.h"
#include "TzGeneral/Exceptions.h"
#include "TzGeneral/types.h"

namespace Vorlan {

namespace {

// The InChI library keeps global state in some versions: one call at a time.
std::mutex &inchiMutex() {
  static std::mutex m;
  return m;
}

// Each option token gets the "-" prefix the library expects on this platform.
std::string libraryOptions(const char *options) {
  std::string res;
  if (!options) return res;
  std::istringstream in(options);
  std::string tok;
  while (in >> tok) {
    if (tok[0] == '/' || tok[0] == '-') tok.erase(0, 1);
    if (tok.empty()) continue;
    if (!res.empty()) res += ' ';
    res += '-';
    res += tok;
  }
  return res;
}

// Bonds the library sees; others (ionic, hydrogen, zero order) are left out.
bool isConnection(Bond::BondType t) {
  return t != Bond::ZERO && t != Bond::IONIC && t != Bond::HYDROGEN;
}

// Library bond type, or 0 when the order cannot be expressed.
S_CHAR inchiBondType(Bond::BondType t) {
  switch (t) {
    case Bond::SINGLE:
    case Bond::UNSPECIFIED:
    case Bond::DATIVEONE:
    case Bond::DATIVE:
    case Bond::DATIVEL:
    case Bond::DATIVER:
      return INCHI_BOND_TYPE_SINGLE;
    case Bond::DOUBLE: return INCHI_BOND_TYPE_DOUBLE;
    case Bond::TRIPLE: return INCHI_BOND_TYPE_TRIPLE;
    case Bond::AROMATIC:
    case Bond::ONEANDAHALF:
      return INCHI_BOND_TYPE_ALTERN;
    default: return 0;
  }
}

bool isNonMetal(unsigned int z) {
  switch (z) {
    case 1: case 2: case 5: case 6: case 7: case 8: case 9: case 10: case 14: case 15: case 16:
    case 17: case 18: case 33: case 34: case 35: case 36: case 52: case 53: case 54: case 85: case 86:
      return true;
    default: return false;
  }
}

// The library has no dative bonds. Between non-metals one becomes the charge-separated single
// bond it stands for (N->O is [N+][O-]); to a metal it stays a plain single bond, which the
// library disconnects as it does every metal bond.
void dativeBondsToSingle(RWMol &mol) {
  bool changed = false;
  for (Bond *b : mol.bonds()) {
    Bond::BondType t = b->getBondType();
    if (t != Bond::DATIVE && t != Bond::DATIVEONE && t != Bond::DATIVEL && t != Bond::DATIVER) continue;
    Atom *donor = b->getBeginAtom(), *acceptor = b->getEndAtom();
    if (t == Bond::DATIVEL) std::swap(donor, acceptor);
    b->setBondType(Bond::SINGLE);
    if (isNonMetal(donor->getAtomicNum()) && isNonMetal(acceptor->getAtomicNum())) {
      donor->setFormalCharge(donor->getFormalCharge() + 1);
      acceptor->setFormalCharge(acceptor->getFormalCharge() - 1);
      changed = true;
    }
  }
  if (changed) mol.updatePropertyCache(false);
}

// Fills the library's atoms; returns an error text, empty on success.
std::string buildAtoms(const RWMol &mol, std::vector<inchi_Atom> &atoms) {
  const unsigned int n = mol.getNumAtoms();
  atoms.assign(n, inchi_Atom{});
  for (unsigned int i = 0; i < n; ++i) {
    const Atom *a = mol.getAtomWithIdx(i);
    inchi_Atom &ia = atoms[i];
    if (a->getAtomicNum() == 0) {
      return "atom " + std::to_string(i) + " is a dummy atom (*), which InChI cannot represent";
    }
    const std::string &sym = a->getSymbol();
    std::strncpy(ia.elname, sym.c_str(), ATOM_EL_LEN - 1);
    ia.num_iso_H[0] = static_cast<S_CHAR>(a->getTotalNumHs(false));
    ia.isotopic_mass = static_cast<AT_NUM>(a->getIsotope());
    ia.charge = static_cast<S_CHAR>(a->getFormalCharge());
    switch (a->getNumRadicalElectrons()) {
      case 0: break;
      case 1: ia.radical = INCHI_RADICAL_DOUBLET; break;
      case 2: ia.radical = INCHI_RADICAL_TRIPLET; break;
      default: break;  // higher multiplicities have no InChI code; the H count says enough
    }
  }
  for (const Bond *b : mol.bonds()) {
    if (!isConnection(b->getBondType())) continue;
    S_CHAR type = inchiBondType(b->getBondType());
    if (!type) return "bond " + std::to_string(b->getIdx()) + " has an order InChI cannot represent";
    // Each bond is listed once, by the end atom with the shorter list.
    unsigned int from = b->getBeginAtomIdx(), to = b->getEndAtomIdx();
    if (atoms[to].num_bonds < atoms[from].num_bonds) std::swap(from, to);
    inchi_Atom &ia = atoms[from];
    if (ia.num_bonds >= MAXVAL) {
      return "atom " + std::to_string(from) + " has more than " + std::to_string(MAXVAL) + " bonds";
    }
    ia.neighbor[ia.num_bonds] = static_cast<AT_NUM>(to);
    ia.bond_type[ia.num_bonds] = type;
    ++ia.num_bonds;
  }
  return {};
}

// 0D parities from chiral tags (adjacency order, counted H or lone pair last) and double-bond
// stereo.
void buildStereo(const RWMol &mol, std::vector<inchi_Stereo0D> &stereo) {
  for (const Atom *a : mol.atoms()) {
    Atom::ChiralType tag = a->getChiralTag();
    if (tag != Atom::CHI_TETRAHEDRAL_CW && tag != Atom::CHI_TETRAHEDRAL_CCW) continue;
    auto adj = mol.atomAdjacency(a->getIdx());
    bool allConnections = true;
    for (const AdjEntry &e : adj) allConnections &= isConnection(mol.getBondWithIdx(e.bond)->getBondType());
    const unsigned int nH = a->getTotalNumHs(false);
    if (!allConnections || nH > 1 || adj.size() + nH < 3 || adj.size() + nH > 4) continue;
    inchi_Stereo0D s{};
    s.central_atom = static_cast<AT_NUM>(a->getIdx());
    s.type = INCHI_StereoType_Tetrahedral;
    bool cw = tag == Atom::CHI_TETRAHEDRAL_CW;
    if (adj.size() == 4) {
      for (int k = 0; k < 4; ++k) s.neighbor[k] = static_cast<AT_NUM>(adj[k].atom);
      s.parity = cw ? INCHI_PARITY_EVEN : INCHI_PARITY_ODD;
    } else if (adj.size() == 3) {
      // The centre itself stands for its counted H or lone pair, in first place: moving our
      // last position to the front is an odd permutation.
      s.neighbor[0] = static_cast<AT_NUM>(a->getIdx());
      for (int k = 0; k < 3; ++k) s.neighbor[k + 1] = static_cast<AT_NUM>(adj[k].atom);
      s.parity = cw ? INCHI_PARITY_ODD : INCHI_PARITY_EVEN;
    } else {
      continue;
    }
    stereo.push_back(s);
  }
  for (const Bond *b : mol.bonds()) {
    Bond::BondStereo st = b->getStereo();
    if (b->getBondType() != Bond::DOUBLE || b->getStereoAtoms().size() != 2) continue;
    bool cis = st == Bond::STEREOZ || st == Bond::STEREOCIS;
    bool trans = st == Bond::STEREOE || st == Bond::STEREOTRANS;
    if (!cis && !trans) continue;
    int s0 = b->getStereoAtoms()[0], s1 = b->getStereoAtoms()[1];
    if (!mol.getBondBetweenAtoms(b->getBeginAtomIdx(), s0)) std::swap(s0, s1);
    if (!mol.getBondBetweenAtoms(b->getBeginAtomIdx(), s0) || !mol.getBondBetweenAtoms(b->getEndAtomIdx(), s1)) {
      continue;
    }
    inchi_Stereo0D s{};
    s.central_atom = NO_ATOM;
    s.type = INCHI_StereoType_DoubleBond;
    s.neighbor[0] = static_cast<AT_NUM>(s0);
    s.neighbor[1] = static_cast<AT_NUM>(b->getBeginAtomIdx());
    s.neighbor[2] = static_cast<AT_NUM>(b->getEndAtomIdx());
    s.neighbor[3] = static_cast<AT_NUM>(s1);
    s.parity = cis ? INCHI_PARITY_ODD : INCHI_PARITY_EVEN;
    stereo.push_back(s);
  }
}

std::string fromLibrary(const char *s) { return s ? std::string(s) : std::string(); }

}  // namespace

std::string MolToInchi(const ROMol &mol, ExtraInchiReturnValues &rv, const char *options) {
  rv = ExtraInchiReturnValues{};
  if (mol.getNumAtoms() == 0) return {};
  // The library numbers atoms with 16-bit values and refuses more than 1024 of them.
  if (mol.getNumAtoms() > 1024) {
    rv.returnCode = inchi_Ret_ERROR;
    rv.messagePtr = "molecule has " + std::to_string(mol.getNumAtoms()) + " atoms; InChI takes at most 1024";
    return {};
  }
  RWMol work(mol);
  std::vector<inchi_Atom> atoms;
  std::vector<inchi_Stereo0D> stereo;
  try {
    work.updatePropertyCache(false);
    MolOps::assignStereochemistry(work, false, false);
    MolOps::Kekulize(work, true);
    dativeBondsToSingle(work);
    std::string err = buildAtoms(work, atoms);
    if (!err.empty()) {
      rv.returnCode = inchi_Ret_ERROR;
      rv.messagePtr = err;
      return {};
    }
    buildStereo(work, stereo);
  } catch (const std::exception &e) {
    rv.returnCode = inchi_Ret_ERROR;
    rv.messagePtr = e.what();
    return {};
  }
  std::string opts = libraryOptions(options);
  std::vector<char> optBuf(opts.begin(), opts.end());
  optBuf.push_back('\0');

  inchi_Input input{};
  input.atom = atoms.data();
  input.stereo0D = stereo.empty() ? nullptr : stereo.data();
  input.szOptions = optBuf.data();
  input.num_atoms = static_cast<AT_NUM>(atoms.size());
  input.num_stereo0D = static_cast<AT_NUM>(stereo.size());
  inchi_Output output{};
  std::string result;
  {
    std::lock_guard<std::mutex> lock(inchiMutex());
    rv.returnCode = GetINCHI(&input, &output);
    if (rv.returnCode == inchi_Ret_OKAY || rv.returnCode == inchi_Ret_WARNING) result = fromLibrary(output.szInChI);
    rv.messagePtr = fromLibrary(output.szMessage);
    rv.logPtr = fromLibrary(output.szLog);
    rv.auxInfoPtr = fromLibrary(output.szAuxInfo);
    FreeINCHI(&output);
  }
  return result;
}

std::string MolToInchiKey(const ROMol &mol, const char *options) {
  ExtraInchiReturnValues rv;
  std::string inchi = MolToInchi(mol, rv, options);
  return inchi.empty() ? std::string() : InchiToInchiKey(inchi);
}

std::string InchiToInchiKey(const std::string &inchi) {
  char key[32] = {0};
  char xtra1[72] = {0};
  char xtra2[72] = {0};
  int rc;
  {
    std::lock_guard<std::mutex> lock(inchiMutex());
    rc = GetINCHIKeyFromINCHI(inchi.c_str(), 0, 0, key, xtra1, xtra2);
  }
  return rc == INCHIKEY_OK ? std::string(key) : std::string();
}

std::string MolToInchiOrThrow(const ROMol &mol, const char *options) {
  ExtraInchiReturnValues rv;
  std::string inchi = MolToInchi(mol, rv, options);
  if (inchi.empty()) throw ValueErrorException("InChI failed: " + rv.messagePtr);
  return inchi;
}

std::string MolToInchiKeyOrThrow(const ROMol &mol, const char *options) {
  const std::string inchi = MolToInchiOrThrow(mol, options);
  std::string key = InchiToInchiKey(inchi);
  if (key.empty()) throw ValueErrorException("no InChIKey for " + inchi);
  return key;
}

}  // namespace Vorlan
