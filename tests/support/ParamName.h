// Names a parameterised case after its `name` field, so ctest shows a
// readable name that stays the same between builds.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace verdant::test {

struct ParamName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& c) const {
        return std::string(c.param.name);
    }
};

}  // namespace verdant::test
