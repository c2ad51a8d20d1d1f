#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "TzGeneral/Dict.h"
#include "TzGeneral/Invariant.h"
#include "TzGeneral/TzLog.h"

namespace {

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
      for (int i = 0; i < kLines; ++i) TZ_LOG(tzWarningLog) << "thread " << t << " line " << i << "\n";
    });
  }
  for (auto &th : threads) th.join();
  std::istringstream lines(warn.out.str());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_EQ(line.rfind("thread ", 0), 0u) << line;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST(Logging, DisabledLoggerFormatsNothing) {
  TeeGuard info(tzInfoLog);
  int evaluated = 0;
  auto touch = [&evaluated] { return ++evaluated; };
  TZ_LOG(tzInfoLog) << touch();
  EXPECT_EQ(evaluated, 0);
  EXPECT_TRUE(info.out.str().empty());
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
  EXPECT_EQ(text.substr(text.size() - 6), "****\n\n");
}

TEST(Dict, TypedValuesComputedKeysAndErrors) {
  Vorlan::Dict d;
  d.setVal("name", std::string("ethanol"));
  d.setVal("count", 3);
  d.setVal("_tmp", 2.5, true);
  EXPECT_EQ(d.getVal<std::string>("name"), "ethanol");
  EXPECT_EQ(d.getVal<unsigned int>("count"), 3u);  // numeric values convert
  EXPECT_THROW(d.getVal<std::string>("count"), Vorlan::ValueErrorException);
  EXPECT_THROW(d.getVal<int>("missing"), Vorlan::KeyErrorException);
  int untouched = 7;
  EXPECT_FALSE(d.getValIfPresent("missing", untouched));
  EXPECT_EQ(untouched, 7);
  d.clearComputed();
  EXPECT_FALSE(d.hasVal("_tmp"));
  EXPECT_FALSE(d.hasVal(Vorlan::detail::computedPropName));
  EXPECT_TRUE(d.hasVal("name"));
  d.setVal("name", "replaced");
  EXPECT_EQ(d.keys().size(), 2u);
}

}  // namespace
