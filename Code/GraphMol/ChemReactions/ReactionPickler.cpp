// Layout (little-endian):
//   u32 magic "VRXN", u32 version, u8 flags (bit 0: initialized),
//   u32 reactant count, u32 agent count, u32 product count,
//   one molecule pickle per template (reactants, agents, products), then one molecule
//   pickle of an empty molecule that carries the reaction's properties.
// Molecule pickles are self-delimiting and checksummed, so damage inside them is caught
// by the molecule reader; this reader checks the frame around them.
#include "GraphMol/ChemReactions/ReactionPickler.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>

#include "GraphMol/MolPickler.h"
#include "GraphMol/RWMol.h"

namespace Vorlan {

namespace {

// putU32 writes the lowest byte first, so 0x56, 'V', comes first in the stream.
constexpr std::uint32_t kMagic = 0x4E585256;  // "VRXN" as bytes
constexpr std::uint32_t kVersion = 1;
// Limit for each of the three counts, 65536, tested before a template is read so that a damaged
// count fails at once.
constexpr std::uint32_t kMaxTemplates = 1u << 16;

void putU32(std::ostream &os, std::uint32_t v) {
  char b[4];
  // Shifting instead of copying memory fixes the byte order whatever the host's: 1 is written as
  // 01 00 00 00.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  os.write(b, 4);
}

// Reads the frame fields and turns failures into ReactionPicklerException with a byte position.
// Positions count from where the stream stood at construction, so a pickle may start in the middle
// of a stream.
class Reader {
 public:
  explicit Reader(std::istream &is) : d_is(is), d_start(is.tellg()) {}

  std::uint32_t u32(const char *what) {
    unsigned char b[4];
    // Taken before the read: after a failed read tellg() returns -1 and offset() would report 0.
    std::size_t at = offset();
    if (!d_is.read(reinterpret_cast<char *>(b), 4)) fail(at, std::string("truncated while reading ") + what);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[i]) << (8 * i);
    return v;
  }
  std::uint8_t u8(const char *what) {
    std::size_t at = offset();
    int c = d_is.get();
    if (c == std::char_traits<char>::eof()) fail(at, std::string("truncated while reading ") + what);
    return static_cast<std::uint8_t>(c);
  }
  ROMOL_SPTR mol(const char *what, unsigned int idx) {
    std::size_t at = offset();
    auto m = boost::shared_ptr<RWMol>(new RWMol());
    try {
      MolPickler::molFromPickle(d_is, *m);
    } catch (const MolPicklerException &e) {
      // Rethrows as the reaction reader's own exception type, giving the offset where this
      // molecule starts and its index within its list.
      fail(at, std::string(what) + " " + std::to_string(idx) + ": " + e.what());
    }
    return m;
  }
  [[noreturn]] void fail(std::size_t at, const std::string &what) {
    throw ReactionPicklerException("Damaged reaction pickle at byte " + std::to_string(at) + ": " + what);
  }
  std::size_t offset() {
    // A stream that cannot tell its position still reads normally; the errors then just report
    // byte 0.
    if (d_start < 0) return 0;
    std::streamoff now = d_is.tellg();
    return now < 0 ? 0 : static_cast<std::size_t>(now - d_start);
  }

 private:
  std::istream &d_is;
  std::streamoff d_start;
};

}  // namespace

void ReactionPickler::pickleReaction(const ChemicalReaction &rxn, std::ostream &os) {
  putU32(os, kMagic);
  putU32(os, kVersion);
  // Only the fact of being initialized is stored, not the plan; the reader builds it again from
  // the templates.
  os.put(static_cast<char>(rxn.isInitialized() ? 1 : 0));
  putU32(os, rxn.getNumReactantTemplates());
  putU32(os, rxn.getNumAgentTemplates());
  putU32(os, rxn.getNumProductTemplates());
  // The list order has to match the counts above and the reader's loop, since nothing in the
  // stream marks which list a molecule belongs to.
  for (const auto *list : {&rxn.getReactants(), &rxn.getAgents(), &rxn.getProducts()}) {
    for (const auto &m : *list) MolPickler::pickleMol(*m, os);
  }
  // An empty molecule lends its pickle format to the reaction's properties, so no separate
  // property encoding is needed.
  ROMol carrier;
  carrier.getDict() = rxn.getDict();
  MolPickler::pickleMol(carrier, os);
}

void ReactionPickler::pickleReaction(const ChemicalReaction &rxn, std::string &out) {
  std::ostringstream os;
  pickleReaction(rxn, os);
  out = os.str();
}

void ReactionPickler::reactionFromPickle(std::istream &is, ChemicalReaction &rxn) {
  Reader r(is);
  if (r.u32("magic number") != kMagic) r.fail(0, "this is not a reaction pickle (wrong magic number)");
  std::uint32_t version = r.u32("version");
  if (version == 0 || version > kVersion) {
    // The version follows the four magic bytes, hence offset 4.
    r.fail(4, "version " + std::to_string(version) + " is not one this reader knows (1 to " +
                  std::to_string(kVersion) + ")");
  }
  std::size_t flagsAt = r.offset();
  std::uint8_t flags = r.u8("flags");
  // Bit 0 is the one flag defined, so a value of 2 or more is refused instead of having its
  // unknown bits ignored.
  if (flags > 1) r.fail(flagsAt, "unknown flags " + std::to_string(flags));
  std::uint32_t counts[3];
  const char *names[3] = {"reactant template", "agent template", "product template"};
  for (int i = 0; i < 3; ++i) {
    // The counts sit at bytes 9, 13 and 17, after 4 + 4 + 1 bytes of magic, version and flags; the
    // first molecule starts at byte 21.
    std::size_t at = r.offset();
    counts[i] = r.u32(names[i]);
    if (counts[i] > kMaxTemplates) r.fail(at, std::string(names[i]) + " count " + std::to_string(counts[i]) + " is implausible");
  }
  // Everything is read into a local reaction, so an exception on the way leaves the caller's rxn
  // as it was.
  ChemicalReaction fresh;
  for (int i = 0; i < 3; ++i) {
    for (std::uint32_t k = 0; k < counts[i]; ++k) {
      ROMOL_SPTR m = r.mol(names[i], k);
      if (i == 0) fresh.addReactantTemplate(m);
      if (i == 1) fresh.addAgentTemplate(m);
      if (i == 2) fresh.addProductTemplate(m);
    }
  }
  ROMOL_SPTR carrier = r.mol("property block", 0);
  fresh.getDict() = carrier->getDict();
  // Has to come after the templates are in, because adding a reactant or product resets the plan.
  // Passing true suppresses warnings about product maps without a reactant partner.
  if (flags & 1) {
    try {
      fresh.initReactantMatchers(true);
    } catch (const ChemicalReactionException &e) {
      r.fail(flagsAt, std::string("the templates do not form a runnable reaction: ") + e.what());
    }
  }
  rxn = std::move(fresh);
}

void ReactionPickler::reactionFromPickle(const std::string &pickle, ChemicalReaction &rxn) {
  std::istringstream is(pickle);
  reactionFromPickle(is, rxn);
}

}  // namespace Vorlan
