#include "GraphMol/internal/cip_bonds.h"

#include <deque>

namespace Vorlan::detail {

namespace {

bool hasDefinedStereo(const Bond &b) {
  Bond::BondStereo s = b.getStereo();
  return s == Bond::STEREOZ || s == Bond::STEREOE || s == Bond::STEREOCIS || s == Bond::STEREOTRANS;
}

// Directions are read from single bonds and from aromatic ones ("c/C=C/c" next to "c\\s").
bool canCarryDirection(const Bond &b) {
  return b.getBondType() == Bond::SINGLE || b.getBondType() == Bond::AROMATIC;
}

// A bond beside the double bond `dbl` whose direction fixes the geometry at its end.
bool isDirectedCarrier(const Bond &s, const Bond &dbl) {
  return &s != &dbl && canCarryDirection(s) && isDirection(s.getBondDir());
}

bool isCisLike(Bond::BondStereo s) { return s == Bond::STEREOZ || s == Bond::STEREOCIS; }

// True when the far atom of `single` lies on the "upper" side of `atom`, read from the bond's
// direction (which goes from the bond's begin to its end atom).
bool isUp(const Bond &single, unsigned int atom) {
  bool endIsUp = single.getBondDir() == Bond::ENDUPRIGHT;
  return single.getBeginAtomIdx() == atom ? endIsUp : !endIsUp;
}

Bond::BondDir directionFor(const Bond &single, unsigned int atom, bool substituentUp) {
  bool endUp = single.getBeginAtomIdx() == atom ? substituentUp : !substituentUp;
  return endUp ? Bond::ENDUPRIGHT : Bond::ENDDOWNRIGHT;
}

// One end of a double bond as stereo sees it.
struct End {
  unsigned int atom = 0;
  int preferred = -1;  // the CIP-preferred graph substituent
  int tied[2] = {-1, -1};  // two heavy substituents of equal rank, instead of a preferred one
  bool usable() const { return preferred >= 0 || tied[0] >= 0; }
};

End examineEnd(const ROMol &mol, const Bond &dbl, unsigned int atom, const CipRanking &cip) {
  End end;
  end.atom = atom;
  const unsigned int other = dbl.getOtherAtomIdx(atom);
  const Atom *a = mol.getAtomWithIdx(atom);
  int subs[2];
  unsigned int nSubs = 0;
  for (const AdjEntry &e : mol.atomAdjacency(atom)) {
    if (e.atom == other) continue;
    Bond::BondType t = mol.getBondWithIdx(e.bond)->getBondType();
    // Cumulated double bonds make an axis, not a planar stereo bond.
    if (t == Bond::DOUBLE || t == Bond::TRIPLE) return end;
    if (nSubs == 2) return end;
    subs[nSubs++] = static_cast<int>(e.atom);
  }
  const unsigned int nH = a->getTotalNumHs(false);
  if (nSubs == 0 || nSubs + nH > 2) return end;
  if (nSubs == 1) {
    if (nH == 1 && cip.atomRanks[subs[0]] == cip.hydrogenRanks[atom]) return end;
    end.preferred = subs[0];
    return end;
  }
  int r0 = cip.atomRanks[subs[0]], r1 = cip.atomRanks[subs[1]];
  if (r0 != r1) {
    end.preferred = r0 > r1 ? subs[0] : subs[1];
  } else if (mol.getAtomWithIdx(subs[0])->getAtomicNum() > 1) {
    end.tied[0] = subs[0];
    end.tied[1] = subs[1];
  }
  return end;
}

// Whether the substituent `ref` of the end lies "up", from the directed bonds at the end;
// a tied end takes the substituent of its first directed bond as `ref`. Returns false when no
// bond there is directed or the directions contradict.
bool referenceUp(const ROMol &mol, const Bond &dbl, unsigned int atom, int &ref, bool &up) {
  bool found = false;
  for (const AdjEntry &e : mol.atomAdjacency(atom)) {
    const Bond *s = mol.getBondWithIdx(e.bond);
    if (!isDirectedCarrier(*s, dbl)) continue;
    if (ref < 0) ref = static_cast<int>(e.atom);
    bool u = isUp(*s, atom);
    if (static_cast<int>(e.atom) != ref) u = !u;
    if (found && u != up) return false;
    up = u;
    found = true;
  }
  return found;
}

bool hasDirectedCarrier(const ROMol &mol, const Bond &dbl, unsigned int atom) {
  for (const AdjEntry &e : mol.atomAdjacency(atom)) {
    if (isDirectedCarrier(*mol.getBondWithIdx(e.bond), dbl)) return true;
  }
  return false;
}

bool isNeighbor(const ROMol &mol, unsigned int atom, int nbr) {
  for (const AdjEntry &e : mol.atomAdjacency(atom)) {
    if (static_cast<int>(e.atom) == nbr) return true;
  }
  return false;
}

// Cis relation of the reference substituents from stereo already on the bond; a tied end
// takes the stored stereo atom as its reference.
bool cisFromStoredStereo(const ROMol &mol, const Bond &dbl, const End &b, const End &e, int ref[2], bool &cis) {
  if (!hasDefinedStereo(dbl) || dbl.getStereoAtoms().size() != 2) return false;
  int s0 = dbl.getStereoAtoms()[0], s1 = dbl.getStereoAtoms()[1];
  if (!isNeighbor(mol, b.atom, s0) || !isNeighbor(mol, e.atom, s1)) std::swap(s0, s1);
  if (!isNeighbor(mol, b.atom, s0) || !isNeighbor(mol, e.atom, s1) ||
      s0 == static_cast<int>(e.atom) || s1 == static_cast<int>(b.atom)) {
    return false;
  }
  ref[0] = b.preferred >= 0 ? b.preferred : s0;
  ref[1] = e.preferred >= 0 ? e.preferred : s1;
  cis = isCisLike(dbl.getStereo());
  if (s0 != ref[0]) cis = !cis;
  if (s1 != ref[1]) cis = !cis;
  return true;
}

void clearStereo(Bond &b) {
  b.setStereo(Bond::STEREONONE);
  b.getStereoAtoms().clear();
}

}  // namespace

bool mayCarryStereo(const ROMol &mol, const Bond &dbl) {
  return dbl.getStereo() != Bond::STEREONONE || (hasDirectedCarrier(mol, dbl, dbl.getBeginAtomIdx()) &&
                                                 hasDirectedCarrier(mol, dbl, dbl.getEndAtomIdx()));
}

unsigned int smallestRingThroughBond(const ROMol &mol, unsigned int bondIdx, unsigned int limit) {
  // A smallest set of smallest rings holds a shortest ring through every ring bond.
  const RingInfo *ri = mol.getRingInfo();
  if (ri->kind() == RingInfo::Kind::SYMMETRIZED_SSSR) {
    unsigned int size = ri->minBondRingSize(bondIdx);
    return size <= limit ? size : 0;
  }
  const Bond *bond = mol.getBondWithIdx(bondIdx);
  const unsigned int from = bond->getBeginAtomIdx(), to = bond->getEndAtomIdx();
  std::vector<int> dist(mol.getNumAtoms(), -1);
  std::deque<unsigned int> queue{from};
  dist[from] = 0;
  while (!queue.empty()) {
    unsigned int v = queue.front();
    queue.pop_front();
    if (static_cast<unsigned int>(dist[v]) + 1 >= limit) continue;
    for (const AdjEntry &e : mol.atomAdjacency(v)) {
      if (e.bond == bondIdx || dist[e.atom] >= 0) continue;
      dist[e.atom] = dist[v] + 1;
      if (e.atom == to) return static_cast<unsigned int>(dist[e.atom]) + 1;
      queue.push_back(e.atom);
    }
  }
  return 0;
}

DoubleBondPerception perceiveDoubleBonds(ROMol &mol, const CipRanking &cip, bool cleanIt) {
  DoubleBondPerception res;
  for (unsigned int bi = 0; bi < mol.getNumBonds(); ++bi) {
    Bond *dbl = mol.getBondWithIdx(bi);
    if (dbl->getBondType() != Bond::DOUBLE) continue;
    if (!mayCarryStereo(mol, *dbl)) {
      if (cleanIt) clearStereo(*dbl);
      continue;
    }
    End ends[2] = {examineEnd(mol, *dbl, dbl->getBeginAtomIdx(), cip),
                   examineEnd(mol, *dbl, dbl->getEndAtomIdx(), cip)};
    bool candidate = ends[0].usable() && ends[1].usable() && smallestRingThroughBond(mol, bi, 7) == 0;
    if (!candidate) {
      if (cleanIt) clearStereo(*dbl);
      continue;
    }
    int ref[2] = {ends[0].preferred, ends[1].preferred};
    bool up[2] = {false, false}, cis = false;
    if (referenceUp(mol, *dbl, ends[0].atom, ref[0], up[0]) && referenceUp(mol, *dbl, ends[1].atom, ref[1], up[1])) {
      cis = up[0] == up[1];
    } else if (!cisFromStoredStereo(mol, *dbl, ends[0], ends[1], ref, cis)) {
      if (cleanIt && dbl->getStereo() != Bond::STEREOANY) clearStereo(*dbl);
      continue;
    }
    if (ends[0].preferred >= 0 && ends[1].preferred >= 0) {
      dbl->setStereo(cis ? Bond::STEREOZ : Bond::STEREOE);
      dbl->setStereoAtoms(ref[0], ref[1]);
      res.defined.push_back(bi);
      continue;
    }
    DependentBond d{bi, {static_cast<unsigned int>(ref[0]), static_cast<unsigned int>(ref[1])}, cis, 0, {0, 0}, {{0, 0}, {0, 0}}};
    for (const End &end : ends) {
      if (end.preferred >= 0) continue;
      d.tiedEnd[d.numTiedEnds] = end.atom;
      d.tiedSubs[d.numTiedEnds][0] = static_cast<unsigned int>(end.tied[0]);
      d.tiedSubs[d.numTiedEnds][1] = static_cast<unsigned int>(end.tied[1]);
      ++d.numTiedEnds;
    }
    res.dependent.push_back(d);
  }
  return res;
}

void finishDoubleBonds(ROMol &mol, const std::vector<DependentBond> &dependent, bool cleanIt) {
  for (const DependentBond &d : dependent) {
    Bond *dbl = mol.getBondWithIdx(d.bond);
    if (d.kept) {
      dbl->setStereo(d.cis ? Bond::STEREOCIS : Bond::STEREOTRANS);
      dbl->setStereoAtoms(d.ref[0], d.ref[1]);
    } else if (cleanIt) {
      clearStereo(*dbl);
    }
  }
  if (!cleanIt) return;
  bool anyDirection = false;
  for (const Bond *s : mol.bonds()) anyDirection |= isDirection(s->getBondDir());
  if (!anyDirection) return;
  thread_local std::vector<char> fixesStereo;
  fixesStereo.assign(mol.getNumBonds(), 0);
  for (const Bond *dbl : mol.bonds()) {
    if (dbl->getBondType() != Bond::DOUBLE || !hasDefinedStereo(*dbl)) continue;
    for (unsigned int end : {dbl->getBeginAtomIdx(), dbl->getEndAtomIdx()}) {
      for (const AdjEntry &adj : mol.atomAdjacency(end)) fixesStereo[adj.bond] = 1;
    }
  }
  for (Bond *s : mol.bonds()) {
    if (!fixesStereo[s->getIdx()] && isDirection(s->getBondDir())) s->setBondDir(Bond::NONE);
  }
}

void setNeighborDirections(ROMol &mol) {
  const unsigned int nb = mol.getNumBonds();
  auto isStereoDouble = [&](unsigned int bi) {
    const Bond *b = mol.getBondWithIdx(bi);
    return b->getBondType() == Bond::DOUBLE && hasDefinedStereo(*b) && b->getStereoAtoms().size() == 2;
  };
  std::vector<char> done(nb, 0), directed(nb, 0);
  for (unsigned int bi = 0; bi < nb; ++bi) {
    if (!isStereoDouble(bi)) continue;
    const Bond *b = mol.getBondWithIdx(bi);
    for (unsigned int end : {b->getBeginAtomIdx(), b->getEndAtomIdx()}) {
      for (const AdjEntry &e : mol.atomAdjacency(end)) {
        Bond *s = mol.getBondWithIdx(e.bond);
        if (canCarryDirection(*s) && s != b) s->setBondDir(Bond::NONE);
      }
    }
  }
  // Whether the stereo atom `ref` of `end` is up, from single bonds directed in this pass.
  auto knownUp = [&](unsigned int end, int ref, bool &up) {
    for (const AdjEntry &e : mol.atomAdjacency(end)) {
      if (!directed[e.bond]) continue;
      up = isUp(*mol.getBondWithIdx(e.bond), end);
      if (static_cast<int>(e.atom) != ref) up = !up;
      return true;
    }
    return false;
  };
  // Aromatic bonds get a direction only at ends without a single bond to carry it.
  auto direct = [&](unsigned int end, int ref, bool refUp, unsigned int dblIdx) {
    bool hasSingle = false;
    for (const AdjEntry &e : mol.atomAdjacency(end)) {
      hasSingle |= mol.getBondWithIdx(e.bond)->getBondType() == Bond::SINGLE;
    }
    for (const AdjEntry &e : mol.atomAdjacency(end)) {
      Bond *s = mol.getBondWithIdx(e.bond);
      if (e.bond == dblIdx || directed[e.bond] || !canCarryDirection(*s)) continue;
      if (hasSingle && s->getBondType() != Bond::SINGLE) continue;
      bool up = static_cast<int>(e.atom) == ref ? refUp : !refUp;
      s->setBondDir(directionFor(*s, end, up));
      directed[e.bond] = 1;
    }
  };
  for (unsigned int start = 0; start < nb; ++start) {
    if (done[start] || !isStereoDouble(start)) continue;
    // Breadth-first over double bonds joined by single bonds, so that each one meets the
    // directions its neighbours already fixed.
    std::deque<unsigned int> queue{start};
    done[start] = 1;
    while (!queue.empty()) {
      unsigned int di = queue.front();
      queue.pop_front();
      const Bond *d = mol.getBondWithIdx(di);
      unsigned int a = d->getBeginAtomIdx(), z = d->getEndAtomIdx();
      int sa = d->getStereoAtoms()[0], sz = d->getStereoAtoms()[1];
      if (!isNeighbor(mol, a, sa)) std::swap(sa, sz);
      bool cis = isCisLike(d->getStereo());
      bool upA = true, upZ = true;
      bool knownA = knownUp(a, sa, upA), knownZ = knownUp(z, sz, upZ);
      if (!knownA && knownZ) upA = cis ? upZ : !upZ;
      if (!knownZ) upZ = cis ? upA : !upA;
      direct(a, sa, upA, di);
      direct(z, sz, upZ, di);
      for (unsigned int end : {a, z}) {
        for (const AdjEntry &e : mol.atomAdjacency(end)) {
          if (!canCarryDirection(*mol.getBondWithIdx(e.bond))) continue;
          for (const AdjEntry &f : mol.atomAdjacency(e.atom)) {
            if (!done[f.bond] && isStereoDouble(f.bond)) {
              done[f.bond] = 1;
              queue.push_back(f.bond);
            }
          }
        }
      }
    }
  }
}

}  // namespace Vorlan::detail
