//! Stereo elements that are stereo only relative to others: a centre or a double-bond end
//! whose two neighbours tie by rank (cis/trans rings, pseudo-asymmetric atoms, ring double
//! bonds facing each other across a ring).
#pragma once
#include <deque>
#include <vector>

#include "GraphMol/ROMol.h"

namespace Vorlan::detail {

class StereoDependency {
 public:
  explicit StereoDependency(const ROMol &mol);

  enum class Backing { None, Ring, Branches };

  //! How the element at `atom` with tied neighbours t0 and t1 is backed by the atoms marked in
  //! `elements` (other than `atom` and `partner`, the far end of a double bond or `atom` again
  //! for a centre). Ring: the two tied branches close a ring through `atom` and a reachable
  //! marked atom shares a ring with it (any reachable one when the ring information is
  //! missing). Branches: each branch holds marked atoms, listed by firstBranch() and
  //! secondBranch() until the next call.
  Backing backing(unsigned int atom, unsigned int partner, unsigned int t0, unsigned int t1,
                  const std::vector<char> &elements);
  const std::vector<unsigned int> &firstBranch() const { return d_first; }
  const std::vector<unsigned int> &secondBranch() const { return d_found; }

 private:
  // Marked atoms reachable from `from` without passing `avoid`, into d_found; true when
  // `target` was reached.
  bool search(unsigned int from, unsigned int avoid, unsigned int target, unsigned int partner,
              const std::vector<char> &elements);
  bool shareRing(unsigned int a, unsigned int b) const;

  const ROMol &d_mol;
  std::vector<unsigned int> d_seen;
  unsigned int d_stamp = 0;
  std::deque<unsigned int> d_queue;
  std::vector<unsigned int> d_first, d_found;
};

}  // namespace Vorlan::detail
