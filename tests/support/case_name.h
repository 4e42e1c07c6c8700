#pragma once

#include <cctype>
#include <string>

namespace zat::test {

// A test case's description as a name GoogleTest accepts and `ctest -R` can pick: letters
// and digits kept, every other run of characters one "_" ("limit before own timeout" ->
// "limit_before_own_timeout"). Descriptions within one suite must stay distinct.
inline std::string caseName(const char* what) {
    std::string name;
    bool gap = false;
    for (const char* p = what; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (std::isalnum(c)) {
            if (gap && !name.empty()) name += '_';
            name += static_cast<char>(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

}  // namespace zat::test
