// The SHA-256 the report and the GSD library show: the known values of the standard's examples.
#include <gtest/gtest.h>

#include "core/base/sha256.h"

namespace cartavo {
namespace {

TEST(Sha256, KnownValues) {
    EXPECT_EQ(sha256_hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

} // namespace
} // namespace cartavo
