//! The entry points of a libFuzzer target: VORLAN_FUZZ_TARGET(fn) hands every input to
//! `fn(std::string_view)`. The loggers are silenced, since every refused input would log a
//! line and the fuzzer only cares about faults: a crash, a sanitizer report, a hang, or an
//! exception `fn` lets out (a broken promise, see FuzzCheck).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "TzGeneral/TzLog.h"

#define VORLAN_FUZZ_TARGET(fn)                                                      \
  extern "C" int LLVMFuzzerInitialize(int *, char ***) {                            \
    tzErrorLog->disable();                                                          \
    tzWarningLog->disable();                                                        \
    return 0;                                                                       \
  }                                                                                 \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) { \
    fn(std::string_view(reinterpret_cast<const char *>(data), size));               \
    return 0;                                                                       \
  }
