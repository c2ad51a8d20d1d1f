/*
 * Exercises the catalog, the entry tail, the parameter memo and the copying pointer through small
 * stub types. The stub entry streams nothing but its tail, so the expected bytes can be written
 * out by hand. The memo tests count constructor runs in process-wide atomics while the memo keeps
 * its records until the process ends, so their expected counts hold for one run per process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Catalogs/Catalog.h"
#include "Catalogs/CatalogEntry.h"
#include "Catalogs/CatalogParams.h"
#include "Catalogs/CatalogParamsMemo.h"
#include "Catalogs/CopyingPtr.h"
#include "TzGeneral/TzLog.h"

namespace {

// The text form is the count in decimal and a newline, so 22 streams as three bytes. Reading is a
// no-op because no test reads a record back.
struct CountParams : TzCatalog::CatalogParams {
  unsigned int count = 0;
  void toStream(std::ostream &ss) const override { ss << count << "\n"; }
  std::string Serialize() const override {
    std::ostringstream ss;
    toStream(ss);
    return ss.str();
  }
  void initFromStream(std::istream &) override {}
  void initFromString(const std::string &) override {}
};

// The order key is not streamed, so a round trip does not restore it. Reading commits nothing
// until readTail has returned, which is what keeps the entry intact on damaged input.
struct OrderedEntry : TzCatalog::CatalogEntry {
  unsigned int order = 0;
  explicit OrderedEntry(unsigned int o = 0) : order(o) {}
  unsigned int getOrder() const { return order; }
  std::string getDescription() const override { return d_descrip; }
  void toStream(std::ostream &ss) const override { writeTail(ss); }
  void initFromStream(std::istream &ss) override { setTail(readTail(ss)); }
};

using TestCatalog = TzCatalog::HierarchCatalog<OrderedEntry, CountParams, int>;

// Runs `f`, expects an invariant and checks every field of it.
template <class F>
void expectInvariant(F f, const char *prefix, const char *mess, const std::string &expr,
                     int line) {
  try {
    f();
    // FAIL returns from this helper only; the calling test goes on with its next check.
    FAIL() << "no invariant raised";
  } catch (const Invar::Invariant &inv) {
    EXPECT_EQ(inv.getPrefix(), prefix);
    EXPECT_EQ(inv.getMessage(), mess);
    EXPECT_EQ(inv.getExpression(), expr);
    EXPECT_EQ(inv.getFile(), "Code/Catalogs/Catalog");
    EXPECT_EQ(inv.getLine(), line);
  }
}

}  // namespace

TEST(HierarchCatalog, KeepsACopyOfTheRecord) {
  CountParams p;
  p.count = 7;
  TestCatalog cat(&p);
  ASSERT_NE(cat.getCatalogParams(), nullptr);
  // A different address with the same count shows that the raw-pointer constructor copied the
  // record.
  EXPECT_NE(cat.getCatalogParams(), &p);
  EXPECT_EQ(cat.getCatalogParams()->count, 7u);
  EXPECT_EQ(cat.getNumEntries(), 0u);
}

TEST(HierarchCatalog, InvariantsNameTheirCheck) {
  CountParams p;
  TestCatalog cat(&p);
  // The catalog is empty, so even index 0 is out of range, and the expression carries the actual
  // numbers.
  expectInvariant([&] { cat.getEntry(0); }, "Range Error", "idx", "0 < 0", 358);
  // The constructor already stored a record, so a second one is refused.
  expectInvariant([&] { cat.setCatalogParams(&p); }, "Pre-condition Violation",
                  "A parameter object already exists on the catalog", "!dp_cParams", 89);
  // A bare nullptr picks the raw-pointer constructor: that standard conversion beats the
  // user-defined one to shared_ptr.
  expectInvariant([&] { TestCatalog bad(nullptr); }, "Pre-condition Violation",
                  "bad parameter object", "params", 86);
  expectInvariant([&] { cat.addEntry(nullptr); }, "Pre-condition Violation", "bad arguments",
                  "entry", 307);
}

TEST(HierarchCatalog, InvariantIsLoggedBeforeItIsThrown) {
  std::ostringstream log;
  tzErrorLog->setTee(&log);
  CountParams p;
  TestCatalog cat(&p);
  EXPECT_THROW(cat.getEntry(3), Invar::Invariant);
  // The tee points at a local stream, so it must be detached before that stream goes out of scope.
  tzErrorLog->clearTee();
  const std::string text = log.str();
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // check.
  EXPECT_EQ(text.rfind("\n\n****\nRange Error\n\tidx\n", 0), 0u) << text;
  EXPECT_NE(text.find("Failed Expression: 3 < 0\n****\n\n"), std::string::npos) << text;
}

TEST(HierarchCatalog, AddEntryAssignsBitIdsAndFilesByOrder) {
  CountParams p;
  TestCatalog cat(&p);
  EXPECT_EQ(cat.addEntry(new OrderedEntry(3)), 0u);
  EXPECT_EQ(cat.addEntry(new OrderedEntry(0)), 1u);
  // Without a bit id the entry keeps its default -1 and the counter stays at 2, yet it still gets
  // vertex 2 and is filed under order 3.
  EXPECT_EQ(cat.addEntry(new OrderedEntry(3), false), 2u);
  EXPECT_EQ(cat.getEntry(0)->getBitId(), 0);
  EXPECT_EQ(cat.getEntry(1)->getBitId(), 1);
  EXPECT_EQ(cat.getEntry(2)->getBitId(), -1);
  EXPECT_EQ(cat.getFPLength(), 2u);
  EXPECT_EQ(cat.getEntriesOfOrder(3), (std::vector<unsigned int>{0, 2}));
  EXPECT_EQ(cat.getEntriesOfOrder(0), (std::vector<unsigned int>{1}));
  EXPECT_TRUE(cat.getEntriesOfOrder(9).empty());
}

// The binary form on this (little-endian) machine, byte by byte.
TEST(HierarchCatalog, BinaryForm) {
  CountParams p;
  p.count = 22;
  TestCatalog cat(&p);
  const std::string empty = cat.Serialize();
  // The explicit length keeps the embedded zero bytes, at which a plain C string would end. 24
  // bytes are six 4-byte numbers, the last two being the bit counter and the entry count.
  const std::string head("\xEF\xBE\xAD\xDE\x01\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 24);
  EXPECT_EQ(empty, head + "22\n");

  auto *e = new OrderedEntry;
  e->setDescription("ab");
  cat.addEntry(e);
  cat.addEntry(new OrderedEntry);
  cat.addEdge(0, 1);
  EXPECT_EQ(cat.getDownEntryList(0), (std::vector<unsigned int>{1}));
  const std::string full = cat.Serialize();
  // Both entries took a bit id, so the bit counter and the entry count are both 2.
  std::string expect("\xEF\xBE\xAD\xDE\x01\0\0\0\0\0\0\0\0\0\0\0\x02\0\0\0\x02\0\0\0", 24);
  expect += "22\n";
  expect += std::string("\0\0\0\0\x02\0\0\0ab", 10);    // entry 0: bit id 0, "ab"
  expect += std::string("\x01\0\0\0\0\0\0\0", 8);        // entry 1: bit id 1, ""
  expect += std::string("\x01\0\0\0\x01\0\0\0", 8);      // vertex 0: one child, 1
  expect += std::string("\0\0\0\0", 4);                  // vertex 1: no child
  EXPECT_EQ(full, expect);
}

TEST(CatalogEntryTail, RoundTrips) {
  OrderedEntry e;
  e.setBitId(-7);
  // The zero byte survives because the tail stores the length, here 3, instead of relying on a
  // terminator.
  e.setDescription(std::string("x\0y", 3));
  e.getDict().setVal("k", 1);
  OrderedEntry back;
  back.initFromString(e.Serialize());
  EXPECT_EQ(back.getBitId(), -7);
  EXPECT_EQ(back.getDescription(), e.getDescription());
  // The dictionary is not part of the tail, so it is checked on a copied entry, not on the one
  // read back.
  const OrderedEntry copy(e);
  EXPECT_EQ(copy.getDict().getVal<int>("k"), 1);
  EXPECT_NE(&copy.getDict(), &e.getDict());
}

// A damaged tail throws the stream error and leaves the entry as it was.
TEST(CatalogEntryTail, DamagedInputKeepsTheEntry) {
  const std::string good = [] {
    OrderedEntry e;
    e.setBitId(5);
    e.setDescription("hello");
    return e.Serialize();
  }();
  auto withLength = [&](std::int32_t len) {
    std::string s = good;
    // The length field follows the 4-byte bit id, so it starts at offset 4.
    std::memcpy(s.data() + 4, &len, 4);
    return s;
  };
  // The good form has 13 bytes: 4 for the bit id, 4 for the length and 5 for the text. The largest
  // length passes the sign check and fails on the first chunk's short read.
  const struct {
    const char *what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"short bit id", good.substr(0, 3)},
      {"no length", good.substr(0, 4)},
      {"short description", good.substr(0, good.size() - 1)},
      {"negative length", withLength(-1)},
      {"length past the end", withLength(0x7FFFFFFF)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    OrderedEntry e;
    // These values differ from the streamed 5 and "hello", so a partly committed tail would show.
    e.setBitId(42);
    e.setDescription("old");
    try {
      e.initFromString(c.bytes);
      // Unlike FAIL, this records the failure without returning, so the remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error &err) {
      EXPECT_STREQ(err.what(), "failed to read from stream");
    }
    EXPECT_EQ(e.getBitId(), 42);
    EXPECT_EQ(e.getDescription(), "old");
  }
  OrderedEntry e;
  // Zero is a valid length: eight bytes make a complete tail with an empty description.
  e.initFromString(std::string("\x09\0\0\0\0\0\0\0", 8));
  EXPECT_EQ(e.getBitId(), 9);
  EXPECT_EQ(e.getDescription(), "");
}

namespace {

std::atomic<int> slowBuilds{0};
struct SlowRecord {
  explicit SlowRecord(const std::string &key) : key(key) {
    ++slowBuilds;
    // The delay keeps the first build running while the other threads ask for the same key.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::string key;
};

std::atomic<int> flakyBuilds{0};
struct FlakyRecord {
  explicit FlakyRecord(const std::vector<std::pair<std::string, std::string>> &key) {
    // The very first construction throws, whatever its key, and still counts; later ones succeed.
    if (++flakyBuilds == 1) throw std::runtime_error("first build fails");
    size = key.size();
  }
  std::size_t size = 0;
};

}  // namespace

TEST(CatalogParamsMemo, BuildsOncePerKeyUnderConcurrentFirstUse) {
  using Memo = TzCatalog::CatalogParamsMemo<SlowRecord, std::string>;
  constexpr int nThreads = 8;
  std::vector<const SlowRecord *> seen(nThreads);
  // Holds the threads until all eight have arrived, so that their first lookups overlap.
  std::barrier start(nThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < nThreads; ++i)
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      // Each thread writes its own slot of a vector sized beforehand, so no lock is needed; the
      // slots are read only after the joins.
      seen[i] = &Memo::get("rules.txt");
    });
  for (auto &t : threads) t.join();
  EXPECT_EQ(slowBuilds.load(), 1);
  for (const auto *r : seen) EXPECT_EQ(r, seen[0]);
  EXPECT_EQ(seen[0]->key, "rules.txt");
  // Another key gets its own record, which raises the build count from 1 to 2.
  EXPECT_NE(&Memo::get("other.txt"), seen[0]);
  EXPECT_EQ(slowBuilds.load(), 2);
}

TEST(CatalogParamsMemo, RetriesAfterAFailedBuild) {
  using Key = std::vector<std::pair<std::string, std::string>>;
  using Memo = TzCatalog::CatalogParamsMemo<FlakyRecord, Key>;
  const Key key{{"a", "b"}, {"c", "d"}};
  EXPECT_THROW(Memo::get(key), std::runtime_error);
  // The failed build left no entry, so this lookup builds again; the equal key below finds that
  // record and the count stays at 2.
  const FlakyRecord &r = Memo::get(key);
  EXPECT_EQ(r.size, 2u);
  EXPECT_EQ(&Memo::get(Key{{"a", "b"}, {"c", "d"}}), &r);  // compared by content
  EXPECT_EQ(flakyBuilds.load(), 2);
}

TEST(CopyingPtr, CopiesOwnANewObject) {
  TzCatalog::CopyingPtr<std::string> p(std::make_unique<std::string>("payload"));
  TzCatalog::CopyingPtr<std::string> copy(p);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), p.get());
  EXPECT_EQ(*copy, "payload");
  TzCatalog::CopyingPtr<std::string> none;
  // Assigning an empty pointer drops the owned string; the next assignment fills the empty pointer
  // with a fresh copy.
  copy = none;
  EXPECT_TRUE(copy == nullptr);
  copy = p;
  EXPECT_EQ(*copy, "payload");
  EXPECT_NE(copy.get(), p.get());
}
