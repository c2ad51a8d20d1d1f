// The text of a Molfile from its view: the V2000 fixed columns with M  CHG, M  RAD and M  ISO
// lines, or the V3000 CTAB.
#include <algorithm>
#include <cstdio>
#include <string>

#include "GraphMol/FileParsers/internal/MolFileView.h"
#include "TzGeneral/types.h"

namespace Vorlan::MolFileInternal {

namespace {

// Formats through a 160-byte stack buffer, so one call adds at most 159 characters. Longer text
// belongs in a direct append to the string, as writeV3000 does for its options.
template <class... Args>
void appendf(std::string &out, const char *format, Args... args) {
  char buf[160];
  int n = std::snprintf(buf, sizeof buf, format, args...);
  // snprintf returns the length the full text would have had, not what it stored, so n is capped
  // at 159 before the copy. A negative n is a formatting error and appends nothing.
  if (n > 0) out.append(buf, static_cast<std::size_t>(n < static_cast<int>(sizeof buf) ? n : sizeof buf - 1));
}

// A title holds no line breaks: they would shift every line after it.
std::string oneLine(const std::string &s) {
  std::string out = s;
  for (char &ch : out) {
    if (ch == '\n' || ch == '\r') ch = ' ';
  }
  return out;
}

// "M  XXX" lines of (atom number, value) pairs, at most 8 a line.
void pairLines(std::string &out, const char *tag, const std::vector<std::pair<unsigned int, int>> &pairs) {
  // Ten pairs give two lines, the first with count 8 and the second with count 2; an empty list
  // gives no line at all.
  for (std::size_t i = 0; i < pairs.size(); i += 8) {
    std::size_t n = std::min<std::size_t>(8, pairs.size() - i);
    appendf(out, "M  %s%3zu", tag, n);
    for (std::size_t k = i; k < i + n; ++k) appendf(out, " %3u %3d", pairs[k].first, pairs[k].second);
    out += '\n';
  }
}

// The inverse of the table in applyChargeCode. A charge beyond +3 or -3 gets code 0 here and is
// carried by the CHG line alone. Code 4, the doublet radical, is not produced, since radicals go
// out as RAD lines.
int v2000ChargeCode(int charge) {
  switch (charge) {
    case 3: return 1;
    case 2: return 2;
    case 1: return 3;
    case -1: return 5;
    case -2: return 6;
    case -3: return 7;
    default: return 0;
  }
}

// V3000 lines longer than 80 characters continue on the next line after a '-'.
void v30(std::string &out, const std::string &body) {
  // The 7 characters of "M  V30 ", 72 of the body and the '-' make exactly 80.
  constexpr std::size_t kWidth = 72;
  std::size_t pos = 0;
  // The last piece needs no '-', so it may hold 73 characters. A body of 73 stays on one line,
  // while one of 100 is cut into 72 and 28. The cut may fall inside a word, because ctabLines
  // joins the pieces without adding a space.
  while (body.size() - pos > kWidth + 1) {
    out += "M  V30 ";
    out.append(body, pos, kWidth);
    out += "-\n";
    pos += kWidth;
  }
  out += "M  V30 ";
  out.append(body, pos, std::string::npos);
  out += '\n';
}

// A value outside 0 to 14, such as the -1 the readers store for "none given", is written as no
// valence. Zero is writable but needs its own code in both formats, because a plain 0 there means
// unspecified.
bool writableValence(int v) { return v >= 0 && v <= 14; }

}  // namespace

// Gives the three header lines: title, program line and an empty comment line. The counts line
// must come fourth, because readV2000 looks for it at index 3.
std::string headerLines(const MolFileView &v) {
  std::string out = oneLine(v.title);
  out += '\n';
  // Initials, program name, date left blank (the output depends on the molecule only),
  // dimension code.
  out += "  Vorlan            ";
  // The text before it is 20 characters long, so the dimension code falls in columns 21 and 22.
  out += v.is3D ? "3D" : "2D";
  out += "\n\n";
  return out;
}

// View bonds count from 0 and file bonds from 1, hence the + 1, which readPropertyLines takes off
// again. Both writers put these lines just before "M  END", where that reader expects property
// lines.
std::string doubleBondParityLines(const MolFileView &v) {
  std::vector<std::pair<unsigned int, int>> entries;
  for (auto [bond, parity] : v.doubleBondParities) entries.emplace_back(bond + 1, parity);
  std::string out;
  pairLines(out, "DBP", entries);
  return out;
}

std::string writeV2000(const MolFileView &v) {
  std::string out = headerLines(v);
  // An atom line takes 70 characters with its newline when no field overflows its width. The rest
  // is a rough allowance that only saves reallocations.
  out.reserve(out.size() + 70 * v.atoms.size() + 25 * v.bonds.size() + 100);
  appendf(out, "%3zu%3zu  0  0%3d  0  0  0  0  0999 V2000\n", v.atoms.size(), v.bonds.size(), v.chiralFlag);
  std::vector<std::pair<unsigned int, int>> charges, radicals, isotopes;
  for (std::size_t i = 0; i < v.atoms.size(); ++i) {
    const ViewAtom &a = v.atoms[i];
    // A valence of 4 is written as 4, a valence of zero as 15, and an unset one as 0. readAtomLine
    // undoes the same mapping.
    int valence = writableValence(a.valence) ? (a.valence == 0 ? 15 : a.valence) : 0;
    // The widths here must match the offsets in readAtomLine: symbol at 31, charge code at 36,
    // parity at 39, valence at 48, map at 60. The mass difference is fixed at 0 because isotopes
    // go out as absolute masses in the ISO lines.
    appendf(out, "%10.4f%10.4f%10.4f %-3s 0%3d%3d  0  0%3d  0  0  0%3d  0  0\n", a.pos.x, a.pos.y, a.pos.z,
            a.symbol.c_str(), v2000ChargeCode(a.charge), a.parity, valence, a.map);
    const unsigned int number = static_cast<unsigned int>(i + 1);
    // Every nonzero charge is listed, even one the atom line already encodes, because the first
    // CHG line makes the reader drop all charges of the atom block.
    if (a.charge) charges.emplace_back(number, a.charge);
    if (a.radicalCode) radicals.emplace_back(number, a.radicalCode);
    if (a.isotope) isotopes.emplace_back(number, static_cast<int>(a.isotope));
  }
  for (const ViewBond &b : v.bonds) {
    appendf(out, "%3u%3u%3d%3d\n", b.begin + 1, b.end + 1, b.type, b.stereo);
  }
  pairLines(out, "CHG", charges);
  pairLines(out, "RAD", radicals);
  pairLines(out, "ISO", isotopes);
  out += doubleBondParityLines(v);
  out += "M  END\n";
  return out;
}

std::string writeV3000(const MolFileView &v) {
  std::string out = headerLines(v);
  // The counts here stay zero; the real ones follow in the COUNTS line of the table.
  out += "  0  0  0     0  0            999 V3000\n";
  v30(out, "BEGIN CTAB");
  // The two zeros hold the places of counts this writer does not fill, so that the chiral flag is
  // the sixth word, where readV3000 looks for it.
  v30(out, "COUNTS " + std::to_string(v.atoms.size()) + " " + std::to_string(v.bonds.size()) + " 0 0 " +
               std::to_string(v.chiralFlag));
  v30(out, "BEGIN ATOM");
  std::string line;
  for (std::size_t i = 0; i < v.atoms.size(); ++i) {
    const ViewAtom &a = v.atoms[i];
    line.clear();
    appendf(line, "%zu %s %.4f %.4f %.4f %d", i + 1, a.symbol.c_str(), a.pos.x, a.pos.y, a.pos.z, a.map);
    if (a.charge) line += " CHG=" + std::to_string(a.charge);
    if (a.radicalCode) line += " RAD=" + std::to_string(a.radicalCode);
    if (a.isotope) line += " MASS=" + std::to_string(a.isotope);
    if (a.parity) line += " CFG=" + std::to_string(a.parity);
    // Zero is written as -1, because VAL=0 reads back as no valence given.
    if (writableValence(a.valence)) line += " VAL=" + std::to_string(a.valence == 0 ? -1 : a.valence);
    v30(out, line);
  }
  v30(out, "END ATOM");
  v30(out, "BEGIN BOND");
  for (std::size_t i = 0; i < v.bonds.size(); ++i) {
    const ViewBond &b = v.bonds[i];
    line.clear();
    appendf(line, "%zu %d %u %u", i + 1, b.type, b.begin + 1, b.end + 1);
    // V2000 codes 1 wedge, 4 either, 6 hash, 3 either double are V3000 1, 2, 3 and 2.
    int cfg = b.stereo == 1 ? 1 : b.stereo == 4 || b.stereo == 3 ? 2 : b.stereo == 6 ? 3 : 0;
    if (cfg) line += " CFG=" + std::to_string(cfg);
    std::string text;
    // These texts are copied as readBond stored them, so the endpoint list and attachment kind
    // survive a read and a write. A bond without a source has neither.
    if (b.source && b.source->getPropIfPresent(common_properties::_MolFileBondEndPts, text)) line += " ENDPTS=" + text;
    if (b.source && b.source->getPropIfPresent(common_properties::_MolFileBondAttach, text)) line += " ATTACH=" + text;
    v30(out, line);
  }
  v30(out, "END BOND");
  v30(out, "END CTAB");
  // These are plain "M  " lines and must stay outside the table, since ctabLines rejects anything
  // but "M  V30 " lines before END CTAB.
  out += doubleBondParityLines(v);
  out += "M  END\n";
  return out;
}

}  // namespace Vorlan::MolFileInternal
