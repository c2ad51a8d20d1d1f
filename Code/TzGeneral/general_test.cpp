/*
 * Checks the loggers and captures, the invariant exception, the property dictionary, the block
 * cache and the thread count. The logging tests share the process-wide loggers, so each undoes its
 * redirection by scope, and the one that enables the info logger disables it again for the tests
 * that rely on it being off. Tests that start threads join them before they read what the threads
 * produced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iomanip>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "TzGeneral/BlockCache.h"
#include "TzGeneral/Dict.h"
#include "TzGeneral/Invariant.h"
#include "TzGeneral/Threads.h"
#include "TzGeneral/TzLog.h"

namespace {

// Sends a logger's messages to `out` while it lives. The destructor clears the tee before `out` is
// destroyed, also when a failed ASSERT leaves the test early, so the logger does not keep a
// pointer to a dead stream.
struct TeeGuard {
  std::ostringstream out;
  std::shared_ptr<TzLog::Logger> log;
  explicit TeeGuard(std::shared_ptr<TzLog::Logger> l) : log(std::move(l)) { log->setTee(&out); }
  ~TeeGuard() { log->clearTee(); }
};

TEST(Logging, InfoIsOffByDefaultAndTeeCapturesWholeLines) {
  EXPECT_FALSE(tzInfoLog->isEnabled());
  TeeGuard warn(tzWarningLog);
  constexpr int kThreads = 8, kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // One message takes five insertions but reaches the logger in a single write when its
      // LogLine is destroyed.
      for (int i = 0; i < kLines; ++i) TZ_LOG(tzWarningLog) << "thread " << t << " line " << i << "\n";
    });
  }
  for (auto &th : threads) th.join();
  // Read only after the joins: the logger's lock covers its writes to `out`, not this read.
  std::istringstream lines(warn.out.str());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    // A search starting back from position 0 can match only there, so this tests the prefix. Mixed
    // messages would break it or the count of 1600 lines below.
    EXPECT_EQ(line.rfind("thread ", 0), 0u) << line;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST(Logging, DisabledLoggerFormatsNothing) {
  TeeGuard info(tzInfoLog);
  int evaluated = 0;
  auto touch = [&evaluated] { return ++evaluated; };
  // The tee gives the logger a stream and no capture is active, so the disabled flag alone
  // decides. The call to touch() sits in the macro's else branch and is not evaluated.
  TZ_LOG(tzInfoLog) << touch();
  EXPECT_EQ(evaluated, 0);
  EXPECT_TRUE(info.out.str().empty());
}

TEST(Logging, ScopedCaptureTakesOnlyItsOwnThreadsLines) {
  ASSERT_FALSE(tzInfoLog->isEnabled());
  TeeGuard info(tzInfoLog);
  tzInfoLog->enable();
  std::string mine, inner;
  {
    TzLog::ScopedCapture capture(tzInfoLog);
    TZ_LOG(tzInfoLog) << "mine 1\n";
    // Runs while the capture is alive, yet the list of captures is per thread, so this line goes
    // to the tee. Joining at once fixes its place before "after".
    std::thread other([] { TZ_LOG(tzInfoLog) << "other\n"; });
    other.join();
    {
      TzLog::ScopedCapture nested(tzInfoLog);
      TZ_LOG(tzInfoLog) << "inner\n";
      // Copied out here because the text goes away with the capture at the end of the block.
      inner = nested.text();
    }
    TZ_LOG(tzInfoLog) << "mine 2\n";
    mine = capture.text();
  }
  TZ_LOG(tzInfoLog) << "after\n";
  tzInfoLog->disable();
  EXPECT_EQ(mine, "mine 1\nmine 2\n");
  EXPECT_EQ(inner, "inner\n");
  EXPECT_EQ(info.out.str(), "other\nafter\n");
}

TEST(Logging, ScopedCaptureWorksOnADisabledLoggerAndLeavesOtherLoggersAlone) {
  ASSERT_FALSE(tzInfoLog->isEnabled());
  TeeGuard warn(tzWarningLog);
  TzLog::ScopedCapture capture(tzInfoLog);
  // The logger is off, but TZ_LOG also counts it as active while this thread has a capture for it.
  TZ_LOG(tzInfoLog) << "Running Normalizer\n";
  TZ_LOG(tzWarningLog) << "a warning\n";
  EXPECT_EQ(capture.text(), "Running Normalizer\n");
  EXPECT_EQ(warn.out.str(), "a warning\n");
}

// Message streams are reused: a line's format, or a line logged while another is being
// formatted, never reaches the next one.
TEST(Logging, EachLineStartsWithAFreshStream) {
  TzLog::ScopedCapture capture(tzInfoLog);
  // 255 prints as 0xff, four characters, and is filled with two '*' to the width of six; precision
  // 2 cuts 3.14159 to 3.1.
  TZ_LOG(tzInfoLog) << std::hex << std::showbase << std::setprecision(2) << std::setfill('*')
                    << std::setw(6) << 255 << " " << 3.14159 << "\n";
  auto nested = [] {
    TZ_LOG(tzInfoLog) << "inner\n";
    return 7;
  };
  // nested() logs while the outer line is still being formatted, and the outer text is written
  // only at its end, so "inner" comes first. Six default digits show 3.14159 whole, and the width
  // of three puts two spaces before the 1.
  TZ_LOG(tzInfoLog) << 255 << " " << 3.14159 << " " << std::setw(3) << 1 << " " << nested() << "\n";
  EXPECT_EQ(capture.text(), "**0xff 3.1\ninner\n255 3.14159   1 7\n");
}

TEST(Invariant, IsLoggedBetweenMarkersThenThrown) {
  TeeGuard err(tzErrorLog);
  try {
    Invar::raise("Range Error", "idx", "5 < 3", "Code/Catalogs/Catalog", 358);
    FAIL() << "no throw";
  } catch (const Invar::Invariant &inv) {
    EXPECT_EQ(inv.getPrefix(), "Range Error");
    EXPECT_EQ(inv.getMessage(), "idx");
    EXPECT_EQ(inv.getExpression(), "5 < 3");
    EXPECT_EQ(inv.getFile(), "Code/Catalogs/Catalog");
    EXPECT_EQ(inv.getLine(), 358);
  }
  const std::string text = err.out.str();
  EXPECT_EQ(text.rfind("\n\n****\nRange Error\n\tidx\n", 0), 0u) << text;
  EXPECT_NE(text.find("line 358 in file Code/Catalogs/Catalog"), std::string::npos);
  // The last six characters are the closing frame: four stars and two line ends.
  EXPECT_EQ(text.substr(text.size() - 6), "****\n\n");
}

TEST(Dict, TypedValuesComputedKeysAndErrors) {
  Vorlan::Dict d;
  d.setVal("name", std::string("ethanol"));
  d.setVal("count", 3);
  d.setVal("_tmp", 2.5, true);
  EXPECT_EQ(d.getVal<std::string>("name"), "ethanol");
  EXPECT_EQ(d.getVal<unsigned int>("count"), 3u);  // numeric values convert
  // Only conversions between arithmetic types are made, so an int does not read as a string.
  EXPECT_THROW(d.getVal<std::string>("count"), Vorlan::ValueErrorException);
  EXPECT_THROW(d.getVal<int>("missing"), Vorlan::KeyErrorException);
  int untouched = 7;
  EXPECT_FALSE(d.getValIfPresent("missing", untouched));
  EXPECT_EQ(untouched, 7);
  d.clearComputed();
  EXPECT_FALSE(d.hasVal("_tmp"));
  // The list exists only while some entry is marked, so it went with "_tmp".
  EXPECT_FALSE(d.hasVal(Vorlan::detail::computedPropName));
  EXPECT_TRUE(d.hasVal("name"));
  // Goes through the const char * overload, which stores a std::string, and replaces the entry in
  // place: the keys are still "name" and "count".
  d.setVal("name", "replaced");
  EXPECT_EQ(d.keys().size(), 2u);
}

// Computed marks live on the entries; the names still read as one list, after the first
// computed entry, and setting or clearing that list re-marks the entries.
TEST(Dict, ComputedNamesReadAndSetAsAList) {
  using Names = std::vector<std::string>;
  const std::string &list = Vorlan::detail::computedPropName;
  Vorlan::Dict d;
  d.setVal("a", 1);
  d.setVal("b", 2, true);
  d.setVal("c", 3);
  d.setVal("d", 4, true);
  d.setVal("b", 5);  // replacing keeps the mark
  EXPECT_EQ(d.keys(), (Names{"a", "b", list, "c", "d"}));
  EXPECT_EQ(d.getVal<Names>(list), (Names{"b", "d"}));
  // Marks exactly the named entries, so "b" and "d" lose their marks while keeping their values.
  d.setVal(list, Names{"a"});
  EXPECT_EQ(d.getVal<Names>(list), (Names{"a"}));
  // Unmarks "a" but keeps its value. Only "c", marked again below, is then removed by
  // clearComputed().
  d.clearVal(list);
  EXPECT_FALSE(d.hasVal(list));
  d.setVal("c", 6, true);
  d.clearComputed();
  EXPECT_EQ(d.keys(), (Names{"a", "b", "d"}));
}

// Copies are deep and independent whether either side holds entries or none; an empty
// dictionary answers every read and removal without entries of its own.
TEST(Dict, CopiesAreIndependentWithOrWithoutEntries) {
  Vorlan::Dict empty;
  empty.clearVal("x");
  empty.clearComputed();
  EXPECT_TRUE(empty.empty());
  // On a non-const Dict this getData() creates the vector, so from here on `empty` holds a vector
  // without entries where it held a null pointer; empty() answers the same for both.
  EXPECT_TRUE(empty.getData().empty());
  EXPECT_FALSE(empty.hasVal(Vorlan::detail::computedPropName));

  Vorlan::Dict full;
  full.setVal("a", 1);
  full.setVal("b", std::string("two"), true);
  Vorlan::Dict copy(full);
  copy.setVal("a", 10);
  EXPECT_EQ(full.getVal<int>("a"), 1);
  EXPECT_EQ(copy.getVal<std::string>("b"), "two");

  copy = empty;  // an empty source empties the target
  EXPECT_TRUE(copy.empty());
  EXPECT_FALSE(copy.hasVal("a"));
  // `copy` kept its vector when it was emptied, so this assigns into an existing vector, unlike
  // the copy construction above.
  copy = full;
  EXPECT_EQ(copy.keys(), full.keys());
  Vorlan::Dict fromEmpty(empty);
  // The copy of an empty dictionary starts with a null pointer and makes its own vector here, so
  // `empty` stays empty.
  fromEmpty.setVal("c", 3);
  EXPECT_TRUE(empty.empty());
  Vorlan::Dict moved(std::move(fromEmpty));
  EXPECT_EQ(moved.getVal<int>("c"), 3);
}

}  // namespace

// Blocks made on one thread and freed on another, and blocks of another size, must never be
// handed out twice while still in use.
TEST(BlockCache, BlocksMovingBetweenThreadsAreNeverSharedWhileLive) {
  using Cache = Vorlan::BlockCache<48>;
  // Below the cache's bound of 4096 blocks, so a thread can keep every 48-byte block it is given.
  constexpr int kPerThread = 3000;
  std::vector<std::vector<void *>> made(4);
  std::vector<std::thread> makers;
  for (auto &blocks : made) {
    makers.emplace_back([&blocks] {
      // Every fifth block, 600 of the 3000, has 64 bytes and bypasses the cache.
      for (int i = 0; i < kPerThread; ++i) blocks.push_back(Cache::allocate(i % 5 ? 48 : 64));
    });
  }
  for (auto &t : makers) t.join();
  std::set<void *> live;
  for (const auto &blocks : made) live.insert(blocks.begin(), blocks.end());
  // The set drops duplicates, so a size of 12000 means that no two live blocks share an address.
  EXPECT_EQ(live.size(), 4u * kPerThread);

  // Each thread frees another's blocks, then allocates again while they sit in its cache.
  std::vector<std::vector<void *>> again(4);
  std::vector<std::thread> swappers;
  for (int t = 0; t < 4; ++t) {
    // `t` is copied because the loop goes on changing it while the thread runs.
    swappers.emplace_back([&, t] {
      // Thread 0 takes the blocks of 1, and thread 3 wraps round to those of 0, so each list is
      // freed exactly once.
      const auto &theirs = made[(t + 1) % 4];
      // The size must be the one the block was allocated with, so the pattern of the makers is
      // repeated. With the cache enabled, 2400 blocks stay in it, and the 3000 allocations below
      // use these up before turning to the global allocator.
      for (int i = 0; i < kPerThread; ++i) Cache::release(theirs[i], i % 5 ? 48 : 64);
      for (int i = 0; i < kPerThread; ++i) again[t].push_back(Cache::allocate(48));
    });
  }
  for (auto &t : swappers) t.join();
  std::set<void *> reused;
  for (const auto &blocks : again) reused.insert(blocks.begin(), blocks.end());
  EXPECT_EQ(reused.size(), 4u * kPerThread);
  for (const auto &blocks : again) {
    // The main thread's cache keeps at most 4096 of these 12000 blocks; the others go to the
    // global allocator.
    for (void *p : blocks) Cache::release(p, 48);
  }
}

TEST(Threads, CountForARequest) {
  struct Case {
    int numThreads;
    std::size_t n;
    unsigned int hardware;
    unsigned int expected;
  };
  // With 8 hardware threads, -2 gives 8 - 2 = 6, while -8 gives 0 and -9 gives -1, both raised to
  // 1. The cap by items comes last, so 4 threads for 0 items give 0. INT_MIN and INT_MAX check the
  // ends of the range, where a sum in int could overflow.
  const Case cases[] = {
      {1, 10, 8, 1}, {4, 2, 8, 2}, {4, 0, 8, 0},   {0, 20, 8, 8},   {-2, 20, 8, 6},     {-7, 20, 8, 1},
      {-8, 20, 8, 1}, {-9, 20, 8, 1}, {0, 20, 0, 1}, {-1, 20, 0, 1}, {INT_MIN, 20, 8, 1}, {INT_MAX, 3, 8, 3},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TzThreads::threadsFor(c.numThreads, c.n, c.hardware), c.expected) << c.numThreads << " " << c.hardware;
}
